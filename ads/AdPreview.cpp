/*
 * Polls on each update until the ad controller exists and its consent step is done, then shows the
 * ad chosen by kind through AdController and sets done_. A full-screen unit that has not loaded
 * leaves done_ unset, so the next Update tries again.
 */
#include "ads/AdPreview.h"

#include "ads/AdController.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace Carrom {

void AdPreview::Update() {
    AdController* ads = AdController::Of(app());
    if (done_ || !ads || !ads->ConsentStepDone()) return;
    const AdUnitType unit = kind == "banner"         ? AdUnitType::TopBanner320x50
                            : kind == "centre"       ? AdUnitType::CenterBanner300x250
                            : kind == "interstitial" ? AdUnitType::InterstitialAd
                                                     : AdUnitType::RewardedVideoAd;
    if (unit == AdUnitType::RewardedVideoAd) {
        if (!ads->IsRewardedVideoLoaded()) return;
        ads->ShowRewardedVideo(Constant::CollectedCoinSource::OTHER, [](bool, std::string) {});
    } else if (unit == AdUnitType::InterstitialAd) {
        if (!ads->IsAdLoaded(unit)) return;
        // Goes straight to the unit, past the frequency count that LoadsAds would apply.
        ads->ShowAdUnit(ads->UnitId(unit));
    } else {
        ads->ShowBannerAds(unit);
    }
    done_ = true;  // (its object is the session's: it stays)
}

}  // namespace Carrom
