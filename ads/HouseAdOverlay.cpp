/*
 * Build creates a canvas with the picture and words of one ad and hands its overlay the provider,
 * unit id and ad. A rewarded clip then runs Countdown from Start, which ends by asking the server
 * to confirm the view, while Update moves the picture. Clicks, the reward and the close go to the
 * provider through provider_, which becomes null once the overlay is detached or has reported its
 * end.
 */
#include "ads/HouseAdOverlay.h"

#include <cmath>

#include "ads/HouseAdProvider.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "server/ServerActions.h"
#include "shell/HomeUi.h"

namespace Carrom {

namespace {

// The result both names the canvas and picks the layout in Build. Interstitials and rewarded clips
// share the default, so a rewarded clip is always full screen.
const char* Shape(AdUnitType unitType) {
    switch (unitType) {
        case AdUnitType::CenterBanner300x250:
            return "Rectangle";
        case AdUnitType::TopBanner320x50:
        case AdUnitType::BottomBanner320x50:
            return "Banner";
        default:
            return "FullScreen";
    }
}

}  // namespace

HouseAdOverlay& HouseAdOverlay::Build(engine::Application& app, HouseAdProvider& provider,
                                      const std::string& unitId, AdUnitType unitType, const HouseAd& ad) {
    const std::string shape = Shape(unitType);
    engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "HouseAd" + shape, kSortingOrder);
    engine::GameObject& root = canvas.gameObject();
    HouseAdOverlay& overlay = root.AddComponent<HouseAdOverlay>();
    overlay.provider_ = &provider;
    overlay.unitId_ = unitId;
    overlay.ad_ = ad;
    overlay.fullScreen_ = shape == "FullScreen";
    overlay.rewardedClip_ = unitType == AdUnitType::RewardedVideoAd;
    // Start and Countdown read these fields, so they must be set before Start runs. Only a
    // rewarded clip gets seconds to count.
    overlay.secondsLeft_ = overlay.rewardedClip_ ? ad.clipSeconds : 0;

    // 320×50 and 300×250 in the ad networks' points are 960×150 and 900×750 design pixels.
    engine::Vec2 anchor{0.5f, 0}, position{0, 0}, size{960, 150};
    // Anchors run downwards, y 0 being the top edge and 1 the bottom. The values above are those
    // of the top banner; the other shapes replace what differs.
    if (unitType == AdUnitType::BottomBanner320x50) anchor = {0.5f, 1};
    if (unitType == AdUnitType::CenterBanner300x250) anchor = {0.5f, 0.5f}, size = {900, 750};
    engine::GameObject* frame = &root;
    if (overlay.fullScreen_) {
        HomeUi::Rect(root, "HouseAdDimmer", engine::Color{0, 0, 0, 0.92f}, {0.5f, 0.5f}, {0, 0},
                     {1080, 1920});
        anchor = {0.5f, 0.5f}, size = {1080, 1920};
    }
    auto picture = HomeUi::Picture(app, ad.picture);
    // Without a picture the image is a plain wood-coloured plate, so the ad still has something to
    // click and to carry its words.
    engine::Image& image = engine::UiFactory::CreateImage(*frame, "HouseAdPicture", picture,
                                                          picture ? engine::Color::White() : HomeUi::kWood);
    image.preserveAspect = true;
    HomeUi::Place(image.gameObject(), anchor, position, size);
    overlay.picture_ = &image;
    engine::Button& click = image.gameObject().AddComponent<engine::Button>();
    click.onClick.AddListener([o = &overlay] { o->Click(); });

