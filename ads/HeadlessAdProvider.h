#pragma once
// An ad network without a screen: every load succeeds at once (unless `failLoads`), a shown ad
// counts one impression, and a full-screen ad stays "on screen" until the owner finishes it
// (FinishVideo, CloseFullScreen). It keeps every request, so a test sees what the controller asked
// for and with which consent. Main thread only.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/AdProvider.h"

namespace Carrom {

class HeadlessAdProvider final : public AdProvider {
public:
    void Initialize(AdNetworkType network, const AdData& adData, AdActionListener& listener,
                    const AdConsent& consent) override;
    bool IsReady() const override { return listener_ != nullptr; }
    void LoadAd(const AdRequest& request) override;
    bool IsAdLoaded(const std::string& unitId) const override { return loaded_.count(unitId) > 0; }
    void ShowAd(const AdRequest& request) override;
    void HideBannerAd(const std::string& unitId) override { visibleBanners.erase(unitId); }
    void HideAllBannerAd() override { visibleBanners.clear(); }
    void RemoveBannerAd(const std::string& unitId) override;
    void RemoveAllBannerAd() override;
    void Shutdown() override { listener_ = nullptr; }
    void SetUserConsent(const AdConsent& consent) override { consents.push_back(consent); }

    // The full-screen ad on screen: a rewarded one pays with `viewTicket` and closes; any closes.
    void FinishVideo(const std::string& viewTicket = "headless-ticket");
    void CloseFullScreen();
    void ClickBanner(const std::string& unitId);

    // Loads answered only by DeliverLoads (a slow network), instead of at once.
    bool deferLoads = false;
    void DeliverLoads();

    bool failLoads = false;
    std::vector<AdRequest> loads, shows;
    std::vector<AdConsent> consents;  // Initialize's, then each SetUserConsent
    std::set<std::string> visibleBanners;
    std::optional<AdRequest> fullScreen;  // on screen now

private:
    AdActionListener* listener_ = nullptr;
    AdNetworkType network_ = AdNetworkType::None;
    void Answer(const AdRequest& request);
    std::set<std::string> loaded_;
    std::vector<AdRequest> deferred_;
};

}  // namespace Carrom
