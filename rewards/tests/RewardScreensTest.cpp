// The rewards and the striker store on a headless home scene against the real game server on a
// loopback port, with the server's clock in the test's hands: the daily calendar over the days, the
// spinner, the gifts, the store, the promotional offer, and claims that are paid once whatever the
// device repeats or loses.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "account/tests/HomeDevice.h"
#include "engine/core/GameObject.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "rewards/DailyReward.h"
#include "rewards/GiftReward.h"
#include "rewards/PromotionalRewards.h"
#include "rewards/RewardClaims.h"
#include "rewards/RewardScreens.h"
#include "rewards/RewardedVideo.h"
#include "rewards/SpinnerReward.h"
#include "rewards/StrikerCell.h"
#include "rewards/StrikerStore.h"
#include "server/GameUtility.h"
#include "server/NativeUtility.h"
#include "server/ServerSession.h"
#include "services/gameserver/GameServer.h"
#include "services/gameserver/HttpServer.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"

namespace Carrom::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 2024-03-04 10:00:00 UTC.
constexpr std::int64_t kStartMs = 1709546400000;

// Videos that are always ready and always watched to the end.
class WatchedVideos final : public RewardedVideo {
public:
    bool IsReady() override { return true; }
    // Calls `done` before it returns, so the caller's completion code runs inside its own Show
    // call. The count is raised first, so that code already sees this video counted.
    void Show(std::function<void(bool)> done) override {
        ++shown;
        done(true);
    }
    int shown = 0;
};

// An absent "Label" child gives an empty string, which makes a text comparison fail instead of
// dereferencing null.
std::string EquipLabel(const StrikerCell& cell) {
    const engine::GameObject* label = cell.equipButton->gameObject().Find("Label");
    return label ? label->GetComponent<engine::Text>()->text : "";
}

