/*
 * Drives the game's ads between the server's AdData, an AdProvider and the session. A sync hands
 * over the unit ids, the network is initialised once, and Preload settles consent before the first
 * full-screen loads. Full-screen requests wait in one routine, and results come back through the
 * handlers in listener_, which feed analytics, the session and the caller waiting on rewardDone_.
 * The provider holds a reference to listener_, so it must be shut down before this component is
 * gone. A later sync replaces the unit ids, while the network stays.
 */
#include "ads/AdController.h"

#include "ads/AnalyticsBatcher.h"
#include "ads/UserConsent.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/records/RecordParse.h"

namespace Carrom {

AdController* AdController::Of(engine::Application& app) {
    ServerSession* session = ServerSession::Instance(app);
    return session ? session->gameObject().GetComponent<AdController>() : nullptr;
}

void AdController::Awake() {
    provider_ = app().services().Find<AdProvider>();
}

void AdController::OnEnable() {
    InstallHandlers();
}

void AdController::OnDisable() {
    // The provider was given this very object by reference, so it is emptied in place; OnEnable
    // fills the same object again.
    listener_ = AdActionListener{};
}

void AdController::OnDestroy() {
    // The provider keeps the listener's address: it must report nothing more.
    if (initialized_ && provider_) provider_->Shutdown();
}

void AdController::InstallHandlers() {
    // Reports arrive on the main thread (the provider's contract); each handler still checks that
    // this component is alive, because a provider may report from inside a call of ours.
    listener_.OnAdSdkInitialized = [](bool, AdNetworkType) {};
    listener_.OnAdLoaded = [this](const std::string& id, AdType type, AdNetworkType) {
        OnAdLoaded(id, type);
    };
    listener_.OnAdOpening = [this](const std::string& id, AdType type, AdNetworkType) {
        OnAdOpened(id, type);
    };
    listener_.OnUserEarnedReward = [this](const std::string& id, AdType, AdNetworkType, float,
                                          const std::string& ticket) { OnAdRewarded(id, ticket); };
    listener_.OnAdClosed = [this](const std::string& id, AdType type, AdNetworkType) {
        OnAdClosed(id, type);
    };
    listener_.OnAdClick = [this](const std::string& id, AdType type, AdNetworkType) { OnAdClick(id, type); };
    listener_.OnImpression = [this](const std::string& id, AdNetworkType network, const AdImpressionData& r) {
        OnImpression(id, network, r);
    };
    // A failed load or show only clears the provider's loading mark; a rewarded video that cannot
    // play ends its wait at once.
    listener_.OnAdFailedToShow = [this](const std::string&, AdType type, AdNetworkType) {
        if (type == AdType::RewardedVideo) FinishRewardedVideo(false, {});
    };
}

// ---- network side ----

bool AdController::Initialize(const AdData& adData) {
    // Stored before the checks, so the unit ids are known even when no network can start;
    // initialized_ is then still false and a later call may try again.
    adData_ = adData;
    hasAdData_ = true;
    if (adData.appId.empty() || initialized_) return false;
    network_ = GetAdNetworkType(adData);
    if (network_ == AdNetworkType::None || !provider_) return false;
    provider_->Initialize(network_, adData_, listener_, Consent());
    // Set after the provider's own call, so a report arriving from inside it finds
    // IsAdNetworkReady false and cannot load or show anything.
    initialized_ = true;
    return true;
}

bool AdController::IsAdNetworkReady() const {
    return initialized_ && provider_ && provider_->IsReady();
}

AdConsent AdController::Consent() const {
    const auto* prefs = app().Find<PreferenceManager>();
    return prefs ? AdConsent::From(prefs->UserConsentStatus(), prefs->COPPA()) : AdConsent{};
}

AdRequest AdController::RequestFor(const std::string& id) const {
    return AdRequest{id, GetAdType(adData_, id), GetAdUnitType(adData_, id), Consent()};
}

void AdController::LoadAdUnit(const std::string& id) {
    if (id.empty() || !IsAdNetworkReady()) return;
    provider_->LoadAd(RequestFor(id));
}

bool AdController::IsAdLoaded(const std::string& id) const {
    return !id.empty() && IsAdNetworkReady() && provider_->IsAdLoaded(id);
}

void AdController::ShowAdUnit(const std::string& id) {
    if (id.empty() || !IsAdNetworkReady()) return;
    provider_->ShowAd(RequestFor(id));
}

void AdController::HideBannerAd(const std::string& id) {
    if (!id.empty() && IsAdNetworkReady()) provider_->HideBannerAd(id);
}

void AdController::RemoveBannerAd(const std::string& id) {
    if (!id.empty() && IsAdNetworkReady()) provider_->RemoveBannerAd(id);
}

void AdController::SetUserConsent() {
    if (IsAdNetworkReady()) provider_->SetUserConsent(Consent());
}

// ---- session side ----

void AdController::InitializedAdsData(const AdData& adData) {
    const bool wasInitialized = initialized_;
    adData_ = adData;
    hasAdData_ = true;
    // Later syncs only refresh the ids. Initialize returns true at most once per component, so
    // Preload is started once too.
    if (wasInitialized) return;
    if (Initialize(adData)) StartCoroutine(Preload());
}

engine::Routine AdController::Preload() {
    co_await engine::WaitForSeconds{kPreloadDelaySeconds};
    while (!IsAdNetworkReady()) co_await engine::WaitForSeconds{1};
    // Consent comes before the loads, so the first interstitial and rewarded requests already
    // carry an answer given here. The step counts as done even when the dialog decided not to ask.
    co_await ShowConsentDialog();
    consentStepDone_ = true;
    LoadInterstitialAd();
    LoadRewardVideoAd();
    // Impressions a failed send left behind go now.
    if (ServerSession* session = ServerSession::Instance(app())) session->UpdateAdImpression();
}

engine::Routine AdController::ShowConsentDialog() {
    co_await engine::WaitForSeconds{kConsentDelaySeconds};
    ServerSession* session = ServerSession::Instance(app());
    auto* prefs = app().Find<PreferenceManager>();
    UserConsent* popup = app().world().FindObjectOfType<UserConsent>(true);
    if (!session || !prefs || !popup || session->CurrentScreen != FooterTab::HOME ||
        prefs->UserConsentStatus() != "NONE")
        co_return;
    // Shared with the callback, which may run after this routine has gone; a reference to a local
    // bool would then dangle.
    auto answered = std::make_shared<bool>(false);
    popup->Show([this, answered](bool agree) {
        // Stored first, because SetUserConsent builds its value from the preferences.
        if (auto* p = app().Find<PreferenceManager>()) p->UserConsentStatus(agree ? "AGREE" : "DISAGREE");
        SetUserConsent();
        *answered = true;
    });
    // The popup goes with its scene: a scene change without an answer leaves "NONE", asked again
    // at the next start.
    auto alive = popup->LifetimeToken();
    auto done = [answered, alive] { return *answered || alive.expired(); };
    co_await engine::WaitUntil{done};
}

bool AdController::IsAdFree() const {
    const auto* prefs = app().Find<PreferenceManager>();
    return prefs && prefs->IsAdFreeUser();
}

// Gives the flag's address, so one lookup serves both ShowBannerAds, which sets it, and
// BannerAdsShowAbilityStatus, which reads it. Null marks a unit that is no banner; both callers
// check for it.
bool* AdController::SwitchOf(AdUnitType unitType) {
    switch (unitType) {
        case AdUnitType::CenterBanner300x250:
            return &IsCenterBannerAdShowEnable;
        case AdUnitType::TopBanner320x50:
            return &IsTopBannerAdShowEnable;
        case AdUnitType::BottomBanner320x50:
            return &IsBottomBannerAdShowEnable;
        default:
            return nullptr;
    }
}

void AdController::ShowBannerAds(AdUnitType unitType) {
    if (!HasAdData() || IsAdFree()) return;
    // The switch goes on before the request: a banner that reports itself loaded from inside
    // ShowAdUnit would otherwise be found off and hidden by BannerAdsShowAbilityStatus.
    if (bool* on = SwitchOf(unitType)) *on = true;
    ShowAdUnit(GetAdId(adData_, unitType));
}

void AdController::ShowHomeBannerAds(AdUnitType unitType) {
    const ServerSession* session = ServerSession::Instance(app());
    if (session && session->adsSetting.banner_ads_on_home) ShowBannerAds(unitType);
}

void AdController::HideAllBannerAd() {
    // The switches are cleared whether or not the network is ready. A banner still loading is then
    // hidden by BannerAdsShowAbilityStatus when its load is reported.
    IsTopBannerAdShowEnable = IsCenterBannerAdShowEnable = IsBottomBannerAdShowEnable = false;
    if (IsAdNetworkReady()) provider_->HideAllBannerAd();
}

void AdController::BannerAdsShowAbilityStatus(const std::string& id) {
    const bool* on = SwitchOf(GetAdUnitType(adData_, id));
    if (on && !*on) HideBannerAd(id);
}

bool AdController::IsAdLoaded(AdUnitType unitType) const {
    return IsAdLoaded(GetAdId(adData_, unitType));
}

void AdController::LoadInterstitialAd() {
    LoadAdUnit(adData_.interstitialAdId);
}

void AdController::LoadRewardVideoAd() {
    LoadAdUnit(adData_.rewardedAdId);
}

void AdController::LoadsAds(AdType adType) {
    if (!HasAdData()) return;
    if (adType != AdType::RewardedVideo && IsAdFree()) return;
    if (showRoutine_) StopCoroutine(*showRoutine_);
    showRoutine_ = StartCoroutine(ShowRoutine(adType));
}

engine::Routine AdController::ShowRoutine(AdType adType) {
    const double start = app().time().realtimeSinceStartup;
    AdUnitType unit = AdUnitType::RewardedVideoAd;
    if (adType == AdType::Interstitial) {
        const ServerSession* session = ServerSession::Instance(app());
        const int frequency = session ? session->adsSetting.interstitial_ads_frequency : 0;
        // adsIntervals starts at 1. With a frequency of 3, the first two calls raise it to 2 and 3
        // and show nothing; the third finds 3 < 3 false, goes on and resets it to 1. A frequency
        // of 0 or 1, or a missing session, holds nothing back.
        if (adsIntervals < frequency) {
            ++adsIntervals;
            co_return;
        }
        // Reset before the load wait, so an opportunity whose ad does not arrive in time is spent
        // as well.
        adsIntervals = 1;
        unit = AdUnitType::InterstitialAd;
    } else if (adType != AdType::RewardedVideo) {
        co_return;
    }
    // A unit whose last load failed is asked for again: nothing else would retry it.
    if (!IsAdLoaded(unit)) LoadAdUnit(GetAdId(adData_, unit));
    // Measured in real time from the start of the routine. With polls 0.3 s apart and a limit of 5
    // s, the check at about 4.8 s still waits and the one at about 5.1 s gives up. A loaded ad
    // passes without waiting.
    while (!IsAdLoaded(unit) && app().time().realtimeSinceStartup - start <= kShowWaitSeconds)
        co_await engine::WaitForSecondsRealtime{kShowPollSeconds};
    if (!IsAdLoaded(unit)) {
        if (adType == AdType::RewardedVideo) FinishRewardedVideo(false, {});
        co_return;
    }
    // A rewarded video is not finished here: from this point its result comes from OnAdClosed or
    // OnAdFailedToShow. The banner switches go off as well and stay off until ShowBannerAds is
    // called again.
    ShowAdUnit(GetAdId(adData_, unit));
    HideAllBannerAd();
}

void AdController::OnReturnToHome() {
    // Taken and cleared before any return, so a later trip home without a match is not judged by
    // an old result.
    const MatchExit exit = pendingExit_;
    pendingExit_ = MatchExit::None;
    HideAllBannerAd();
    if (const ServerSession* session = ServerSession::Instance(app())) {
        const AdsSetting& s = session->adsSetting;
        // MatchExit::None matches none of these lines and passes. A blocked exit returns before
        // LoadsAds, so adsIntervals does not move: a loss with the loss switch off is not counted
        // towards the frequency.
        if ((exit == MatchExit::Win && !s.interstitial_ads_on_win) ||
            (exit == MatchExit::Loss && !s.interstitial_ads_on_loss) ||
            (exit == MatchExit::Back && !s.interstitial_ads_on_back))
            return;
    }
    LoadsAds(AdType::Interstitial);
}

void AdController::ShowRewardedVideo(std::string_view owner, RewardedVideoDone done) {
    // Whoever waited before is told first: one video plays at a time.
    FinishRewardedVideo(false, {});
    if (auto* prefs = app().Find<PreferenceManager>()) prefs->RewardVideoShowOn(owner);
    rewardDone_ = std::move(done);
    rewardEarned_ = false;
    rewardTicket_.clear();
    LoadsAds(AdType::RewardedVideo);
    // LoadsAds started no routine without ad data, so nothing else would end this wait.
    if (!HasAdData()) FinishRewardedVideo(false, {});
}

void AdController::FinishRewardedVideo(bool completed, std::string ticket) {
    if (!rewardDone_) return;
    // Moved out and cleared before the call: the callback may start another video, whose own
    // callback must not be wiped afterwards. A second finish for the same view finds rewardDone_
    // empty and returns. The explicit null is needed because a moved-from std::function is left in
    // an unspecified state.
    auto done = std::move(rewardDone_);
    rewardDone_ = nullptr;
    done(completed, std::move(ticket));
}

// ---- reports ----

void AdController::AdEvent(std::string_view action, AdType type, const std::string& id,
                           double durationSeconds) {
    AnalyticsBatcher* analytics = AnalyticsBatcher::Of(app());
    if (!analytics) return;
    AnalyticsBatcher::Parameters parameters = {{"action", std::string(action)},
                                               {"ad_type", std::string(Name(type))},
                                               {"sdk_name", std::string(Name(network_))},
                                               {"placement", id}};
    // A negative duration means unknown and leaves the parameter out. The cast drops the fraction:
    // 12.9 seconds is sent as "12".
    if (durationSeconds >= 0)
        parameters.push_back({"duration", std::to_string(static_cast<int>(durationSeconds))});
    analytics->LogEvent("ad_event", std::move(parameters));
}

void AdController::OnAdLoaded(const std::string& id, AdType type) {
    if (type == AdType::Banner)
        BannerAdsShowAbilityStatus(id);
    else if (type == AdType::Interstitial || type == AdType::RewardedVideo)
        AdEvent("loaded", type, id);
}

void AdController::OnAdOpened(const std::string& id, AdType type) {
    if (type == AdType::RewardedVideo) {
        // A rewarded video's "show" event waits for the close so that it can carry the time on
        // screen; placement and start are kept for it. An interstitial reports at opening, without
        // a duration.
        currentRewardedVideoPlacement = id;
        rewardOpenedAt_ = app().time().realtimeSinceStartup;
    } else if (type == AdType::Interstitial) {
        AdEvent("show", type, id);
    }
}

void AdController::OnAdRewarded(const std::string& id, const std::string& viewTicket) {
    // Only noted for the waiting caller, whose callback is left to OnAdClosed. The session's hook,
    // in contrast, runs now, while the video may still be on screen.
    rewardEarned_ = true;
    rewardTicket_ = viewTicket;
    if (ServerSession* session = ServerSession::Instance(app())) session->OnRewardVideoCompleted();
    AdEvent("reward_received", AdType::RewardedVideo, id);
}

void AdController::OnAdClosed(const std::string& id, AdType type) {
    if (type == AdType::Interstitial) {
        LoadInterstitialAd();
    } else if (type == AdType::RewardedVideo) {
        LoadRewardVideoAd();
        // Without a reported opening there is no start time, and -1 keeps the duration out of the
        // event.
        AdEvent("show", type, id,
                currentRewardedVideoPlacement ? app().time().realtimeSinceStartup - rewardOpenedAt_ : -1);
        currentRewardedVideoPlacement.reset();
        FinishRewardedVideo(rewardEarned_, rewardEarned_ ? rewardTicket_ : std::string());
        rewardEarned_ = false;
    }
}

void AdController::OnAdClick(const std::string& id, AdType type) {
    if (ServerSession* session = ServerSession::Instance(app()))
        session->UpdateAdClick(id, Name(type), Name(network_));
    if (type == AdType::Banner || type == AdType::Interstitial || type == AdType::RewardedVideo)
        AdEvent("clicked", type, id);
}

void AdController::OnImpression(const std::string&, AdNetworkType, const AdImpressionData& record) {
    if (AnalyticsBatcher* analytics = AnalyticsBatcher::Of(app()))
        analytics->LogEvent("ad_impression", {{"ad_platform", record.plateform},
                                              {"ad_source", record.adSource},
                                              {"ad_unit_name", record.adUnitName},
                                              {"ad_format", record.adUnitFormat},
                                              {"value", record.revenue},
                                              {"currency", record.currency},
                                              {"precision", record.precision}});
    CalculateAdsImpressionData(record);
}

// Adds one impression to the list kept as text in the preferences, then asks the session to send.
// The record comes by value because its request id is filled in here.
void AdController::CalculateAdsImpressionData(AdImpressionData record) {
    auto* prefs = app().Find<PreferenceManager>();
    ServerSession* session = ServerSession::Instance(app());
    if (!prefs || !session) return;
    AdsImpression stored;
    if (const std::string text = prefs->AdsImpressionData(); !text.empty()) {
        auto parsed = ParseRecord<AdsImpression>(text);
        if (!parsed.value) {
            // Kept as it is for a later version that can read it; this impression is not counted.
            if (!undecodableLogged_) {
                undecodableLogged_ = true;
                engine::LogWarning("the stored ad impressions do not decode (" + parsed.error +
                                   "); they are kept and no new one is added");
            }
            return;
        }
        stored = std::move(*parsed.value);
    }
    // With date T and an id T already stored, the first test finds it and the id becomes "T #2";
    // if that is taken too, "T #3" follows. The suffix is added to date, not to the last id, so
    // suffixes do not pile up.
    record.impressionRequestId = record.date;
    // The same moment twice (two ads within one second) still makes two reports.
    for (int n = 2; std::any_of(stored.adsImprssions.begin(), stored.adsImprssions.end(),
                                [&](const AdImpressionData& kept) {
                                    return kept.impressionRequestId == record.impressionRequestId;
                                });
         ++n)
        record.impressionRequestId = record.date + " #" + std::to_string(n);
    stored.adsImprssions.push_back(std::move(record));
    // The oldest go when the list is full: the server takes no more in one report.
    constexpr std::size_t kMax = 500;
    // With 501 entries, the end minus 500 is the second entry, so just the first is erased.
    if (stored.adsImprssions.size() > kMax)
        stored.adsImprssions.erase(stored.adsImprssions.begin(),
                                   stored.adsImprssions.end() - static_cast<std::ptrdiff_t>(kMax));
    // Saved before sending, so a failed send leaves the impression for the next attempt.
    prefs->AdsImpressionData(RecordToText(stored));
    session->UpdateAdImpression();
}

}  // namespace Carrom
