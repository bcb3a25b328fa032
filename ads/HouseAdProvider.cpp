/*
 * It serves the game's own ads through the same provider interface as an ad network. Each unit id
 * has an entry in units_ holding its last request, the ad fetched for it and the overlay showing
 * it. LoadAd fetches an ad from the game server, Show builds a HouseAdOverlay for it, and the
 * overlay reports back through the Overlay methods, which pass the news to the listener. A banner
 * goes from load to screen by itself; a full-screen ad waits for ShowAd.
 */
#include "ads/HouseAdProvider.h"

#include "ads/HouseAdOverlay.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"

namespace Carrom {

namespace {

// Runs the provider's requests; it lives on the session object, which outlives every scene.
class HouseAdRequests final : public engine::Component {};

}  // namespace

AdData HouseAdProvider::HouseAdData() {
    AdData data;
    // The network's name only picks the request conventions (consent as "npa"); the ads are ours.
    data.adNetworkType = "AdMob";
    // The unit ids below are the keys of units_, so they must differ from each other.
    data.appId = "house";
    data.centerBanner300x250 = "house-centre";
    data.topBanner320x50 = "house-top";
    data.bottomBanner320x50 = "house-bottom";
    data.interstitialAdId = "house-interstitial";
    data.rewardedAdId = "house-rewarded";
    return data;
}

AdsSetting HouseAdProvider::HouseAdsSetting() {
    // Banners on the home screens, and one full-screen ad in three returns home, whatever the result.
    return AdsSetting{true, false, true, true, true, 3};
}

// Requests need a component to run on, and the provider is none itself. The first call adds one to
// the session object and later calls find it again; without a session there is no host and LoadAd
// does nothing.
engine::Component* HouseAdProvider::Host() {
    ServerSession* session = ServerSession::Instance(app_);
    if (!session) return nullptr;
    engine::GameObject& object = session->gameObject();
    if (auto* host = object.GetComponent<HouseAdRequests>()) return host;
    return &object.AddComponent<HouseAdRequests>();
}

void HouseAdProvider::Initialize(AdNetworkType network, const AdData&, AdActionListener& listener,
                                 const AdConsent& consent) {
    network_ = network;
    listener_ = &listener;
    consent_ = consent;
    // There is no SDK to start, so success is reported before Initialize returns.
    if (listener_->OnAdSdkInitialized) listener_->OnAdSdkInitialized(true, network_);
}

// Skips a callback the listener left unset. The slot is itself a member of the listener, so
// callers must check listener_ before they name it.
void HouseAdProvider::Report(const AdActionListener::UnitReport& slot, const Unit& unit) const {
    if (listener_ && slot) slot(unit.request.unitId, unit.request.type, network_);
}

void HouseAdProvider::LoadAd(const AdRequest& request) {
    Unit& unit = units_[request.unitId];
    // One request or one unspent ad per unit: a repeated call changes nothing.
    if (unit.loading || unit.loaded) return;
    engine::Component* host = Host();
    if (!host) return;
    unit.request = request;
    unit.loading = true;
    const std::string id = request.unitId;
    auto hostAlive = host->LifetimeToken();
    const bool sent = SendAction(
        *host, "getHouseAd", ServerActions::GetHouseAd(ClientFields::Of(app_), id, Name(request.unitType)),
        [this, id](const std::string& action, const Payload&, int code,
                   const std::optional<std::string>& body, const std::string&) {
            // Looked up again by id, so the callback holds no reference to an entry across the
            // wait.
            Unit& u = units_[id];
            u.loading = false;
            const auto answer = DecodeAnswer<HouseAdResponse>(action, code, body);
            // An ad without a picture counts as a failed load, even if the server accepted the
            // request. The unit stays unloaded, so the next LoadAd asks again.
            if (!answer.IsOk() || answer.record.houseAd.picture.empty()) {
                if (listener_) Report(listener_->OnAdFailedToLoad, u);
                return;
            }
            u.ad = answer.record.houseAd;
            u.loaded = true;
            if (!listener_) return;
            // Reported before Show, so the listener hears of the load ahead of the impression.
            Report(listener_->OnAdLoaded, u);
            // A banner shows as soon as it has loaded (unless the listener hid it meanwhile).
            if (u.request.type == AdType::Banner || u.wantShown) {
                u.wantShown = false;
                // Tested again because the listener may have removed the banner, or already shown
                // and spent a full-screen ad, during OnAdLoaded.
                if (u.loaded) Show(u);
            }
        });
    // No answer will come to clear the flag, and left set it would turn away every later load of
    // this unit.
    if (!sent) unit.loading = false;
}

bool HouseAdProvider::IsAdLoaded(const std::string& unitId) const {
    const auto it = units_.find(unitId);
    return it != units_.end() && it->second.loaded && !it->second.loading;
}

// With no ad ready this only starts a load; a banner then appears when the answer arrives.
void HouseAdProvider::ShowAd(const AdRequest& request) {
    auto it = units_.find(request.unitId);
    if (it == units_.end() || !it->second.loaded) {
        LoadAd(request);
        return;
    }
    Show(it->second);
}

void HouseAdProvider::Show(Unit& unit) {
    if (!listener_ || (unit.overlay && !unit.overlayAlive.expired())) return;  // gone, or already on screen
    HouseAdOverlay& overlay =
        HouseAdOverlay::Build(app_, *this, unit.request.unitId, unit.request.unitType, unit.ad);
    // The scene can destroy an overlay on its own, so the raw pointer counts only while the token
    // beside it is alive. The two are set and cleared together.
    unit.overlay = &overlay;
    unit.overlayAlive = overlay.LifetimeToken();
    // A banner stays loaded, so after HideBannerAd it can be shown again without a new request.
    if (unit.request.type != AdType::Banner) {
        // Spent by its showing: the next one is a new request.
        unit.loaded = false;
        Report(listener_->OnAdOpening, unit);
    }
    AdImpressionData impression;
    impression.adUnitId = unit.request.unitId;
    impression.plateform = "House";
    // The source names the creative: id "abc" gives "House:abc".
    impression.adSource = "House:" + unit.ad.creativeId;
    impression.adUnitName = impression.adUnitFormat = std::string(Name(unit.request.unitType));
    impression.revenue = "0";
    impression.currency = "USD";
    impression.precision = "PUBLISHER_DEFINED";
    impression.date = DeviceLocalTimeText();
    if (listener_->OnImpression) listener_->OnImpression(unit.request.unitId, network_, impression);
}

// Null for an unknown unit and for an overlay that has been destroyed.
HouseAdOverlay* HouseAdProvider::OverlayOf(const std::string& unitId) const {
    const auto it = units_.find(unitId);
    if (it == units_.end() || it->second.overlayAlive.expired()) return nullptr;
    return it->second.overlay;
}

void HouseAdProvider::DestroyOverlay(Unit& unit) {
    if (unit.overlay && !unit.overlayAlive.expired()) {
        // Detached first, or its OnDestroy would call OverlayClosed and clear the unit's overlay
        // fields, which by then might describe a newer overlay.
        unit.overlay->Detach();
        app_.world().Destroy(unit.overlay->gameObject());
    }
    unit.overlay = nullptr;
    unit.overlayAlive.reset();
}

// Takes the banner off the screen but keeps its ad. An unknown id or a full-screen unit is left
// alone.
void HouseAdProvider::HideBannerAd(const std::string& unitId) {
    auto it = units_.find(unitId);
    if (it != units_.end() && it->second.request.type == AdType::Banner) DestroyOverlay(it->second);
}

void HouseAdProvider::HideAllBannerAd() {
    for (auto& [id, unit] : units_)
        if (unit.request.type == AdType::Banner) DestroyOverlay(unit);
}

void HouseAdProvider::RemoveBannerAd(const std::string& unitId) {
    auto it = units_.find(unitId);
    if (it == units_.end() || it->second.request.type != AdType::Banner) return;
    DestroyOverlay(it->second);
    // Unlike hiding, removing also gives up the ad, so the next ShowAd fetches another.
    it->second.loaded = false;
}

void HouseAdProvider::RemoveAllBannerAd() {
    for (auto& [id, unit] : units_)
        if (unit.request.type == AdType::Banner) {
            DestroyOverlay(unit);
            unit.loaded = false;
        }
}

void HouseAdProvider::OverlayClicked(const std::string& unitId) {
    auto it = units_.find(unitId);
    if (it == units_.end()) return;
    if (!listener_) return;
    Report(listener_->OnAdClick, it->second);
    // The click is reported even when the ad has no link or no opener is set. The overlay stays up
    // either way.
    if (openLink_ && !it->second.ad.link.empty()) openLink_(it->second.ad.link);
}

void HouseAdProvider::OverlayRewarded(const std::string& unitId, const std::string& viewTicket) {
    auto it = units_.find(unitId);
    if (it == units_.end() || !listener_ || !listener_->OnUserEarnedReward) return;
    // Called directly and not through Report, because this callback also takes an amount, here 1,
    // and the ticket.
    listener_->OnUserEarnedReward(unitId, it->second.request.type, network_, 1, viewTicket);
}

// Reached from the overlay's OnDestroy unless it was detached first. Only a full-screen ad reports
// its close; a banner goes silently.
void HouseAdProvider::OverlayClosed(const std::string& unitId, bool fullScreen) {
    auto it = units_.find(unitId);
    if (it == units_.end()) return;
    // Cleared before the report, so a listener that shows this unit again from OnAdClosed is not
    // stopped by the overlay that is just going.
    it->second.overlay = nullptr;
    it->second.overlayAlive.reset();
    if (fullScreen && listener_) Report(listener_->OnAdClosed, it->second);
}

}  // namespace Carrom