// Each test starts the server first, then the lossy front if it wants one, then its devices,
// because a device's base URL is built from the port or origin of what is already listening.
class RewardScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of each other's
        // server and device data.
        dir_ = fs::temp_directory_path() / ("carrom-rewards-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override {
        // The order matters: devices talk to the front or the server, the front's handler calls
        // into the server, and the server works in the directory that is deleted last.
        devices_.clear();
        front_.reset();
        server_.reset();
        fs::remove_all(dir_);
    }

    void StartServer(std::optional<GameServer::GameContent> content = std::nullopt) {
        GameServer::GameServerOptions options;
        // Port 0 lets the system pick a free port; Device reads the chosen one back through
        // Port().
        options.settings.listen = "127.0.0.1:0";
        options.settings.threads = 2;
        options.settings.handlerThreads = 4;
        // The stand-in videos carry no view tickets; the tickets' rule is tested with the house ads'
        // videos (ads/tests) and against the server (services/gameserver/tests).
        options.settings.videoTicketsRequired = false;
        options.dataDir = (dir_ / "server").string();
        // The server gets a pointer to the fixture's clock, so advancing `clock_` moves the
        // server's time while it runs. The clock has to outlive the server.
        options.clock = &clock_;
        options.content = std::move(content);
        options.maintenanceThread = false;
        options.log = [](const std::string&) {};
        std::string error;
        server_ = GameServer::GameServer::Open(std::move(options), error);
        // A failed ASSERT returns from this helper only; the calling test goes on to its next
        // statement.
        ASSERT_TRUE(server_) << error;
        ASSERT_TRUE(server_->Listen(error)) << error;
    }

    // A front to the same server that swallows the answer of the next "addCoin" once the server has
    // handled it: the claim is paid and the device never hears so.
    void StartLossyFront() {
        front_ =
            std::make_unique<engine::testing::TestHttpServer>([this](const engine::testing::TestRequest& r) {
                // The request goes to the server in-process and is handled completely before the
                // loss is decided. That is why a swallowed answer still leaves a paid claim in the
                // ledger.
                const auto reply = server_->Handle({r.method, r.target, r.contentType, r.body});
                engine::testing::TestResponse response;
                response.status = static_cast<int>(reply.status);
                response.body = reply.body;
                response.contentType = reply.contentType;
                // The action is tested first, so other requests leave the flag alone. The exchange
                // clears it in the same step, so one arming loses one answer and the repeated
                // claim gets through.
                if (r.target.find("action=addCoin") != std::string::npos && loseNextClaim_.exchange(false))
                    response.stallBody = true;
                return response;
            });
    }

    // The index picks the data directory: asking for the same index after `devices_` was cleared
    // brings back the same device with its saved data, as a restart does. `viaFront` needs
    // StartLossyFront to have run. The returned reference stays good while more devices are added,
    // because the vector holds pointers, and ends when the vector is cleared.
    HomeDevice& Device(int index, bool viaFront = false, std::shared_ptr<RewardedVideo> videos = nullptr) {
        HomeDeviceOptions o;
        o.serverBaseUrl = viaFront ? front_->Origin() + "/carrom/v1/"
                                   : "http://127.0.0.1:" + std::to_string(server_->Port()) + "/carrom/v1/";
        o.dataDir = dir_ / ("device" + std::to_string(index));
        // Bounds how long a device waits for an answer that the front has stalled.
        o.requestTimeoutSeconds = 3;
        devices_.push_back(std::make_unique<HomeDevice>(std::move(o)));
        HomeDevice& d = *devices_.back();
        if (videos) d.app.services().Register<RewardedVideo>(videos);
        InstallRewardScreens(d.app, d.app.Get<HomeScene>());
        return d;
    }

    // Signs a guest in and waits for the first sync's daily popup, which a new account always gets.
    // The welcome offer comes with it; it is claimed here, so it does not come back over the other
    // popups. Returns the balance after it, or 0 when something did not happen.
    static int SignIn(HomeDevice& d) {
        if (!d.SignInAsGuest() || !d.RunUntil([&] { return d.Shown("DailyPanel") && d.Shown("PromoPanel"); }))
            return 0;
        // Read before the click so that the payment shows as a change. The wait below asks for
        // both the closed popup and the new balance, since a balance taken between the two would
        // upset every later sum in the test.
        const int before = d.Prefs().CoinBalance();
        d.Click("PromoClaimButton");
        if (!d.RunUntil([&] { return !d.Shown("PromoPanel") && d.Prefs().CoinBalance() != before; }))
            return 0;
        return d.Prefs().CoinBalance();
    }
    // Closes the popup without claiming, so the day's coins stay out of the balance. The result of
    // the wait is ignored; a popup that stays open is not reported here.
    static void CloseDaily(HomeDevice& d) {
        d.Click("DailyCloseButton");
        d.RunUntil([&] { return !d.Shown("DailyPanel"); }, 10);
    }
    // The home scene again, as after a match: a fresh home page, a fresh sync.
    static void ReloadHome(HomeDevice& d) {
        // Builds a new scene, so component pointers found in the old one must be looked up again
        // afterwards.
        GameUtility::Instance(d.app)->LoadScene("Home", true, ViewId::HOME);
        // The old page may already be shown with no sync running and would meet the condition
        // below at once; these frames let the load begin first.
        d.app.RunFrames(2);
        d.RunUntil([&] { return d.Shown("HomePage") && !ServerSession::Instance(d.app)->IsSyncInProgress; },
                   600);
    }
    static const std::vector<std::string>& Toasts(HomeDevice& d) {
        return d.app.Get<quorvane::NativeUtility>().ToastsShown();
    }
    // Reads the server's own records for this player, bypassing the device, so a test can tell
    // what was paid from what the device believes. A failed read fails the test and yields no
    // rows.
    std::vector<GameServer::LedgerRow> Ledger(HomeDevice& d) {
        std::vector<GameServer::LedgerRow> rows;
        EXPECT_EQ(server_->Store().Read(
                      [&](GameServer::GameStoreReader& r) { rows = r.Ledger(d.Prefs().UserId()); }),
                  "");
        return rows;
    }
    static int RowsOf(const std::vector<GameServer::LedgerRow>& rows, const std::string& source) {
        int n = 0;
        for (const auto& row : rows) n += row.source == source ? 1 : 0;
        return n;
    }

    // Starting at 10:00 UTC, an advance of 24 hours lands at 10:00 on the next date, so it crosses
    // exactly one day change. It is declared before the server that points at it and is therefore
    // destroyed after it.
    GameServer::ManualServerClock clock_{kStartMs};
    fs::path dir_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::unique_ptr<engine::testing::TestHttpServer> front_;
    // Armed by the test and consumed in the front's request handler; atomic so that the two may
    // run on different threads.
    std::atomic<bool> loseNextClaim_{false};
    std::vector<std::unique_ptr<HomeDevice>> devices_;
};

