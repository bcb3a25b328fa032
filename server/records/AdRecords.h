#pragma once
// Advertising records: placement switches, ad network identifiers and impression reports.
#include "server/records/RecordJson.h"
#include "server/records/RequestStatus.h"

#include <string>
#include <vector>

namespace Carrom {

struct AdsSetting {
    bool banner_ads_on_home = false;
    bool banner_ads_on_computer = false;
    bool interstitial_ads_on_win = false;
    bool interstitial_ads_on_loss = false;
    bool interstitial_ads_on_back = false;
    int interstitial_ads_frequency = 0;
};
CARROM_RECORD(AdsSetting, banner_ads_on_home, banner_ads_on_computer, interstitial_ads_on_win,
              interstitial_ads_on_loss, interstitial_ads_on_back, interstitial_ads_frequency)

struct AdColonyInfo {
    std::string appId;
    std::vector<std::string> zoneIds;
};
CARROM_RECORD(AdColonyInfo, appId, zoneIds)

struct AdMobInfo {
    std::string contentUrl;
    std::string appId;
    std::string taggedForChildDirectedTreatment;
    std::string taggedForUnderAgeOfConsent;
};
CARROM_RECORD(AdMobInfo, contentUrl, appId, taggedForChildDirectedTreatment, taggedForUnderAgeOfConsent)

struct AppLovinInfo {
    std::string sdkKey;
};
CARROM_RECORD(AppLovinInfo, sdkKey)

struct ChartboostInfo {
    std::string appId;
    std::string appSignature;
};
CARROM_RECORD(ChartboostInfo, appId, appSignature)

struct MoPubInfo {
    std::string appId;
};
CARROM_RECORD(MoPubInfo, appId)

struct IronSourceInfo {
    std::string appKey;
};
CARROM_RECORD(IronSourceInfo, appKey)

struct MediationInfo {
    AdColonyInfo adColonyInfo;
    AdMobInfo adMobInfo;
    AppLovinInfo appLovinInfo;
    ChartboostInfo chartboostInfo;
    IronSourceInfo ironSourceInfo;
    MoPubInfo moPubInfo;
};
CARROM_RECORD(MediationInfo, adColonyInfo, adMobInfo, appLovinInfo, chartboostInfo, ironSourceInfo, moPubInfo)

struct AdData {
    std::string adNetworkType;  // "AdMob" or "IronSource"; anything else disables advertising
    std::string appId;
    bool isMediationEnabled = false;
    std::string centerBanner300x250;
    std::string topBanner320x50;
    std::string bottomBanner320x50;
    std::string interstitialAdId;
    std::string rewardedAdId;
    MediationInfo meditationInfo;
};
CARROM_RECORD(AdData, adNetworkType, appId, isMediationEnabled, centerBanner300x250, topBanner320x50,
              bottomBanner320x50, interstitialAdId, rewardedAdId, meditationInfo)

// One impression report; `impressionRequestId` is the key by which the server acknowledges it.
struct AdImpressionData {
    std::string impressionRequestId;
    std::string id;
    std::string adUnitId;
    std::string adUnitName;
    std::string adUnitFormat;
    std::string currency;
    std::string revenue;
    std::string adSource;
    std::string networkPlacementId;
    std::string country;
    std::string precision;
    std::string plateform;
    std::string date;
    std::string ad_revenue_currency;
    std::string network_name;
    std::string ad_unit_id;
    std::string format;
    std::string placement;
    std::string network_placement;
    std::string creative_id;
    std::string revenue_precision;
};
CARROM_RECORD(AdImpressionData, impressionRequestId, id, adUnitId, adUnitName, adUnitFormat, currency,
              revenue, adSource, networkPlacementId, country, precision, plateform, date, ad_revenue_currency,
              network_name, ad_unit_id, format, placement, network_placement, creative_id, revenue_precision)

// Stored as "AdsImpressionData" on the device and sent as "ad_impressions".
struct AdsImpression {
    std::vector<AdImpressionData> adsImprssions;
};
// As many as the server takes in one report; the device keeps no more waiting than it can send.
CARROM_RECORD_LIMITS(AdsImpression, {"adsImprssions", 0, 500})
CARROM_RECORD(AdsImpression, adsImprssions)

// One house creative served by the game server for a placement ("getHouseAd"). `picture` names the
// creative's picture among the game's resources; a rewarded video also carries the view ticket that
// a finished view ("completeAdView") makes good for one video-paid claim.
struct HouseAd {
    std::string creativeId;
    std::string picture;
    std::string title;
    std::string message;
    std::string link;  // a carrom:// address the creative opens when clicked; may be empty
    int clipSeconds = 0;
    std::string viewTicket;
};
CARROM_RECORD_LIMITS(HouseAd, {"clipSeconds", 0, 120})
CARROM_RECORD(HouseAd, creativeId, picture, title, message, link, clipSeconds, viewTicket)

struct HouseAdResponse {
    RequestStatus requestStatus;
    HouseAd houseAd;
};
CARROM_RECORD(HouseAdResponse, requestStatus, houseAd)

}  // namespace Carrom
