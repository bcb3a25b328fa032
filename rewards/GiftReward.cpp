/*
 * Runs the gifts popup, in which the first row is free and the others are paid for by watching a
 * video. Show keeps a copy of the gift list and SetData fills the rows from it, starting a
 * countdown for each waiting gift and one routine that unlocks a video gift once a video is ready.
 * A press goes through OnCoinCollect to AddCoin, directly or after the video. A successful answer
 * brings a new list, and SetData runs again on that.
 */
#include "rewards/GiftReward.h"

#include <cstdio>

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
#include "shell/HomeController.h"
#include "shell/HomeUi.h"

namespace Carrom {

using engine::Color;
using engine::Vec2;

GiftReward& GiftReward::Build(engine::Application& app, engine::GameObject& popups,
                              HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(popups, "GiftReward");
    GiftReward& gift = root.AddComponent<GiftReward>();
    gift.homeController = &controller;
    HomeUi::Dimmer(root, "GiftDimmer");
    engine::GameObject& panel = HomeUi::Panel(app, root, "GiftPanel", {0, 0}, {1000, 1300}).gameObject();
    HomeUi::Label(panel, "GiftTitle", "Gifts", {0.5f, 0}, {0, 50}, {900, 90}, 64, HomeUi::kGold);
    static constexpr const char* kNames[kGifts] = {"Free gift", "Video gift 1", "Video gift 2",
                                                   "Video gift 3"};
    for (int i = 0; i < kGifts; ++i) {
        GiftRow& row = gift.rows[static_cast<size_t>(i)];
        // Rows are 220 high and 250 apart, which leaves 30 between them: row 2 is centred at -360
        // + 500 = 140.
        const Vec2 at{0, -360.0f + 250.0f * i};
        row.image = &HomeUi::Rect(panel, "Gift" + std::to_string(i), Color::Rgb(0x4a, 0x3a, 0x2c),
                                  {0.5f, 0.5f}, at, {900, 220});
        row.root = &row.image->gameObject();
        HomeUi::Label(*row.root, "GiftName", kNames[i], {0, 0}, {30, 20}, {420, 70}, 44);
        HomeUi::Icon(app, *row.root, "GiftCoin", "Icons/Coin", {0, 1}, {30, -30}, {70, 70}, HomeUi::kGold);
        row.coinText =
            &HomeUi::Label(*row.root, "GiftCoins", "", {0, 1}, {120, -30}, {300, 70}, 44, HomeUi::kGold);
        row.collectButton =
            &HomeUi::Button(app, *row.root, "GiftCollect" + std::to_string(i), i == 0 ? "Collect" : "Watch",
                            {1, 0.5f}, {-30, 0}, {280, 110}, 44);
        row.collectButton->onClick.AddListener([g = &gift, i] { g->OnCoinCollect(i); });
        // Takes the same place as the collect button, so the two must not show together; SetData
        // shows the timer only while the gift is waiting and the button only when it is available.
        row.timerText = &HomeUi::Label(*row.root, "GiftTimer" + std::to_string(i), "", {1, 0.5f}, {-30, 0},
                                       {420, 70}, 36);
        row.coinPosition = Vec2{540, 960} + at;
    }
    HomeUi::Button(app, panel, "GiftCloseButton", "X", {1, 0}, {-20, 20}, {100, 100})
        .onClick.AddListener([g = &gift] { g->Dismiss(); });
    root.SetActive(false);
    return gift;
}

// The time must have passed: a gift whose rewardTime equals nowMs is still waiting.
bool GiftReward::IsRewardAvaliable(const RewardData& gift, std::int64_t nowMs) {
    return gift.rewardTime < nowMs;
}

// Video gifts are taken in list order, so only the first available one can be clicked. If gift 1
// is waiting while 2 and 3 are available, 2 gives true and 3 gives false. Index 0 is refused
// because the free gift needs no video.
bool GiftReward::VideoGiftClickable(const std::vector<RewardData>& gifts, size_t index, std::int64_t nowMs) {
    if (index < 1 || index >= gifts.size() || index >= kGifts) return false;
    if (!IsRewardAvaliable(gifts[index], nowMs)) return false;
    for (size_t earlier = 1; earlier < index; ++earlier)
        if (IsRewardAvaliable(gifts[earlier], nowMs)) return false;
    return true;
}

// 3725 seconds gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, "Collect In 01:02:05". Hours do
// not wrap into days: 90000 seconds reads 25:00:00.
std::string GiftReward::CountDownText(std::int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "Collect In %02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

bool GiftReward::IsShown() const {
    return gameObject().activeSelf();
}

void GiftReward::Show(const std::vector<RewardData>& gifts) {
    rewardDatas = gifts;
    gameObject().SetActive(true);
    SetData();
    if (homeController && homeController->header) homeController->header->SetData();
}

void GiftReward::Dismiss() {
    StopCountDowns();
    gameObject().SetActive(false);
}

void GiftReward::StopCountDowns() {
    for (auto& handle : countDowns_) {
        if (handle) StopCoroutine(handle);
        handle = {};
    }
    if (videoGifts_) StopCoroutine(videoGifts_);
    videoGifts_ = {};
}

void GiftReward::SetData() {
    // The routines of an earlier fill must end first, or an old countdown would go on writing into
    // a row that now shows another gift.
    StopCountDowns();
    const std::int64_t now = DateUtility::CurrntMilliSecond(app());
    for (size_t i = 0; i < kGifts; ++i) {
        GiftRow& row = rows[i];
        // What the server sent is shown; a short list leaves the other rows out.
        row.root->SetActive(i < rewardDatas.size());
        if (i >= rewardDatas.size()) continue;
        const RewardData& gift = rewardDatas[i];
        row.coinText->text = std::to_string(gift.rewardCoin);
        const bool available = IsRewardAvaliable(gift, now);
        // A video gift's button is there only while videos are on.
        row.collectButton->gameObject().SetActive(available && (i == 0 || RewardedVideoOf(app())));
        row.timerText->gameObject().SetActive(!available);
        // Video rows start locked and dimmed even when available; VideoGifts sets both again for
        // them once a video is ready.
        row.collectButton->interactable = i == 0;
        row.image->color = row.image->color.WithAlpha(available && i == 0 ? 1.0f : 0.55f);
        if (!available) countDowns_[i] = StartCoroutine(CountDown(i, gift.rewardTime));
    }
    videoGifts_ = StartCoroutine(VideoGifts());
}

// Checks about once a second and gives up after kVideoWaitSeconds, leaving the video rows locked
// until the next SetData.
engine::Routine GiftReward::VideoGifts() {
    const double began = app().time().realtimeSinceStartup;
    for (;;) {
        RewardedVideo* video = RewardedVideoOf(app());
        if (!video) co_return;  // videos are off: the video gifts stay unclickable
        if (video->IsReady()) break;
        if (app().time().realtimeSinceStartup - began >= kVideoWaitSeconds) co_return;
        co_await engine::WaitForSecondsRealtime{1};
    }
    // Read again here, since the wait may have lasted many seconds after SetData took its own
    // time.
    const std::int64_t now = DateUtility::CurrntMilliSecond(app());
    for (size_t i = 1; i < kGifts && i < rewardDatas.size(); ++i) {
        const bool clickable = VideoGiftClickable(rewardDatas, i, now);
        rows[i].collectButton->interactable = clickable;
        rows[i].image->color = rows[i].image->color.WithAlpha(clickable ? 1.0f : 0.55f);
    }
    videoGifts_ = {};
}

engine::Routine GiftReward::CountDown(size_t index, std::int64_t rewardTime) {
    for (;;) {
        // Both times are cut to whole seconds before subtracting: 65900 and 3100 ms give 65 - 3 =
        // 62, shown as 00:01:02. Reading the clock on each pass keeps uneven waits from adding up.
        const std::int64_t left = rewardTime / 1000 - DateUtility::CurrntMilliSecond(app()) / 1000;
        if (left <= 0) break;
        rows[index].timerText->text = CountDownText(left);
        co_await engine::WaitForSeconds{1};
    }
    countDowns_[index] = {};
}

void GiftReward::OnCoinCollect(int id) {
    ServerSession* session = ServerSession::Instance(app());
    if (!session) return;
    if (!Utility::IsNetworkAvaliable(app())) {
        session->ShowAlert(std::string(kNoNetwork), "OK", "", [](AlertDialog&) {});
        return;
    }
    if (id < 0 || static_cast<size_t>(id) >= rewardDatas.size() || id >= kGifts) return;
    // A copy, because the video's callback runs later and an answer to a claim may have replaced
    // rewardDatas by then. The claim must carry the gift that was pressed.
    const RewardData gift = rewardDatas[static_cast<size_t>(id)];
    rewardCoinTransform = rows[static_cast<size_t>(id)].coinPosition;
    if (id == 0) return AddCoin(gift);
    RewardedVideo* video = RewardedVideoOf(app());
    if (!video) return;
    PreferenceManager::Of(app()).RewardVideoShowOn(gift.rewardType);
    video->Show([this, gift](bool watched) {
        RewardedVideo* shown = RewardedVideoOf(app());
        if (watched) AddCoin(gift, shown ? shown->TakeViewTicket() : std::string());
    });
}

void GiftReward::AddCoin(const RewardData& rewardData, std::string viewTicket) {
    RewardClaims* claims = RewardClaims::Of(app());
    if (!claims) return;
    RewardClaim claim;
    claim.coin = rewardData.rewardCoin;
    claim.source = "GIFT";
    claim.subType = rewardData.rewardType;
    claim.claimKey = rewardData.claimKey;
    claim.viewTicket = std::move(viewTicket);
    const bool sent = claims->Claim(claim, [this](const ServerAnswer<AllCoinRewards>& answer) {
        if (!answer.IsOk()) {
            Dismiss();
            return;
        }
        // The list in the answer replaces the old one before SetData, so the rows, countdowns and
        // claim keys all come from the new state. The popup stays open for the other gifts, while
        // a failed answer closes it.
        rewardDatas = answer.record.giftRewardData;
        SetData();
        if (homeController && homeController->header) homeController->header->SetData();
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::CoinCollection);
        if (CoinAnimation* coins = CoinAnimation::Of(app())) coins->Collect(10, "DAILY", rewardCoinTransform);
    });
    if (!sent)
        if (auto* native = app().Find<quorvane::NativeUtility>())
            native->ShowToast("Please wait, a reward is being collected.");
}

}  // namespace Carrom