TEST_F(RewardScreensTest, StoreBuysOnceForTwoQuickTapsEquipsAndSaysWhyAPurchaseIsRefused) {
    StartServer();
    HomeDevice& d = Device(0);
    const int start = SignIn(d);
    ASSERT_GT(start, 0);
    CloseDaily(d);
    d.Click("StoreTab");
    auto* store = static_cast<StrikerStore*>(HomeController::Of(d.app)->store);
    ASSERT_TRUE(d.RunUntil([&] { return store->CellOf("Wood") != nullptr; }));
    EXPECT_EQ(store->cells.size(), 21u);
    StrikerCell* wood = store->CellOf("Wood");
    // Copied out before the purchase, because the cell is looked up anew afterwards.
    const int price = wood->data.price;
    EXPECT_TRUE(wood->buyButton->gameObject().activeSelf());
    EXPECT_EQ(wood->coinAmountText->text, "500 Coins");
    // The starting striker can be equipped without having been bought.
    EXPECT_EQ(store->CellOf("Common")->equipButton->gameObject().activeSelf(), true);

    // Two taps in one frame: one purchase.
    d.driver->Click(wood->buyButton->gameObject());
    d.driver->Click(wood->buyButton->gameObject());
    // Ownership is part of the condition because the progress flag alone also drops after a
    // refused purchase.
    ASSERT_TRUE(
        d.RunUntil([&] { return !store->isPurchaseInProgress && store->CellOf("Wood")->data.isPurchase; }));
    EXPECT_EQ(d.Prefs().CoinBalance(), start - price);
    // The ledger row is the proof of a single purchase on the server; the balance above is only
    // the device's view of it.
    EXPECT_EQ(RowsOf(Ledger(d), "STRIKER"), 1);
    wood = store->CellOf("Wood");
    EXPECT_FALSE(wood->buyButton->gameObject().activeSelf());
    EXPECT_TRUE(wood->equipButton->gameObject().activeSelf());
    EXPECT_EQ(d.Prefs().strikerSelectedName(), "Common") << "bought is not equipped";

    StrikerCell* heart = store->CellOf("Heart");
    EXPECT_TRUE(heart->discountBadge->activeSelf());
    EXPECT_EQ(heart->discountText->text, "20%");
    // Shortened to thousands, where Wood's 500 above is written out in full.
    EXPECT_EQ(heart->coinAmountText->text, "1.5K Coins");

    // Too dear now: the server's reason, and nothing on the device changes.
    d.driver->Click(store->CellOf("Flower")->buyButton->gameObject());
    // A refusal changes no ownership that could be waited for, so the end of the request is the
    // only signal.
    ASSERT_TRUE(d.RunUntil([&] { return !store->isPurchaseInProgress; }));
    ASSERT_FALSE(Toasts(d).empty());
    EXPECT_EQ(Toasts(d).back(), "Insufficient Balance!");
    EXPECT_EQ(d.Prefs().CoinBalance(), start - price);
    EXPECT_FALSE(store->CellOf("Flower")->data.isPurchase);
    EXPECT_TRUE(store->CellOf("Flower")->buyButton->gameObject().activeSelf());
    EXPECT_EQ(RowsOf(Ledger(d), "STRIKER"), 1);

    d.driver->Click(store->CellOf("Wood")->equipButton->gameObject());
    ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().strikerSelectedName() == "Wood"; }));
    d.RunUntil([&] { return !store->isPurchaseInProgress; });
    EXPECT_EQ(EquipLabel(*store->CellOf("Wood")), "Equipped");
    // Equipping one striker takes the mark off the other, which stays owned: its label goes back
    // to "Equip" and its buy button stays hidden.
    EXPECT_EQ(EquipLabel(*store->CellOf("Common")), "Equip");
    EXPECT_FALSE(store->CellOf("Common")->buyButton->gameObject().activeSelf());
    EXPECT_EQ(d.Prefs().CoinBalance(), start - price) << "equipping is free";
}

