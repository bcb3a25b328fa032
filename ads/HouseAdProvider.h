#pragma once
// The desktop's ad network: our own house ads, served by the game server ("getHouseAd", which
// picks a creative for the placement and counts it) and drawn over the current scene from the
// creative's picture among the game's resources. Banners sit at the top or bottom (320×50) or in
// the centre (300×250) of the screen; an interstitial covers it with a Close button; a rewarded
// video is the creative's short animated clip with a countdown: when it has run to its end the
// view is reported to the server ("completeAdView") and only then is the reward reported, with the
// view's ticket. Closing the clip early pays nothing. Clicks open the creative's carrom:// link
// through `openLink` (may be empty).
//
// Requests run as routines of a small host component on the session object, so they survive scene
// changes; overlays belong to the scene they were shown in, and a full-screen ad whose scene goes
// away has closed. Registered as the AdProvider service. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdProvider.h"
#include "server/records/AdRecords.h"

namespace engine {
class Application;
class Component;
class GameObject;
}  // namespace engine

namespace Carrom {

class HouseAdOverlay;

class HouseAdProvider final : public AdProvider {
public:
    explicit HouseAdProvider(engine::Application& app, std::function<void(const std::string&)> openLink = {})
        : app_(app), openLink_(std::move(openLink)) {}

    // The unit ids and switches a game server of our own hands out when it serves house ads.
    static AdData HouseAdData();
    static AdsSetting HouseAdsSetting();

    void Initialize(AdNetworkType network, const AdData& adData, AdActionListener& listener,
                    const AdConsent& consent) override;
    bool IsReady() const override { return listener_ != nullptr; }
    void LoadAd(const AdRequest& request) override;
    bool IsAdLoaded(const std::string& unitId) const override;
    void ShowAd(const AdRequest& request) override;
    void HideBannerAd(const std::string& unitId) override;
    void HideAllBannerAd() override;
    void RemoveBannerAd(const std::string& unitId) override;
    void RemoveAllBannerAd() override;
    void Shutdown() override { listener_ = nullptr; }
    void SetUserConsent(const AdConsent& consent) override { consent_ = consent; }

    // What is on screen: the overlay of a unit, or null.
    HouseAdOverlay* OverlayOf(const std::string& unitId) const;

    // From the overlays.
    void OverlayClicked(const std::string& unitId);
    void OverlayRewarded(const std::string& unitId, const std::string& viewTicket);
    void OverlayClosed(const std::string& unitId, bool fullScreen);
    engine::Application& app() const { return app_; }

private:
    struct Unit {
        AdRequest request;
        HouseAd ad;
        bool loading = false;
        bool loaded = false;
        bool wantShown = false;  // a banner asked to show while it was loading
        std::weak_ptr<const void> overlayAlive;
        HouseAdOverlay* overlay = nullptr;
    };
    engine::Component* Host();
    void Show(Unit& unit);
    void DestroyOverlay(Unit& unit);
    void Report(const AdActionListener::UnitReport& slot, const Unit& unit) const;

    engine::Application& app_;
    std::function<void(const std::string&)> openLink_;
    AdActionListener* listener_ = nullptr;
    AdNetworkType network_ = AdNetworkType::None;
    AdConsent consent_;
    std::map<std::string, Unit> units_;
};

}  // namespace Carrom
