/*
 * Drives the prize wheel from the home page's count-down to the paid coins. ActivatedSpinner
 * enables the home button or starts its timer, Show opens the wheel, and TapToSpin has the whole
 * path worked out from the server's spinStart before Spin plays it back. Spin ends in
 * CollectSpinnerRewards; a paid claim leads to OfferAnotherSpin, and a watched video goes back to
 * TapToSpin. The session's SpinRewards supply the values, key and due time at each step, and
 * isSpinning keeps the wheel open and blocks a second spin until the claim is made.
 */
#include "rewards/SpinnerReward.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rewards/RewardClaims.h"
#include "rewards/RewardedVideo.h"
#include "server/DateUtility.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/Utility.h"
#include "shell/AudioManager.h"
#include "shell/CoinAnimation.h"
#include "shell/Header.h"
#include "shell/Home.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"

namespace Carrom {

using engine::Color;
using engine::Vec2;
namespace W = SpinnerWheel;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Color kSegmentA = Color::Rgb(0x8a, 0x2c, 0x2c);
constexpr Color kSegmentB = Color::Rgb(0x2c, 0x4a, 0x8a);
constexpr Color kHighlight = Color::Rgb(0xe8, 0xb8, 0x5a);

// The angle (degrees, counter-clockwise from the right) at which segment f's middle is drawn on the
// wheel: it comes under the pointer, at the top, when the wheel rests on f's upper border.
double SegmentMiddle(int f) {
    // Draw adds the wheel's angle to this. At an angle of kStartAngle + kOnePartAngle * (f + 1)
    // the sum is exactly 90, which is the top.
    return 90.0 - W::kStartAngle - W::kOnePartAngle * (f + 1);
}

// "{0:00}:{1:00}:{2:00}" of a number of seconds; hours are not limited to two digits.
std::string Clock(std::int64_t seconds) {
    char text[32];
    // 3725 seconds give "01:02:05", and 360000 give "100:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

SpinnerReward& SpinnerReward::Build(engine::Application& app, engine::GameObject& popups,
                                    HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(popups, "SpinnerReward");
    SpinnerReward& spinner = root.AddComponent<SpinnerReward>();
    spinner.homeController = &controller;
    HomeUi::Dimmer(root, "SpinDimmer");
    HomeUi::Label(root, "SpinTitle", "Spin & Win", {0.5f, 0}, {0, 300}, {900, 100}, 72, HomeUi::kGold);
    spinner.wheel = &HomeUi::Rect(root, "Wheel", HomeUi::kWood, {0, 0}, kWheelCentre,
                                  {2 * kWheelRadius + 80, 2 * kWheelRadius + 80})
                         .gameObject();
    // Place takes the top left corner, so half the side, kWheelRadius + 40, is taken off the
    // centre.
    HomeUi::Place(*spinner.wheel, {0, 0}, kWheelCentre - Vec2{kWheelRadius + 40, kWheelRadius + 40},
                  {2 * kWheelRadius + 80, 2 * kWheelRadius + 80});
    // The segments are children of the page, not of the wheel: the wheel's object never turns, and
    // Draw moves each segment round it. A label is a child of its segment and travels with it.
    for (int f = 0; f < W::kSection; ++f) {
        spinner.segments[f] = &HomeUi::Rect(root, "Segment" + std::to_string(f),
                                            f % 2 ? kSegmentB : kSegmentA, {0, 0}, {0, 0}, {120, 84});
        spinner.labels[f] = &HomeUi::Label(spinner.segments[f]->gameObject(), "Value", "", {0.5f, 0.5f},
                                           {0, 0}, {120, 84}, 40);
    }
    // The box is 100 wide and starts 50 left of the centre. It reaches from 150 to 60 above the
    // rim's radius, which leaves 20 free over the wheel's background, whose edge is at 40.
    HomeUi::Label(root, "SpinPointer", "V", {0, 0}, kWheelCentre - Vec2{50, kWheelRadius + 150}, {100, 90},
                  80, HomeUi::kGold);
    spinner.spinButton =
        &HomeUi::Button(app, root, "SpinButton", "Spin", {0.5f, 0}, {0, 1330}, {400, 130}, 56);
    spinner.spinButton->onClick.AddListener([s = &spinner] { s->TapToSpin(); });
    spinner.timmerText = &HomeUi::Label(root, "SpinTimerText", "", {0.5f, 0}, {0, 1480}, {800, 80}, 48);
    spinner.closeButton = &HomeUi::Button(app, root, "SpinCloseButton", "X", {1, 0}, {-40, 300}, {110, 110});
    spinner.closeButton->onClick.AddListener([s = &spinner] { s->Dismiss(); });
    spinner.videoOffer = &HomeUi::Panel(app, root, "SpinVideoOffer", {0, 300}, {900, 500}).gameObject();
    spinner.videoOfferText =
        &HomeUi::Label(*spinner.videoOffer, "SpinVideoText", "", {0.5f, 0}, {0, 60}, {820, 80}, 44);
    HomeUi::Button(app, *spinner.videoOffer, "SpinAgainButton", "Spin again (Video)", {0.5f, 1}, {-200, -60},
                   {380, 120}, 40)
        .onClick.AddListener([s = &spinner] { s->SpinViaReward(); });
    HomeUi::Button(app, *spinner.videoOffer, "SpinOfferClose", "No thanks", {0.5f, 1}, {200, -60}, {340, 120},
                   40)
        .onClick.AddListener([s = &spinner] { s->DismissRewardAdsPopup(); });
    spinner.videoOffer->SetActive(false);
    // The segments were all created at 0, 0; this puts them on the circle.
    spinner.Draw();
    root.SetActive(false);
    return spinner;
}

bool SpinnerReward::IsShown() const {
    return gameObject().activeSelf();
}

// Sets the home page's spin button from the given data. It may be called again at any time, as a
// count-down still running is replaced by the new one.
void SpinnerReward::ActivatedSpinner(const SpinRewardData& data) {
    Home* home = homeController ? homeController->home : nullptr;
    if (!home) return;
    // The count-down runs on the home controller: the wheel's own object is hidden while it counts.
    if (countDown_) homeController->StopCoroutine(countDown_);
    countDown_ = {};
    // Times are in milliseconds and the test is strict: a spin due exactly now still counts as
    // waiting, as in CountDown and Show.
    if (data.rewardTime < DateUtility::CurrntMilliSecond(app())) {
        home->spinnerText->text = "";
        home->spinButton->interactable = true;
        return;
    }
    home->spinButton->interactable = false;
    countDown_ = homeController->StartCoroutine(CountDown(data.rewardTime));
}

engine::Routine SpinnerReward::CountDown(std::int64_t rewardTime) {
    // Until the spin is due (its time earlier than now), which can be up to a second after the
    // whole seconds have run out.
    while (!(rewardTime < DateUtility::CurrntMilliSecond(app()))) {
        // Each time is cut to whole seconds before subtracting. Due at 10500, the text shows 1
        // second at 9900 and 0 at 10200, and the loop ends from 10501. The clock may have moved on
        // since the loop's test, so max keeps the text from going below zero.
        const std::int64_t left = rewardTime / 1000 - DateUtility::CurrntMilliSecond(app()) / 1000;
        Home* home = homeController ? homeController->home : nullptr;
        if (!home) co_return;
        home->spinnerText->text = Clock(std::max<std::int64_t>(left, 0));
        co_await engine::WaitForSeconds{1};
    }
    // Cleared first, or ActivatedSpinner would try to stop the very routine that is calling it. It
    // is given the session's present data, so a later due time stored meanwhile starts a new
    // count-down.
    countDown_ = {};
    if (ServerSession* session = ServerSession::Instance(app())) ActivatedSpinner(session->SpinRewards);
}

void SpinnerReward::Show() {
    auto* prefs = app().Find<PreferenceManager>();
    ServerSession* session = ServerSession::Instance(app());
    // The wheel opens only for a player with a user id and a session to spin against.
    if (!prefs || prefs->UserId() <= 0 || !session) return;
    gameObject().SetActive(true);
    angle = W::kStartAngle;
    // -1 matches no segment, so Draw highlights none.
    winningSegment = -1;
    // Segments beyond the server's list get an empty label.
    const auto& values = session->SpinRewards.rewards;
    for (int f = 0; f < W::kSection; ++f)
        labels[f]->text = static_cast<size_t>(f) < values.size() ? std::to_string(values[f]) : "";
    Draw();
    const bool due = session->SpinRewards.rewardTime < DateUtility::CurrntMilliSecond(app());
    spinButton->interactable = due && !values.empty();
    closeButton->interactable = true;
    timmerText->text = due ? "" : "Next free spin soon";
    videoOffer->SetActive(false);
    // Each opening of the wheel allows three video spins.
    RemaingSpinRewardCount = 3;
}

void SpinnerReward::Dismiss() {
    if (isSpinning) return;  // the wheel finishes and claims first
    videoOffer->SetActive(false);
    gameObject().SetActive(false);
}

void SpinnerReward::Draw() {
    for (int f = 0; f < W::kSection; ++f) {
        // Screen y grows downwards, hence the minus before the sine: at 90 degrees the offset is
        // (0, -kWheelRadius), straight above the centre.
        const double a = (SegmentMiddle(f) + angle) * kPi / 180.0;
        const Vec2 at = kWheelCentre + Vec2{static_cast<float>(std::cos(a) * kWheelRadius),
                                            static_cast<float>(-std::sin(a) * kWheelRadius)};
        // Half of the 120 by 84 box is taken off, so that its middle lies on the circle.
        HomeUi::Place(segments[f]->gameObject(), {0, 0}, at - Vec2{60, 42}, {120, 84});
        segments[f]->color = f == winningSegment ? kHighlight : (f % 2 ? kSegmentB : kSegmentA);
    }
}

int SpinnerReward::SegmentUnderPointer() const {
    // The segment whose middle is drawn closest to the top.
    int best = 0;
    double bestDistance = 1e9;
    for (int f = 0; f < W::kSection; ++f) {
        // The half turn added before wrapping and taken off after it gives the shorter way round:
        // a difference of 350 becomes 530, wraps to 170, and ends as -10, a distance of 10. On a
        // tie the lower index stays.
        const double d = std::abs(W::Normalized(SegmentMiddle(f) + angle - 90.0 + 180.0) - 180.0);
        if (d < bestDistance) bestDistance = d, best = f;
    }
    return best;
}

void SpinnerReward::TapToSpin() {
    if (isSpinning) return;
    ServerSession* session = ServerSession::Instance(app());
    if (!session) return;
    if (!Utility::IsNetworkAvaliable(app())) {
        session->ShowAlert(std::string(kNoNetwork), "OK", "", [](AlertDialog&) {});
        return;
    }
    const SpinRewardData& data = session->SpinRewards;
    // RewardClaims refuses a claim without a key, so this is checked before the wheel turns and
    // not after.
    if (data.rewards.empty() || data.claimKey.empty() || data.spinStart < 0) return;
    videoOffer->SetActive(false);
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::Spinner);
    // Nothing in Spin turns this button on again; Show does, when a spin is due. A video spin
    // calls TapToSpin directly and does not need it.
    spinButton->interactable = false;
    closeButton->interactable = false;
    isSpinning = true;
    winningSegment = -1;
    // The server may send more values than there are segments; the count is capped at kSection.
    const int valued = static_cast<int>(std::min<size_t>(data.rewards.size(), W::kSection));
    // The path, winning segment included, is fixed here before the first frame. The same spinStart
    // later travels with the claim.
    StartCoroutine(Spin(W::Spin(static_cast<std::uint32_t>(data.spinStart), W::kStartAngle, valued)));
}

engine::Routine SpinnerReward::Spin(W::SpinPath path) {
    // The steps the real time since the start covers: the same spin at any frame rate.
    double elapsed = 0;
    size_t shown = 0;
    // Ends once the last step has been drawn; a path of one step or none goes straight to the rest
    // position.
    while (shown + 1 < path.angles.size()) {
        co_await engine::WaitForNextFrame{};
        elapsed += app().time().unscaledDeltaTime;
        // Time worth 2.5 steps gives index 2. After a slow frame steps are skipped, and min stops
        // the index at the last one.
        shown = std::min(path.angles.size() - 1, static_cast<size_t>(elapsed / W::kStepSeconds));
        angle = path.angles[shown];
        Draw();
    }
    angle = path.snapAngle;
    winningSegment = path.segment;
    Draw();
    // The highlighted winner stays in view for this pause. isSpinning is still set, so the wheel
    // cannot be closed before the claim.
    co_await engine::WaitForSecondsRealtime{kClaimDelaySeconds};
    isSpinning = false;
    const ServerSession* session = ServerSession::Instance(app());
    // The list is a copy that the reference keeps alive. Without a session it is empty, and the
    // check below then ends the spin without a claim.
    const auto& values = session ? session->SpinRewards.rewards : std::vector<int>{};
    closeButton->interactable = true;
    // The segment can lie past the values the session holds by now, and a negative one becomes
    // huge as size_t; either way there is no amount to claim.
    if (static_cast<size_t>(path.segment) >= values.size()) {
        if (auto* native = app().Find<quorvane::NativeUtility>()) native->ShowToast(kNotPayable);
        co_return;
    }
    SpinRewardAmount = values[static_cast<size_t>(path.segment)];
    CollectSpinnerRewards(SpinRewardAmount);
}

void SpinnerReward::CollectSpinnerRewards(int value) {
    ServerSession* session = ServerSession::Instance(app());
    RewardClaims* claims = RewardClaims::Of(app());
    if (!session || !claims) return;
    RewardClaim claim;
    claim.coin = value;
    claim.source = "SPIN";
    // Key and start are read from the session now, not saved when the spin began.
    claim.claimKey = session->SpinRewards.claimKey;
    claim.spinStart = session->SpinRewards.spinStart;
    // Taking the ticket empties the member, so one view goes with one claim; a free spin sends an
    // empty ticket.
    claim.viewTicket = std::exchange(viewTicket_, {});
    timmerText->text = "Collecting...";
    const bool sent = claims->Claim(claim, [this](const ServerAnswer<AllCoinRewards>& answer) {
        timmerText->text = "";
        ServerSession* s = ServerSession::Instance(app());
        // isSpinning was cleared before the claim was made, so Dismiss does close the wheel here.
        // A claim left without an answer stays stored in RewardClaims and is retried from the home
        // page.
        if (!answer.IsOk() || !s) {
            Dismiss();
            return;
        }
        ActivatedSpinner(s->SpinRewards);
        if (homeController && homeController->header) homeController->header->SetData();
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::CoinCollection);
        // The next offer waits until the coins have landed; without the animation it comes at
        // once.
        if (CoinAnimation* coins = CoinAnimation::Of(app()))
            coins->Collect(10, "DAILY", kWheelCentre, [this](bool) { OfferAnotherSpin(); });
        else
            OfferAnotherSpin();
    });
    // Claim returned false, so its callback will not run and the "Collecting..." text has to be
    // removed here.
    if (!sent) {
        timmerText->text = "";
        if (auto* native = app().Find<quorvane::NativeUtility>())
            native->ShowToast("Please wait, a reward is being collected.");
    }
}