TEST_F(RewardScreensTest, DailyCalendarOverADayChangeAMissedDayTheSeventhDayAndTheWrap) {
    StartServer();
    HomeDevice& d = Device(0);
    int balance = SignIn(d);
    ASSERT_GT(balance, 0);
    DailyReward* daily = nullptr;
    // The popup of the current scene (each return to "Home" builds a new one).
    auto current = [&] { daily = d.app.world().FindObjectOfType<DailyReward>(true); };
    current();
    const auto& calendar = server_->Content().dailyCalendar;
    auto claimDay = [&](int day) {
        SCOPED_TRACE("day " + std::to_string(day));
        // The popup may be up before its amount is filled in, hence the check for coins as well.
        ASSERT_TRUE(d.RunUntil([&] { return daily->IsShown() && daily->coins > 0; }));
        for (int i = 0; i < DailyReward::kDays; ++i) {
            // Days count from 1 and cells from 0. On day 3, cells 0 and 1 are marked claimed,
            // while cell 2, today's, is not.
            EXPECT_EQ(daily->cells[i].claimed->gameObject().activeSelf(), i + 1 < day) << i;
            EXPECT_EQ(daily->cells[i].day->text, calendar[i].day);
        }
        EXPECT_EQ(daily->coins, calendar[day - 1].coin);
        d.Click("DailyClaimButton");
        d.Click("DailyClaimButton");  // a second tap sends nothing more
        // Added once for the two taps above, so a double payment would push the balance past this
        // sum and fail the wait.
        balance += calendar[day - 1].coin;
        ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().CoinBalance() == balance && !daily->IsShown(); }));
    };
    claimDay(1);
    EXPECT_EQ(RowsOf(Ledger(d), "DAILY"), 1);
    ReloadHome(d);
    current();
    // Gives the popup a fair chance to appear before its absence is checked; the result is ignored
    // because running out is the expected end.
    d.RunUntil([&] { return daily->IsShown(); }, 180);
    EXPECT_FALSE(daily->IsShown()) << "claimed today: the next claim opens tomorrow";

    for (int day = 2; day <= 3; ++day) {
        clock_.Advance(24h);
        ReloadHome(d);
        current();
        claimDay(day);
    }
    // From 10:00 on the last claimed day to 10:00 two days later leaves one whole day without a
    // claim between them.
    clock_.Advance(48h);  // a day missed: the week starts again
    ReloadHome(d);
    current();
    claimDay(1);
    for (int day = 2; day <= 7; ++day) {
        clock_.Advance(24h);
        ReloadHome(d);
        current();
        claimDay(day);
    }
    clock_.Advance(24h);  // after the seventh day, the first again
    ReloadHome(d);
    current();
    claimDay(1);
    // One claim on the first day, two on days 2 and 3, one after the missed day, six on days 2 to
    // 7 and one after the wrap make 11.
    EXPECT_EQ(RowsOf(Ledger(d), "DAILY"), 11);
    EXPECT_EQ(d.Prefs().CoinBalance(), balance);
}

