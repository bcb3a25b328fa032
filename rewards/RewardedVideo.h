#pragma once
// The switch for the rewards' video choices: the daily double-up, the video spins and the video
// gifts. They are offered only while the Application has a RewardedVideo service; without one (no ad
// controller in this build) they stay hidden. The ad controller turns them on by registering itself
// as this service. Main thread only.
#include <functional>

namespace engine {
class Application;
}

namespace Carrom {

class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    // A video can be shown now.
    virtual bool IsReady() = 0;
    // Shows one; `done(true)` once it was watched to the end (a reward is due), `done(false)` else.
    virtual void Show(std::function<void(bool watched)> done) = 0;
};

// The app's video service, or null while the video choices are off.
RewardedVideo* RewardedVideoOf(engine::Application& app);

}  // namespace Carrom