void SpinnerReward::OfferAnotherSpin() {
    RewardedVideo* video = RewardedVideoOf(app());
    // Needs a ready video and a spin left; otherwise the page shows when the next free spin is
    // due.
    if (video && video->IsReady() && RemaingSpinRewardCount > 0) {
        videoOfferText->text = "You won " + std::to_string(SpinRewardAmount) +
                               "! Spins left: " + std::to_string(RemaingSpinRewardCount);
        videoOffer->SetActive(true);
    } else {
        videoOffer->SetActive(false);
        const ServerSession* session = ServerSession::Instance(app());
        if (session)
            timmerText->text =
                "Next free spin " + DateUtility::UpateTimerValue(DateUtility::CurrntMilliSecond(app()),
                                                                 session->SpinRewards.rewardTime);
    }
    // Reset only after the offer's text has used the amount.
    SpinRewardAmount = 0;
}

void SpinnerReward::SpinViaReward() {
    RewardedVideo* video = RewardedVideoOf(app());
    if (!video || !video->IsReady() || RemaingSpinRewardCount <= 0) return;
    // Counted before the video starts, so a view broken off early uses up a spin as well.
    --RemaingSpinRewardCount;
    PreferenceManager::Of(app()).RewardVideoShowOn("SPIN");
    video->Show([this](bool watched) {
        RewardedVideo* shown = RewardedVideoOf(app());
        if (!watched) return;
        // The spin's claim carries the view that paid for it.
        viewTicket_ = shown ? shown->TakeViewTicket() : std::string();
        // The ticket has to be stored before this call, as the claim at the end of the spin picks
        // it up.
        TapToSpin();
    });
}

// Turns down the video only; the wheel stays open until it is closed itself.
void SpinnerReward::DismissRewardAdsPopup() {
    videoOffer->SetActive(false);
}

}  // namespace Carrom