TEST_F(RewardScreensTest, SpinnerStopsWhereItsStartSaysFreeSpinOnceThenThreeVideoSpins) {
    StartServer();
    auto videos = std::make_shared<WatchedVideos>();
    HomeDevice& d = Device(0, false, videos);
    int balance = SignIn(d);
    ASSERT_GT(balance, 0);
    CloseDaily(d);
    auto* spinner = d.app.world().FindObjectOfType<SpinnerReward>(true);
    ServerSession& session = *ServerSession::Instance(d.app);
    const auto& wheel = server_->Content().spinnerSegments;
    // The button opens only once the session knows that a free spin is due, so the test waits for
    // it instead of clicking straight away.
    ASSERT_TRUE(d.RunUntil([&] {
        return d.app.world().Find("SpinRewardButton")->GetComponent<engine::Button>()->interactable;
    }));
    d.Click("SpinRewardButton");
    ASSERT_TRUE(spinner->IsShown());
    for (int f = 0; f < SpinnerWheel::kSection; ++f)
        EXPECT_EQ(spinner->labels[f]->text, std::to_string(wheel[f]));

    // Collects the start value of each spin; four different ones at the end show that a start is
    // not used twice.
    std::set<std::int64_t> starts;
    for (int spin = 0; spin < 4; ++spin) {  // the free spin, then three for videos
        SCOPED_TRACE("spin " + std::to_string(spin));
        // Read before the click, because this value decides the spin about to run and a later spin
        // gets another.
        const std::int64_t start = session.SpinRewards.spinStart;
        starts.insert(start);
        // The test computes the expected stop with the same function as the wheel. Every spin is
        // worked out from `kStartAngle`, not from where the previous one came to rest.
        const int segment =
            SpinnerWheel::Spin(static_cast<std::uint32_t>(start), SpinnerWheel::kStartAngle).segment;
        if (spin == 0)
            d.Click("SpinButton");
        else
            d.Click("SpinAgainButton");
        ASSERT_TRUE(spinner->isSpinning);
        d.app.RunFrames(60);
        EXPECT_TRUE(spinner->isSpinning) << "a spin takes seconds";
        ASSERT_TRUE(d.RunUntil([&] { return !spinner->isSpinning; }));
        // The computed segment, the one the screen reports and the one drawn under the pointer
        // must all agree, and the payment below uses the same index.
        EXPECT_EQ(spinner->winningSegment, segment);
        EXPECT_EQ(spinner->SegmentUnderPointer(), segment) << "the wheel shows the segment that is paid";
        balance += wheel[segment];
        ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().CoinBalance() == balance; }));
        // An offer follows spins 0, 1 and 2. The fourth spin uses up the last video, so waiting
        // for another offer there would fail.
        if (spin < 3) ASSERT_TRUE(d.RunUntil([&] { return d.Shown("SpinVideoOffer"); }));
    }
    EXPECT_EQ(starts.size(), 4u);
    EXPECT_EQ(videos->shown, 3);
    d.RunUntil([&] { return d.Shown("SpinVideoOffer"); }, 120);
    EXPECT_FALSE(d.Shown("SpinVideoOffer")) << "three video spins per opening";
    EXPECT_EQ(RowsOf(Ledger(d), "SPIN"), 4);
    d.Click("SpinCloseButton");
    EXPECT_FALSE(d.app.world().Find("SpinRewardButton")->GetComponent<engine::Button>()->interactable)
        << "the next free spin is hours away";

    // One second past the cooldown keeps the check clear of the exact border. The reload then
    // brings the new state to the device through a fresh sync.
    clock_.Advance(std::chrono::milliseconds(server_->Content().spinCooldownMs + 1000));
    ReloadHome(d);
    EXPECT_TRUE(d.RunUntil([&] {
        return d.app.world().Find("SpinRewardButton")->GetComponent<engine::Button>()->interactable;
    }));
}

