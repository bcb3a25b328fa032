/*
 * Turns the advertising enums into text for the server and analytics, and maps AdData's unit ids
 * to placements in both directions. AdController asks GetAdId for the id to request, and
 * GetAdUnitType for the placement when a banner reports its load by id.
 */
#include "ads/AdTypes.h"

namespace Carrom {

// As in the other two Name functions, there is no default case, so a compiler can warn when an
// enumerator is added without a name. The break leads to the last return, which also covers a
// value outside the enum. The views point at string literals and stay valid for the whole run.
std::string_view Name(AdNetworkType value) {
    switch (value) {
        case AdNetworkType::AdMob:
            return "AdMob";
        case AdNetworkType::IronSource:
            return "IronSource";
        case AdNetworkType::None:
            break;
    }
    return "None";
}

std::string_view Name(AdType value) {
    switch (value) {
        case AdType::Banner:
            return "Banner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::RewardedInterstitial:
            break;
    }
    return "RewardedInterstitial";
}

std::string_view Name(AdUnitType value) {
    switch (value) {
        case AdUnitType::CenterBanner300x250:
            return "CenterBanner300x250";
        case AdUnitType::TopBanner320x50:
            return "TopBanner320x50";
        case AdUnitType::BottomBanner320x50:
            return "BottomBanner320x50";
        case AdUnitType::InterstitialAd:
            return "InterstitialAd";
        case AdUnitType::RewardedVideoAd:
            return "RewardedVideoAd";
        case AdUnitType::RewardedInterstitialVideoAd:
            break;
    }
    return "RewardedInterstitialVideoAd";
}

AdNetworkType GetAdNetworkType(const AdData& adData) {
    if (adData.adNetworkType == "AdMob") return AdNetworkType::AdMob;
    if (adData.adNetworkType == "IronSource") return AdNetworkType::IronSource;
    return AdNetworkType::None;
}

std::string GetAdId(const AdData& adData, AdUnitType unitType) {
    switch (unitType) {
        case AdUnitType::CenterBanner300x250:
            return adData.centerBanner300x250;
        case AdUnitType::TopBanner320x50:
            return adData.topBanner320x50;
        case AdUnitType::BottomBanner320x50:
            return adData.bottomBanner320x50;
        case AdUnitType::InterstitialAd:
            return adData.interstitialAdId;
        case AdUnitType::RewardedVideoAd:
            return adData.rewardedAdId;
        case AdUnitType::RewardedInterstitialVideoAd:
            break;
    }
    return {};
}

AdType GetAdType(const AdData& adData, std::string_view id) {
    if (id == adData.interstitialAdId) return AdType::Interstitial;
    if (id == adData.rewardedAdId) return AdType::RewardedVideo;
    return AdType::Banner;
}

AdUnitType GetAdUnitType(const AdData& adData, std::string_view id) {
    if (id == adData.centerBanner300x250) return AdUnitType::CenterBanner300x250;
    if (id == adData.topBanner320x50) return AdUnitType::TopBanner320x50;
    if (id == adData.bottomBanner320x50) return AdUnitType::BottomBanner320x50;
    if (id == adData.interstitialAdId) return AdUnitType::InterstitialAd;
    // An id that matches no field ends here as RewardedVideoAd, though GetAdType calls it a
    // Banner. AdController::SwitchOf has no flag for this unit, so such a banner is not hidden on
    // loading.
    return AdUnitType::RewardedVideoAd;
}

std::vector<std::string> GetBannerAdIds(const AdData& adData) {
    std::vector<std::string> ids;
    // The list holds pointers into adData, so an empty id is skipped without being copied. With
    // just the top banner set, the result has one entry.
    for (const std::string* id :
         {&adData.centerBanner300x250, &adData.topBanner320x50, &adData.bottomBanner320x50})
        if (!id->empty()) ids.push_back(*id);
    return ids;
}

}  // namespace Carrom
