/*
 * Adapts AdController's rewarded videos to the rewards' service, keeping the ticket of a completed
 * view until it is taken.
 */
#include "ads/AdRewardedVideo.h"

#include <utility>

#include "ads/AdController.h"
#include "engine/core/Application.h"
#include "server/PreferenceManager.h"

namespace Carrom {

bool AdRewardedVideo::IsReady() {
    const AdController* ads = AdController::Of(app_);
    return ads && ads->IsRewardedVideoLoaded();
}

void AdRewardedVideo::Show(std::function<void(bool watched)> done) {
    AdController* ads = AdController::Of(app_);
    if (!ads) {
        if (done) done(false);
        return;
    }
    ticket_.clear();
    const auto* prefs = app_.Find<PreferenceManager>();
    const std::string owner = prefs ? prefs->RewardVideoShowOn() : std::string();
    ads->ShowRewardedVideo(owner, [this, done = std::move(done)](bool completed, std::string ticket) {
        // Set before done runs, so the callback can already call TakeViewTicket; an unfinished
        // view leaves it empty.
        ticket_ = completed ? std::move(ticket) : std::string();
        if (done) done(completed);
    });
}

std::string AdRewardedVideo::TakeViewTicket() {
    // Taking the ticket empties it, so a second call cannot hand out the same one.
    return std::exchange(ticket_, {});
}

}  // namespace Carrom