TEST_F(RewardScreensTest, AClaimWhoseAnswerIsLostIsSentAgainAfterARestartAndPaidOnce) {
    StartServer();
    StartLossyFront();
    int balance = 0;
    {
        // The reference dies with `devices_.clear()` at the end of this block; the scope keeps it
        // from being used after that.
        HomeDevice& d = Device(0, /*viaFront=*/true);
        balance = SignIn(d);
        ASSERT_GT(balance, 0);
        // Armed only after SignIn has collected the welcome offer, so the next addCoin request,
        // the one lost, is the daily claim.
        loseNextClaim_ = true;
        d.Click("DailyClaimButton");
        // Paid on the server; the device waits for an answer that does not come, and closes the popup.
        ASSERT_TRUE(d.RunUntil([&] { return !d.Shown("DailyPanel"); }, 6000));
        // Both halves of the broken state are checked: the server has paid, while the device still
        // keeps its claim as unanswered.
        EXPECT_EQ(RowsOf(Ledger(d), "DAILY"), 1);
        EXPECT_FALSE(d.Prefs().PendingRewardClaim().empty());
        devices_.clear();  // the game closes with the claim kept
    }
    // Index 0 again opens the same data directory, so the kept claim is still there. Home is
    // loaded without signing in anew.
    HomeDevice& again = Device(0, /*viaFront=*/true);
    again.app.scenes().LoadSceneAsync("Home");
    const int day1 = server_->Content().dailyCalendar[0].coin;
    // The repeated claim is accepted and brings the balance up by one day's coins, yet the ledger
    // below still holds a single row: the server answers the repeat without paying again.
    ASSERT_TRUE(again.RunUntil([&] {
        return again.Prefs().PendingRewardClaim().empty() && again.Prefs().CoinBalance() == balance + day1;
    }));
    EXPECT_EQ(RowsOf(Ledger(again), "DAILY"), 1);
    again.RunUntil([&] { return again.Shown("DailyPanel"); }, 180);
    EXPECT_FALSE(again.Shown("DailyPanel")) << "today's reward was paid";
}

TEST_F(RewardScreensTest, GiftsOpenInOrderWithTheirCountDowns) {
    StartServer();
    HomeDevice& d = Device(0, false, std::make_shared<WatchedVideos>());
    int balance = SignIn(d);
    ASSERT_GT(balance, 0);
    CloseDaily(d);
    auto* gift = d.app.world().FindObjectOfType<GiftReward>(true);
    const auto& gifts = server_->Content().gifts;
    d.Click("GiftRewardButton");
    ASSERT_TRUE(gift->IsShown());
    // Position 0 is the free gift; positions 1 to 3 cost a video each and depend on one another.
    auto clickable = [&](int i) { return gift->rows[i].collectButton->interactable; };
    ASSERT_TRUE(d.RunUntil([&] { return clickable(1); }));
    EXPECT_TRUE(clickable(0));
    EXPECT_FALSE(clickable(2)) << "the video gifts are taken in order";
    EXPECT_FALSE(clickable(3));
    for (int i = 0; i < GiftReward::kGifts; ++i) {
        SCOPED_TRACE("gift " + std::to_string(i));
        d.Click("GiftCollect" + std::to_string(i));
        balance += gifts[i].rewardCoin;
        ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().CoinBalance() == balance; }));
        // Taken: a count-down to its next time, and the next video gift is open.
        ASSERT_TRUE(d.RunUntil([&] { return gift->rows[i].timerText->gameObject().activeSelf(); }));
        d.RunUntil([&] { return !gift->rows[i].timerText->text.empty(); }, 10);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix and leaves the changing time out of it.
        EXPECT_EQ(gift->rows[i].timerText->text.rfind("Collect In ", 0), 0u) << gift->rows[i].timerText->text;
        EXPECT_FALSE(gift->rows[i].collectButton->gameObject().activeSelf());
        // Taking gift 1 opens 2, and taking 2 opens 3. Gift 0 is no part of that chain and gift 3
        // has no successor.
        if (i >= 1 && i < 3) EXPECT_TRUE(d.RunUntil([&] { return clickable(i + 1); }));
    }
    EXPECT_EQ(RowsOf(Ledger(d), "GIFT"), 4);
}

TEST_F(RewardScreensTest, GiftRulesAtTheirBorders) {
    const std::int64_t now = kStartMs;
    // The comparison is strict: a time equal to now is not yet due, one millisecond earlier is.
    EXPECT_FALSE(GiftReward::IsRewardAvaliable({10, now, "FREE_GIFT", ""}, now)) << "due only once earlier";
    EXPECT_TRUE(GiftReward::IsRewardAvaliable({10, now - 1, "FREE_GIFT", ""}, now));
    const RewardData open{10, now - 1, "", ""}, taken{10, now + 60000, "", ""};
    // A video gift can be clicked when it is due and the video gifts before it are taken. With
    // only position 1 taken, 2 is open, 1 is counting down and 3 still waits for 2.
    struct Case {
        std::vector<RewardData> gifts;
        std::vector<bool> clickable;  // of positions 1, 2, 3
    } cases[] = {
        {{open, open, open, open}, {true, false, false}},
        {{open, taken, open, open}, {false, true, false}},
        {{open, taken, taken, open}, {false, false, true}},
        {{open, taken, taken, taken}, {false, false, false}},
        {{open, open}, {true, false, false}},  // a short list: nothing past its end
    };
    for (const auto& c : cases)
        for (size_t i = 1; i <= 3; ++i)
            EXPECT_EQ(GiftReward::VideoGiftClickable(c.gifts, i, now), c.clickable[i - 1]) << i;
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds.
    EXPECT_EQ(GiftReward::CountDownText(3725), "Collect In 01:02:05");
    EXPECT_EQ(PromotionalRewards::CoinText(12.5f), "12.5");
    EXPECT_EQ(PromotionalRewards::CoinText(300), "300");
}

