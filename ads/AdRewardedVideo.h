#pragma once
// The rewards' RewardedVideo service over the session's AdController: ready while a rewarded video
// has loaded; a view watched to its end leaves its ticket for the claim it pays for. Main thread only.
#include <functional>
#include <string>

#include "rewards/RewardedVideo.h"

namespace engine {
class Application;
}

namespace Carrom {

class AdRewardedVideo final : public RewardedVideo {
public:
    explicit AdRewardedVideo(engine::Application& app) : app_(app) {}

    bool IsReady() override;
    // Plays for the owner the rewards stored as RewardVideoShowOn; `done(false)` at once without an
    // ad controller.
    void Show(std::function<void(bool watched)> done) override;
    std::string TakeViewTicket() override;

private:
    engine::Application& app_;
    std::string ticket_;
};

}  // namespace Carrom
