#pragma once
// One house ad on screen, on a canvas of its own above the scene's: a banner, an interstitial with
// a Close button, or a rewarded clip (the creative gently moving, "Reward in N" counting down in
// real time, Close at any time; at zero the view is reported to the game server, and the reward
// only once the server has taken it). Reports go to its HouseAdProvider. Main thread only.
#include <string>

#include "ads/AdTypes.h"
#include "engine/core/Component.h"
#include "server/records/AdRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HouseAdProvider;

class HouseAdOverlay : public engine::Component {
public:
    static constexpr int kSortingOrder = 900;

    static HouseAdOverlay& Build(engine::Application& app, HouseAdProvider& provider,
                                 const std::string& unitId, AdUnitType unitType, const HouseAd& ad);

    void Close();
    void Click();
    bool IsFullScreen() const { return fullScreen_; }
    int SecondsLeft() const { return secondsLeft_; }
    bool Rewarded() const { return rewarded_; }
    // Forgets the provider: the overlay goes without reporting (the provider is being torn down or
    // has replaced it).
    void Detach() { provider_ = nullptr; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine Countdown();

    HouseAdProvider* provider_ = nullptr;
    std::string unitId_;
    HouseAd ad_;
    bool fullScreen_ = false;
    bool rewardedClip_ = false;
    bool rewarded_ = false;
    int secondsLeft_ = 0;
    double startedAt_ = 0;
    engine::Text* countdown_ = nullptr;
    engine::Image* picture_ = nullptr;
};

}  // namespace Carrom
