/*
 * Each frame it works out whether a listed screen is active in the hierarchy and calls the ad
 * controller only when that differs from the state remembered in shown_.
 */
#include "ads/BannerPlacements.h"

#include "ads/AdController.h"
#include "engine/core/GameObject.h"
#include "server/PreferenceManager.h"

namespace Carrom {

void BannerPlacements::LateUpdate() {
    bool wanted = false;
    for (const engine::GameObject* screen : topBannerScreens)
        wanted = wanted || (screen && screen->activeInHierarchy());
    if (wanted == shown_) return;
    shown_ = wanted;
    AdController* ads = AdController::Of(app());
    if (!ads) return;
    if (wanted)
        ads->ShowHomeBannerAds(AdUnitType::TopBanner320x50);
    else
        ads->HideAllBannerAd();
}

}  // namespace Carrom