TEST_F(RewardScreensTest, ShortListsFromTheServerShowWhatIsThereAndAnUnmatchedSpinIsNotSent) {
    GameServer::GameContent content = GameServer::MakeDefaultGameContent();
    content.dailyCalendar.resize(5);
    content.spinnerSegments.resize(10);
    content.gifts.resize(2);
    // The content is passed as a copy, so the local one can still be used for the expected payment
    // below.
    StartServer(content);
    HomeDevice& d = Device(0);
    int balance = SignIn(d);
    ASSERT_GT(balance, 0);
    auto* daily = d.app.world().FindObjectOfType<DailyReward>(true);
    for (int i = 0; i < DailyReward::kDays; ++i) EXPECT_EQ(daily->cells[i].root->activeSelf(), i < 5) << i;
    CloseDaily(d);

    d.Click("GiftRewardButton");
    auto* gift = d.app.world().FindObjectOfType<GiftReward>(true);
    ASSERT_TRUE(gift->IsShown());
    for (int i = 0; i < GiftReward::kGifts; ++i) EXPECT_EQ(gift->rows[i].root->activeSelf(), i < 2) << i;
    d.Click("GiftCloseButton");

    auto* spinner = d.app.world().FindObjectOfType<SpinnerReward>(true);
    // Taken before the spin so that the test knows beforehand which of the two outcomes at the end
    // applies.
    const std::int64_t start = ServerSession::Instance(d.app)->SpinRewards.spinStart;
    // The third argument tells the wheel that ten segments carry a value. Stops past them snap to
    // angle 0, which may still give a segment without a value: a turn from 0 that ends at 0 counts
    // as segment 15.
    const int segment =
        SpinnerWheel::Spin(static_cast<std::uint32_t>(start), SpinnerWheel::kStartAngle, 10).segment;
    d.Click("SpinRewardButton");
    for (int f = 0; f < SpinnerWheel::kSection; ++f)
        EXPECT_EQ(spinner->labels[f]->text.empty(), f >= 10) << f;
    d.Click("SpinButton");
    ASSERT_TRUE(d.RunUntil([&] { return !spinner->isSpinning; }));
    // The server supplies the start, so either outcome can occur. A segment from 0 to 9 is paid; a
    // higher one has no amount, so the player gets a toast and neither a ledger row nor a pending
    // claim results.
    if (segment < 10) {
        balance += content.spinnerSegments[segment];
        EXPECT_TRUE(d.RunUntil([&] { return d.Prefs().CoinBalance() == balance; }));
        EXPECT_EQ(RowsOf(Ledger(d), "SPIN"), 1);
    } else {
        d.app.RunFrames(30);
        EXPECT_EQ(Toasts(d).back(), SpinnerReward::kNotPayable);
        EXPECT_EQ(RowsOf(Ledger(d), "SPIN"), 0);
        EXPECT_TRUE(d.Prefs().PendingRewardClaim().empty()) << "nothing was sent";
    }
}

