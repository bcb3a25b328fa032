#pragma once
// The HOME tab's page: the game's name, the play buttons (HomeScene's) and the reward buttons. The
// reward buttons stay disabled until the reward screens plug in their handlers. Main thread only.
#include <functional>

#include "common/Types.h"
#include "engine/core/Component.h"
#include "server/HomeControllers.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;
class HomeScene;

class Home : public engine::Component, public SessionHome {
public:
    HomeController* homeController = nullptr;
    engine::Button* dailyButton = nullptr;
    engine::Button* spinButton = nullptr;
    engine::Button* giftButton = nullptr;
    engine::Text* giftAnimatorText = nullptr;
    engine::Text* spinnerText = nullptr;

    static Home& Build(engine::Application& app, engine::GameObject& parent, HomeController& controller);

    // The page's visible part; the component's own object stays active so the session finds it.
    engine::GameObject& content() const { return *contentView; }
    engine::GameObject* contentView = nullptr;

    void Show(ViewId viewId) override;
    void Dismiss();
    void OpenOnlineClub();
    void OpenComputer();
    void OpenLocalGame();
    void OpenTrickShotGame();
    // Without a network the three show "Please check your internet connection".
    void OpenGiftReward();
    void OpenSpinReward();
    void OpenDailyRewards();

    // Set by the reward screens when they land; the buttons are disabled while empty.
    std::function<void()> openGift, openSpin, openDaily;
    // Also theirs: run at the end of every Show (a kept claim is sent again), and with the spin data
    // of a sync (the wheel button is armed or counts down).
    std::function<void()> onShow;
    std::function<void(const SpinRewardData&)> onSpinData;

    static constexpr std::string_view kNoNetwork = "Please check your internet connection";

private:
    void RunMode(int mode);
    void RefreshRewardButtons();
    engine::Routine RewardDataLater(bool hasGift, bool hasSpin, bool hasDaily);
};

}  // namespace Carrom
