/*
 * Runs the daily reward popup, from the check that a claim is due to the coins flying off today's
 * cell. Show decides whether to open and may first wait for a video; Open makes the popup visible
 * and has the cells filled from the session's calendar, which also sets coins. Both buttons end in
 * AddCoin, with coins or with twice that after a watched video, and a claim that was sent closes
 * the popup once answered. isDailyRewardCollected and opening_ hold off a second claim and a
 * second wait.
 */
#include "rewards/DailyReward.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
#include "shell/HomeController.h"
#include "shell/HomeUi.h"

namespace Carrom {

using engine::Color;
using engine::Vec2;

namespace {
constexpr Color kActive = Color::Rgb(0x3f, 0xa3, 0x3c);
constexpr Color kInactive = Color::Rgb(0x4a, 0x3a, 0x2c);
}  // namespace

DailyReward& DailyReward::Build(engine::Application& app, engine::GameObject& popups,
                                HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(popups, "DailyReward");
    DailyReward& daily = root.AddComponent<DailyReward>();
    daily.homeController = &controller;
    HomeUi::Dimmer(root, "DailyDimmer");
    engine::GameObject& panel = HomeUi::Panel(app, root, "DailyPanel", {0, 0}, {1000, 1240}).gameObject();
    HomeUi::Label(panel, "DailyTitle", "Daily Bonus", {0.5f, 0}, {0, 50}, {900, 90}, 64, HomeUi::kGold);
    // Days 1 to 6 in two rows of three, day 7 wide under them. Positions from the panel's centre.
    for (int i = 0; i < kDays; ++i) {
        const bool big = i == kDays - 1;
        const Vec2 size = big ? Vec2{900, 240} : Vec2{290, 300};
        // Columns are 300 apart and rows 320, with y growing downwards. Day 5 is i = 4, so column
        // 4 % 3 = 1 and row 4 / 3 = 1, which puts it at {0, -10}.
        const Vec2 at = big ? Vec2{0, 260} : Vec2{-300.0f + 300.0f * (i % 3), -330.0f + 320.0f * (i / 3)};
        DayCell& cell = daily.cells[static_cast<size_t>(i)];
        cell.background =
            &HomeUi::Rect(panel, "DailyDay" + std::to_string(i + 1), kInactive, {0.5f, 0.5f}, at, size);
        cell.root = &cell.background->gameObject();
        engine::GameObject& c = *cell.root;
        cell.day = &HomeUi::Label(c, "Day", "", {0.5f, 0}, {0, 14}, {size.x - 20, 56}, 40);
        cell.coinIcon =
            &HomeUi::Icon(app, c, "Coin", "Icons/Coin", {0.5f, 0.5f}, {-50, -20}, {80, 80}, HomeUi::kGold);
        cell.coins = &HomeUi::Label(c, "Coins", "", {0.5f, 0.5f}, {40, -20}, {140, 60}, 44, HomeUi::kGold);
        cell.message = &HomeUi::Label(c, "Message", "", {0.5f, 1}, {0, -66}, {size.x - 16, 44}, 26);
        cell.claimed = &HomeUi::Label(c, "Claimed", "Claimed", {0.5f, 1}, {0, -16}, {size.x - 20, 50}, 36,
                                      HomeUi::kGold);
        // Adding the canvas centre turns the panel offset into a canvas point: day 5 at {0, -10}
        // becomes {540, 950}. Moving the panel off centre would need the same shift here.
        cell.coinPosition = Vec2{540, 960} + at;
    }
    daily.claimButton =
        &HomeUi::Button(app, panel, "DailyClaimButton", "Claim", {0.5f, 0.5f}, {0, 500}, {360, 120});
    daily.claimButton->onClick.AddListener([d = &daily] { d->CollectRewards(); });
    daily.doubleUpButton = &HomeUi::Button(app, panel, "DailyDoubleButton", "Double (Video)", {0.5f, 0.5f},
                                           {150, 500}, {360, 120}, 40);
    daily.doubleUpButton->onClick.AddListener([d = &daily] { d->ClickOnDoubleUp(); });
    HomeUi::Button(app, panel, "DailyCloseButton", "X", {1, 0}, {-20, 20}, {100, 100})
        .onClick.AddListener([d = &daily] { d->Dismiss(); });
    root.SetActive(false);
    return daily;
}

bool DailyReward::IsShown() const {
    return gameObject().activeSelf();
}

void DailyReward::Show() {
    ServerSession* session = ServerSession::Instance(app());
    if (!session || session->DailyRewards.rewards.empty()) return;
    if (!(session->DailyRewards.rewardTime < DateUtility::CurrntMilliSecond(app()))) return;
    // opening_ holds the waiting routine while the popup is still hidden, so IsShown alone would
    // let a second call start another wait.
    if (IsShown() || opening_) return;
    // The wait runs on the home controller: this popup's own object is hidden until it opens.
    if (RewardedVideoOf(app()) && homeController)
        opening_ = homeController->StartCoroutine(OpenWhenVideoReady());
    else
        Open();
}

// Looks about once a second until a video is ready, videos are off or kVideoWaitSeconds of real
// time have gone by, and opens the popup in each case. The video object is fetched afresh on each
// pass, so one that goes away during a wait ends the loop instead of being used.
engine::Routine DailyReward::OpenWhenVideoReady() {
    const double began = app().time().realtimeSinceStartup;
    while (app().time().realtimeSinceStartup - began < kVideoWaitSeconds) {
        RewardedVideo* video = RewardedVideoOf(app());
        if (!video || video->IsReady()) break;
        co_await engine::WaitForSecondsRealtime{1};
    }
    opening_ = {};
    Open();
}

void DailyReward::Open() {
    gameObject().SetActive(true);
    GetDailyRewards();
}

void DailyReward::GetDailyRewards() {
    auto* prefs = app().Find<PreferenceManager>();
    ServerSession* session = ServerSession::Instance(app());
    if (!Utility::IsNetworkAvaliable(app()) || !prefs || prefs->UserId() <= 0 || isDailyRewardCollected ||
        !session) {
        if (auto* native = app().Find<quorvane::NativeUtility>()) native->ShowToast(kNoInternet);
        return;
    }
    if (homeController && homeController->header) homeController->header->SetData();
    const DailyRewardData& data = session->DailyRewards;
    // Zeroed first, so a calendar without a cell for today cannot keep the amount of an earlier
    // fill.
    coins = 0;
    for (int i = 0; i < kDays; ++i) {
        DayCell& cell = cells[static_cast<size_t>(i)];
        // What the calendar has is shown; a short one leaves the other cells out.
        const bool present = static_cast<size_t>(i) < data.rewards.size();
        cell.root->SetActive(present);
        if (!present) continue;
        const DailyRewardsData& entry = data.rewards[static_cast<size_t>(i)];
        cell.day->text = HomeUi::PlainName(entry.day, 16);
        cell.message->text = HomeUi::PlainName(entry.message, 22);
        cell.coins->text = std::to_string(entry.coin);
        cell.claimed->gameObject().SetActive(false);
        // data.id counts from 1 and i from 0. With id 3, cell 2 is lit and gives coins, cells 0
        // and 1 are marked claimed and the later ones stay plain. With id 9 no cell matches, so
        // coins stays 0.
        if (i + 1 == data.id) {
            cell.background->color = kActive;
            coins = entry.coin;
            coinOrigin = cell.coinPosition;
        } else {
            cell.background->color = kInactive;
            if (i < data.id) cell.claimed->gameObject().SetActive(true);
        }
    }
    claimButton->interactable = coins > 0;
    // Readiness is read once per fill: a video that loads later does not bring the Double button
    // up until the cells are filled again.
    const bool video = coins > 0 && RewardedVideoOf(app()) && RewardedVideoOf(app())->IsReady();
    doubleUpButton->gameObject().SetActive(video);
    HomeUi::Place(claimButton->gameObject(), {0.5f, 0.5f}, {video ? -150.0f : 0.0f, 500}, {360, 120});
}

void DailyReward::CollectRewards() {
    if (coins <= 0) return;
    claimButton->interactable = false;
    AddCoin(coins);
}

void DailyReward::ClickOnDoubleUp() {
    RewardedVideo* video = RewardedVideoOf(app());
    if (!video || coins <= 0) return;
    PreferenceManager::Of(app()).RewardVideoShowOn("DAILY");
    // Fixed before the video starts and captured by value, so 50 coins claim 100 even if coins
    // changes while it plays.
    const int doubled = coins * 2;
    video->Show([this, doubled](bool watched) {
        RewardedVideo* shown = RewardedVideoOf(app());
        if (watched) AddCoin(doubled, shown ? shown->TakeViewTicket() : std::string());
    });
}

void DailyReward::AddCoin(int amount, std::string viewTicket) {
    ServerSession* session = ServerSession::Instance(app());
    RewardClaims* claims = RewardClaims::Of(app());
    if (!session || !claims || isDailyRewardCollected) return;
    RewardClaim claim;
    claim.coin = amount;
    claim.source = "DAILY";
    claim.dayId = std::to_string(session->DailyRewards.id);
    claim.claimKey = session->DailyRewards.claimKey;
    claim.viewTicket = std::move(viewTicket);
    // Set before the claim goes out, so that a press on the other button, or a video ending
    // meanwhile, is turned away by the check above. Only a claim that was not sent puts it back.
    isDailyRewardCollected = true;
    const bool sent = claims->Claim(claim, [this](const ServerAnswer<AllCoinRewards>& answer) {
        if (!answer.IsOk()) {
            Dismiss();
            return;
        }
        if (homeController && homeController->header) homeController->header->SetData();
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::CoinCollection);
        // Handed to the coin flight as its finishing step and called directly when there is no
        // CoinAnimation, so the popup does not depend on the animation to close.
        auto done = [this](bool) {
            claimButton->interactable = true;
            Dismiss();
        };
        if (CoinAnimation* coinsFly = CoinAnimation::Of(app()))
            coinsFly->Collect(10, "DAILY", coinOrigin, done);
        else
            done(true);
    });
    if (!sent) {
        engine::Log(engine::LogLevel::Warning, claim.claimKey.empty()
                                                   ? "daily claim not sent: the server named no claim"
                                                   : "daily claim not sent: another claim is out");
        // Another claim is still waiting for its answer: this one is not sent.
        isDailyRewardCollected = false;
        claimButton->interactable = true;
        if (auto* native = app().Find<quorvane::NativeUtility>())
            native->ShowToast("Please wait, a reward is being collected.");
    }
}

// Also cancels a pending opening. The wait belongs to the home controller, so it has to be stopped
// there; hiding this object would leave it running and the popup would still open later.
void DailyReward::Dismiss() {
    if (opening_ && homeController) homeController->StopCoroutine(opening_);
    opening_ = {};
    gameObject().SetActive(false);
}

}  // namespace Carrom