TEST_F(RewardScreensTest, TwoOffersAreShownInTurnAndEachIsPaidOnceForTwoTaps) {
    StartServer();
    HomeDevice& d = Device(0);
    // Signs in directly, because the fixture's SignIn would claim the welcome offer that this test
    // needs open.
    ASSERT_TRUE(d.SignInAsGuest());
    // A second offer for this player, beside the welcome one.
    ASSERT_EQ(server_->Store().Write([&](GameServer::GameStoreWriter& w) {
        GameServer::PromotionRow row;
        row.userId = d.Prefs().UserId();
        row.title = "Referral";
        row.message = "A friend joined";
        row.coin = 250;
        row.createdMs = kStartMs;
        w.InsertPromotion(row);
        return true;
    }),
              "");
    auto* promo = d.app.world().FindObjectOfType<PromotionalRewards>(true);
    ASSERT_TRUE(d.RunUntil([&] { return promo->IsShown(); }));
    const int balance = d.Prefs().CoinBalance();
    // Kept to recognise the moment when the popup moves on to the other offer.
    const int first = promo->promotionalId;
    const std::string firstCoins = promo->rewardCoin->text;
    d.driver->Click(*d.app.world().Find("PromoClaimButton"));
    d.driver->Click(*d.app.world().Find("PromoClaimButton"));
    // The zero check is needed because an id of 0 also differs from the first one without being
    // the next offer.
    ASSERT_TRUE(d.RunUntil(
        [&] { return promo->IsShown() && promo->promotionalId != 0 && promo->promotionalId != first; }));
    // Only the first offer is in the balance here, and once: the second tap neither paid it again
    // nor claimed the one that followed.
    EXPECT_EQ(d.Prefs().CoinBalance(), balance + std::stoi(firstCoins));
    EXPECT_EQ(promo->rewardCoin->text, "250");
    d.Click("PromoClaimButton");
    ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().CoinBalance() == balance + std::stoi(firstCoins) + 250; }));
    d.RunUntil([&] { return promo->IsShown(); }, 120);
    EXPECT_FALSE(promo->IsShown()) << "no open offer is left";
    EXPECT_EQ(RowsOf(Ledger(d), "PROMOTION"), 2);
}

TEST_F(RewardScreensTest, WithVideosOnTheDailyDoubleUpPaysTwiceTodaysCoinsAndOnlyOnce) {
    StartServer();
    auto videos = std::make_shared<WatchedVideos>();
    HomeDevice& d = Device(0, false, videos);
    int balance = SignIn(d);
    ASSERT_GT(balance, 0);
    EXPECT_TRUE(d.Shown("DailyDoubleButton"));
    d.Click("DailyDoubleButton");
    d.Click("DailyClaimButton");  // too late: the day's claim is out
    // The doubled amount arrives as one payment; the ledger shows a single DAILY row for it.
    balance += 2 * server_->Content().dailyCalendar[0].coin;
    ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().CoinBalance() == balance && !d.Shown("DailyPanel"); }));
    EXPECT_EQ(videos->shown, 1);
    EXPECT_EQ(RowsOf(Ledger(d), "DAILY"), 1);
}

TEST_F(RewardScreensTest, WithoutVideosNoVideoChoiceIsOffered) {
    StartServer();
    HomeDevice& d = Device(0);
    ASSERT_GT(SignIn(d), 0);
    EXPECT_FALSE(d.Shown("DailyDoubleButton"));
    CloseDaily(d);
    d.Click("GiftRewardButton");
    // Starts at 1 because only the video gifts disappear; the free gift at 0 is still offered.
    for (int i = 1; i < GiftReward::kGifts; ++i)
        EXPECT_FALSE(d.Shown("GiftCollect" + std::to_string(i))) << i;
    EXPECT_TRUE(d.Shown("GiftCollect0"));
    d.Click("GiftCloseButton");
    d.Click("SpinRewardButton");
    d.Click("SpinButton");
    auto* spinner = d.app.world().FindObjectOfType<SpinnerReward>(true);
    // Waits for the ledger row as well, since the wheel can stop before the server has recorded
    // the payment.
    ASSERT_TRUE(d.RunUntil([&] { return !spinner->isSpinning && RowsOf(Ledger(d), "SPIN") == 1; }));
    d.RunUntil([&] { return d.Shown("SpinVideoOffer"); }, 120);
    EXPECT_FALSE(d.Shown("SpinVideoOffer"));
}

}  // namespace
}  // namespace Carrom::testing
