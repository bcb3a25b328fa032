/*
 * It plays an ad network in memory, calling the listener directly from the call that causes each
 * event. A unit id enters loaded_ when its load is answered, and showing a full-screen ad takes it
 * out again, while a banner stays until removed. The public vectors and sets record what was asked
 * for and what is visible.
 */
#include "ads/HeadlessAdProvider.h"

namespace Carrom {

void HeadlessAdProvider::Initialize(AdNetworkType network, const AdData&, AdActionListener& listener,
                                    const AdConsent& consent) {
    network_ = network;
    listener_ = &listener;
    consents.push_back(consent);
    if (listener_ && listener_->OnAdSdkInitialized) listener_->OnAdSdkInitialized(true, network_);
}

void HeadlessAdProvider::LoadAd(const AdRequest& request) {
    // A unit already loaded or waiting for its answer is not requested twice, and the repeat does
    // not appear in loads.
    if (loaded_.count(request.unitId)) return;
    for (const AdRequest& waiting : deferred_)
        if (waiting.unitId == request.unitId) return;
    loads.push_back(request);
    if (deferLoads) {
        deferred_.push_back(request);
        return;
    }
    Answer(request);
}

void HeadlessAdProvider::DeliverLoads() {
    // The list is moved out first, so a listener that asks for another load during Answer adds to
    // a fresh deferred_ and not to the vector being walked.
    auto waiting = std::move(deferred_);
    deferred_.clear();
    for (const AdRequest& request : waiting) Answer(request);
}

void HeadlessAdProvider::Answer(const AdRequest& request) {
    if (failLoads) {
        if (listener_ && listener_->OnAdFailedToLoad)
            listener_->OnAdFailedToLoad(request.unitId, request.type, network_);
        return;
    }
    loaded_.insert(request.unitId);
    // A banner becomes visible by loading alone; shows and the impression come only from ShowAd.
    if (request.type == AdType::Banner) visibleBanners.insert(request.unitId);
    if (listener_ && listener_->OnAdLoaded) listener_->OnAdLoaded(request.unitId, request.type, network_);
}

void HeadlessAdProvider::ShowAd(const AdRequest& request) {
    // Nothing is shown on this path: it records a load, not a show, and a full-screen ad needs
    // another ShowAd once loaded.
    if (!loaded_.count(request.unitId)) return LoadAd(request);
    shows.push_back(request);
    if (request.type == AdType::Banner) {
        visibleBanners.insert(request.unitId);
    } else {
        fullScreen = request;
        loaded_.erase(request.unitId);  // a full-screen ad is spent by its showing
        if (listener_ && listener_->OnAdOpening)
            listener_->OnAdOpening(request.unitId, request.type, network_);
    }
    AdImpressionData impression;
    impression.adUnitId = request.unitId;
    impression.plateform = impression.adSource = "Headless";
    impression.adUnitName = impression.adUnitFormat = std::string(Name(request.unitType));
    impression.revenue = "0";
    impression.currency = "USD";
    impression.precision = "ESTIMATED";
    // The seconds follow the number of shows, so the third gives 00:00:03 and the tenth 00:00:00
    // again.
    impression.date = "2026-01-01 00:00:0" + std::to_string(shows.size() % 10) + " +00:00";
    if (listener_ && listener_->OnImpression) listener_->OnImpression(request.unitId, network_, impression);
}

void HeadlessAdProvider::RemoveBannerAd(const std::string& unitId) {
    visibleBanners.erase(unitId);
    loaded_.erase(unitId);
}

void HeadlessAdProvider::RemoveAllBannerAd() {
    // Walks a copy, because RemoveBannerAd erases from visibleBanners.
    for (const std::string& id : std::set<std::string>(visibleBanners)) RemoveBannerAd(id);
}

void HeadlessAdProvider::FinishVideo(const std::string& viewTicket) {
    if (!fullScreen) return;
    const AdRequest shown = *fullScreen;
    // The reward is reported before the close, while fullScreen is still set.
    if (shown.type == AdType::RewardedVideo && listener_ && listener_->OnUserEarnedReward)
        listener_->OnUserEarnedReward(shown.unitId, shown.type, network_, 1, viewTicket);
    CloseFullScreen();
}

void HeadlessAdProvider::CloseFullScreen() {
    if (!fullScreen) return;
    const AdRequest shown = *fullScreen;
    // Cleared before OnAdClosed, so a listener that shows the next ad from there does not have it
    // wiped.
    fullScreen.reset();
    if (listener_ && listener_->OnAdClosed) listener_->OnAdClosed(shown.unitId, shown.type, network_);
}

void HeadlessAdProvider::ClickBanner(const std::string& unitId) {
    if (visibleBanners.count(unitId) && listener_ && listener_->OnAdClick)
        listener_->OnAdClick(unitId, AdType::Banner, network_);
}

}  // namespace Carrom
