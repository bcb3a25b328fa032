#pragma once
// The game's advertising: one AdController on the session object (alive for the whole run), over
// the AdProvider registered in the Application's services. It starts with the first sync whose
// AdData names a known network and has an app id; from then on the network is fixed for the run.
//
// Rewarded videos (the daily double-up, video gifts, extra spins, the win bonus):
//
//     controller->ShowRewardedVideo(Constant::CollectedCoinSource::DAILY,
//         [](bool completed, std::string viewTicket) {
//             if (completed) session.AddCoin(coins * 2, "DAILY", "", dayId, done, viewTicket);
//         });
//
//   `owner` is stored as RewardVideoShowOn, so the session's pay-out hooks run too
//   (ServerSession::OnRewardVideoCompleted). `done` runs exactly once, on the main thread, when the
//   video has left the screen: completed with the view's ticket when it was watched to its end,
//   (false, "") when it was closed early, failed, or did not load within kShowWaitSeconds. The game
//   server pays a video-paid claim only with the ticket of a finished view, and only once.
//   IsRewardedVideoLoaded() says whether to offer a video at all.
//
// Full-screen ads: every return to the home scene is an opportunity (OnReturnToHome, run by the
// session's homeShown); a match noted as won, lost or left (NoteMatchExit, called by the play scene
// before it loads "Home") counts only while the server's interstitial_ads_on_win / _on_loss /
// _on_back switch is on. One opportunity in interstitial_ads_frequency shows an interstitial, if
// one loads within kShowWaitSeconds.
//
// Banners: ShowBannerAds switches a placement on and shows it; HideAllBannerAd switches all off. A
// banner that finishes loading while its placement is off is hidden at once. Ad-free players see no
// banner and no interstitial; rewarded videos still play on request.
//
// Consent: the popup (UserConsent) is asked once, on the HOME tab, while the stored answer is
// "NONE"; every request carries AdConsent::From(answer, COPPA). Clicks ("adClick") and impressions
// ("updateAdImpressionNew") go to the game server; impressions stay stored until it acknowledges
// them. Ad events go to the analytics batcher, which drops them without consent.
//
// Timing: the preload, consent and show waits are routines of this component (game time, and the
// show wait in real time). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdActionListener.h"
#include "ads/AdProvider.h"
#include "ads/AdTypes.h"
#include "engine/core/Component.h"
#include "server/records/AdRecords.h"

namespace Carrom {

// How a match ended, for the full-screen ad on the way home.
enum class MatchExit { None, Win, Loss, Back };

class AdController : public engine::Component {
public:
    using RewardedVideoDone = std::function<void(bool completed, std::string viewTicket)>;

    static constexpr double kPreloadDelaySeconds = 1;
    static constexpr double kConsentDelaySeconds = 0.2;
    static constexpr double kShowWaitSeconds = 5;
    static constexpr double kShowPollSeconds = 0.3;

    // The session object's controller, or null before the first "Home".
    static AdController* Of(engine::Application& app);

    // The network side: every call with a unit id does nothing for an empty id or before
    // initialisation.
    bool Initialize(const AdData& adData);
    bool IsInitialized() const { return initialized_; }
    // The consent question has been settled for this run (asked and answered, or not needed).
    bool ConsentStepDone() const { return consentStepDone_; }
    AdNetworkType Network() const { return network_; }
    bool IsAdNetworkReady() const;
    void LoadAdUnit(const std::string& id);
    bool IsAdLoaded(const std::string& id) const;
    void ShowAdUnit(const std::string& id);
    void HideBannerAd(const std::string& id);
    void RemoveBannerAd(const std::string& id);
    void SetUserConsent();
    AdConsent Consent() const;
    std::string UnitId(AdUnitType unitType) const { return GetAdId(adData_, unitType); }

    // The session side.
    void InitializedAdsData(const AdData& adData);  // with every good sync's adData
    void ShowBannerAds(AdUnitType unitType);
    // A banner the server's settings allow on the home screens (banner_ads_on_home).
    void ShowHomeBannerAds(AdUnitType unitType);
    void HideAllBannerAd();
    void LoadsAds(AdType adType);
    bool IsAdLoaded(AdUnitType unitType) const;
    void LoadInterstitialAd();
    void LoadRewardVideoAd();
    void NoteMatchExit(MatchExit exit) { pendingExit_ = exit; }
    void OnReturnToHome();

    void ShowRewardedVideo(std::string_view owner, RewardedVideoDone done);
    bool IsRewardedVideoLoaded() const { return IsAdLoaded(AdUnitType::RewardedVideoAd); }

    // Kept for the run.
    bool IsTopBannerAdShowEnable = false;
    bool IsCenterBannerAdShowEnable = false;
    bool IsBottomBannerAdShowEnable = false;
    int adsIntervals = 1;
    std::optional<std::string> currentRewardedVideoPlacement;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void InstallHandlers();
    AdRequest RequestFor(const std::string& id) const;
    bool HasAdData() const { return hasAdData_; }
    bool IsAdFree() const;
    bool* SwitchOf(AdUnitType unitType);
    void BannerAdsShowAbilityStatus(const std::string& id);
    void FinishRewardedVideo(bool completed, std::string ticket);
    void AdEvent(std::string_view action, AdType type, const std::string& id, double durationSeconds = -1);
    void CalculateAdsImpressionData(AdImpressionData record);

    void OnAdLoaded(const std::string& id, AdType type);
    void OnAdOpened(const std::string& id, AdType type);
    void OnAdRewarded(const std::string& id, const std::string& viewTicket);
    void OnAdClosed(const std::string& id, AdType type);
    void OnAdClick(const std::string& id, AdType type);
    void OnImpression(const std::string& id, AdNetworkType network, const AdImpressionData& record);

    engine::Routine Preload();
    engine::Routine ShowConsentDialog();
    engine::Routine ShowRoutine(AdType adType);

    AdProvider* provider_ = nullptr;  // the Application's service
    AdActionListener listener_;
    AdData adData_;
    bool hasAdData_ = false;
    bool initialized_ = false;
    AdNetworkType network_ = AdNetworkType::None;
    std::optional<engine::RoutineHandle> showRoutine_;
    MatchExit pendingExit_ = MatchExit::None;
    RewardedVideoDone rewardDone_;
    bool rewardEarned_ = false;
    std::string rewardTicket_;
    double rewardOpenedAt_ = 0;
    bool undecodableLogged_ = false;
    bool consentStepDone_ = false;
};

}  // namespace Carrom