    const float titleSize = overlay.fullScreen_ ? 72 : (shape == "Rectangle" ? 56 : 44);
    engine::GameObject& pictureObject = image.gameObject();
    if (overlay.fullScreen_) {
        // On the canvas, not the picture: the words stay still while the clip moves.
        HomeUi::Label(root, "HouseAdTitle", ad.title, {0.5f, 1}, {0, -400}, {1000, 100}, titleSize,
                      HomeUi::kGold);
        HomeUi::Label(root, "HouseAdMessage", ad.message, {0.5f, 1}, {0, -300}, {1000, 70}, 44);
        // An interstitial gets this label too and leaves it blank. Countdown writes through the
        // pointer unchecked, which holds because it runs only for rewarded clips, and those take
        // this branch.
        overlay.countdown_ = &HomeUi::Label(root, "HouseAdCountdown", "", {0.5f, 1}, {0, -160}, {1000, 80},
                                            52, HomeUi::kCream);
        HomeUi::Button(app, root, "HouseAdCloseButton", "Close", {1, 0}, {-40, 60}, {240, 110}, 44,
                       engine::Color::Rgb(0x8a, 0x70, 0x5a))
            .onClick.AddListener([o = &overlay] { o->Close(); });
        HomeUi::Label(root, "HouseAdBadge", "Ad", {0, 0}, {40, 70}, {120, 80}, 40, HomeUi::kCream);
    } else {
        // These words are children of the picture and placed from its centre. The width leaves 240
        // free: 720 of a banner's 960, 660 of a rectangle's 900. A banner has no room for the
        // message, so its title sits nearer the middle.
        HomeUi::Label(pictureObject, "HouseAdTitle", ad.title, {0.5f, 0.5f},
                      {60, shape == "Banner" ? -25.f : -40.f}, {size.x - 240, titleSize + 10}, titleSize,
                      HomeUi::kCream);
        if (shape == "Rectangle")
            HomeUi::Label(pictureObject, "HouseAdMessage", ad.message, {0.5f, 0.5f}, {0, 260}, {840, 60}, 36);
    }
    return overlay;
}

void HouseAdOverlay::Start() {
    // Update measures from this moment, so the clip begins at sin(0), at its normal size and
    // without a jump.
    startedAt_ = app().time().realtimeSinceStartup;
    if (rewardedClip_) StartCoroutine(Countdown());
}

void HouseAdOverlay::Update() {
    // The clip: the creative breathes slowly while it plays.
    if (!rewardedClip_ || !picture_) return;
    const double t = app().time().realtimeSinceStartup - startedAt_;
    // The scale swings between 0.96 and 1.04, one full breath taking about 2.9 seconds (2π / 2.2).
    const float scale = 1.0f + 0.04f * static_cast<float>(std::sin(t * 2.2));
    picture_->gameObject().transform().localScale = {scale, scale, 1};
}

// Each number stands for a full second before it drops: clipSeconds 3 shows 3, 2, 1 and asks the
// server after three seconds. With 0 or less it asks at once.
engine::Routine HouseAdOverlay::Countdown() {
    while (secondsLeft_ > 0) {
        countdown_->text = "Reward in " + std::to_string(secondsLeft_);
        co_await engine::WaitForSecondsRealtime{1};
        --secondsLeft_;
    }
    countdown_->text = "Checking...";
    const std::string ticket = ad_.viewTicket;
    SendAction(*this, "completeAdView", ServerActions::CompleteAdView(ClientFields::Of(app()), ticket),
               [this, ticket](const std::string& action, const Payload&, int code,
                              const std::optional<std::string>& body, const std::string&) {
                   // A refusal and a failed request end alike: rewarded_ stays false, the provider
                   // hears nothing and the view is not reported again.
                   if (DecodeAnswer<RequestResult>(action, code, body).IsOk()) {
                       rewarded_ = true;
                       countdown_->text = "Reward earned!";
                       // The provider may have detached this overlay while the request was out.
                       if (provider_) provider_->OverlayRewarded(unitId_, ticket);
                   } else {
                       countdown_->text = "The reward could not be confirmed.";
                   }
               });
}

void HouseAdOverlay::Click() {
    if (provider_) provider_->OverlayClicked(unitId_);
}

// Only destroys the object. The report is left to OnDestroy, so each way of leaving the screen
// goes through the same place.
void HouseAdOverlay::Close() {
    app().world().Destroy(gameObject());
}

void HouseAdOverlay::OnDestroy() {
    // Whatever took it away (the Close button, a scene change), the ad has left the screen now.
    if (HouseAdProvider* provider = provider_) {
        // Cleared before the call, so nothing the provider or its listener does in answer can make
        // this overlay report twice.
        provider_ = nullptr;
        provider->OverlayClosed(unitId_, fullScreen_);
    }
}

}  // namespace Carrom
