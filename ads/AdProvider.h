#pragma once
// One ad network as the controller sees it. The desktop's is HouseAdProvider (our own creatives from
// the game server); HeadlessAdProvider stands in for tests and windowless runs; a mobile build puts
// a vendor SDK behind the same calls. Registered in the Application's services as AdProvider.
//
// Contract: Initialize is called once, before anything else; the provider reports through the
// listener it was given (main thread only) and answers IsReady from then on. Every unit id passed
// in is non-empty. LoadAd of a loaded or loading unit does nothing. ShowAd of an unloaded unit loads
// it. A banner is shown as soon as it has loaded; OnAdClosed is reported when a full-screen ad has
// really left the screen, never before.
#include <string>

#include "ads/AdActionListener.h"
#include "ads/AdConsent.h"
#include "ads/AdTypes.h"

namespace Carrom {

struct AdRequest {
    std::string unitId;
    AdType type = AdType::Banner;
    AdUnitType unitType = AdUnitType::TopBanner320x50;
    AdConsent consent;
};

class AdProvider {
public:
    virtual ~AdProvider() = default;

    virtual void Initialize(AdNetworkType network, const AdData& adData, AdActionListener& listener,
                            const AdConsent& consent) = 0;
    virtual bool IsReady() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsAdLoaded(const std::string& unitId) const = 0;
    virtual void ShowAd(const AdRequest& request) = 0;
    virtual void HideBannerAd(const std::string& unitId) = 0;
    virtual void HideAllBannerAd() = 0;
    virtual void RemoveBannerAd(const std::string& unitId) = 0;
    virtual void RemoveAllBannerAd() = 0;
    // The player answered the consent question; later requests carry it too.
    virtual void SetUserConsent(const AdConsent& consent) = 0;
    // The listener is going away: nothing more is reported, and the provider is no longer ready.
    virtual void Shutdown() = 0;
};

}  // namespace Carrom
