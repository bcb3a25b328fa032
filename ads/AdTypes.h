#pragma once
// The advertising words of the game, whose names also travel as text to the game server and the
// analytics ("adClick", "ad_impression"), and the questions the server's AdData answers about its
// unit identifiers (every comparison exact and case-sensitive).
#include <string>
#include <string_view>
#include <vector>

#include "server/records/AdRecords.h"

namespace Carrom {

enum class AdNetworkType { AdMob = 0, IronSource = 1, None = 2 };
enum class AdType { Banner = 0, Interstitial = 1, RewardedVideo = 2, RewardedInterstitial = 3 };
enum class AdUnitType {
    CenterBanner300x250 = 0,
    TopBanner320x50 = 1,
    BottomBanner320x50 = 2,
    InterstitialAd = 3,
    RewardedVideoAd = 4,
    RewardedInterstitialVideoAd = 5
};

std::string_view Name(AdNetworkType value);
std::string_view Name(AdType value);
std::string_view Name(AdUnitType value);

// "AdMob" and "IronSource" name their network; anything else (other case included) is None.
AdNetworkType GetAdNetworkType(const AdData& adData);
// The unit id of a placement; "" for RewardedInterstitialVideoAd, which is never requested.
std::string GetAdId(const AdData& adData, AdUnitType unitType);
// Interstitial and rewarded ids by their fields; any other id counts as a banner.
AdType GetAdType(const AdData& adData, std::string_view id);
// Centre, top, bottom, interstitial in that order: the first equal field decides; else RewardedVideoAd.
AdUnitType GetAdUnitType(const AdData& adData, std::string_view id);
std::vector<std::string> GetBannerAdIds(const AdData& adData);  // non-empty ones: centre, top, bottom

}  // namespace Carrom
