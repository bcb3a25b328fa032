#pragma once
// The switch for the rewards' video choices: the daily double-up, the video spins and the video
// gifts. They are offered only while the Application has a RewardedVideo service; without one (no ad
// controller in this build) they stay hidden. The ad controller turns them on by registering itself
// as this service. Main thread only.
#include <functional>
#include <string>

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
    // The proof of the last view watched to its end, handed over once ("" when there is none): it
    // travels with the claim that view pays for, since the server pays a video claim only with it.
    virtual std::string TakeViewTicket() { return {}; }
};

// The app's video service, or null while the video choices are off.
RewardedVideo* RewardedVideoOf(engine::Application& app);

}  // namespace Carrom
