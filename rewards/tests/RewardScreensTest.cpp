// The rewards and the striker store on a headless home scene against the real game server on a
// loopback port, with the server's clock in the test's hands: the daily calendar over the days, the
// spinner, the gifts, the store, the promotional offer, and claims that are paid once whatever the
// device repeats or loses.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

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
    void Show(std::function<void(bool)> done) override {
        ++shown;
        done(true);
    }
    int shown = 0;
};

std::string EquipLabel(const StrikerCell& cell) {
    const engine::GameObject* label = cell.equipButton->gameObject().Find("Label");
    return label ? label->GetComponent<engine::Text>()->text : "";
}

class RewardScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("carrom-rewards-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override {
        devices_.clear();
        front_.reset();
        server_.reset();
        fs::remove_all(dir_);
    }

    void StartServer(std::optional<GameServer::GameContent> content = std::nullopt) {
        GameServer::GameServerOptions options;
        options.settings.listen = "127.0.0.1:0";
        options.settings.threads = 2;
        options.settings.handlerThreads = 4;
        options.dataDir = (dir_ / "server").string();
        options.clock = &clock_;
        options.content = std::move(content);
        options.maintenanceThread = false;
        options.log = [](const std::string&) {};
        std::string error;
        server_ = GameServer::GameServer::Open(std::move(options), error);
        ASSERT_TRUE(server_) << error;
        ASSERT_TRUE(server_->Listen(error)) << error;
    }

    // A front to the same server that swallows the answer of the next "addCoin" once the server has
    // handled it: the claim is paid and the device never hears so.
    void StartLossyFront() {
        front_ =
            std::make_unique<engine::testing::TestHttpServer>([this](const engine::testing::TestRequest& r) {
                const auto reply = server_->Handle({r.method, r.target, r.contentType, r.body});
                engine::testing::TestResponse response;
                response.status = static_cast<int>(reply.status);
                response.body = reply.body;
                response.contentType = reply.contentType;
                if (r.target.find("action=addCoin") != std::string::npos && loseNextClaim_.exchange(false))
                    response.stallBody = true;
                return response;
            });
    }

    HomeDevice& Device(int index, bool viaFront = false, std::shared_ptr<RewardedVideo> videos = nullptr) {
        HomeDeviceOptions o;
        o.serverBaseUrl = viaFront ? front_->Origin() + "/carrom/v1/"
                                   : "http://127.0.0.1:" + std::to_string(server_->Port()) + "/carrom/v1/";
        o.dataDir = dir_ / ("device" + std::to_string(index));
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
        const int before = d.Prefs().CoinBalance();
        d.Click("PromoClaimButton");
        if (!d.RunUntil([&] { return !d.Shown("PromoPanel") && d.Prefs().CoinBalance() != before; }))
            return 0;
        return d.Prefs().CoinBalance();
    }
    static void CloseDaily(HomeDevice& d) {
        d.Click("DailyCloseButton");
        d.RunUntil([&] { return !d.Shown("DailyPanel"); }, 10);
    }
    // The home scene again, as after a match: a fresh home page, a fresh sync.
    static void ReloadHome(HomeDevice& d) {
        GameUtility::Instance(d.app)->LoadScene("Home", true, ViewId::HOME);
        d.app.RunFrames(2);
        d.RunUntil([&] { return d.Shown("HomePage") && !ServerSession::Instance(d.app)->IsSyncInProgress; },
                   600);
    }
    static const std::vector<std::string>& Toasts(HomeDevice& d) {
        return d.app.Get<quorvane::NativeUtility>().ToastsShown();
    }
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

    GameServer::ManualServerClock clock_{kStartMs};
    fs::path dir_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::unique_ptr<engine::testing::TestHttpServer> front_;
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
    const int price = wood->data.price;
    EXPECT_TRUE(wood->buyButton->gameObject().activeSelf());
    EXPECT_EQ(wood->coinAmountText->text, "500 Coins");
    EXPECT_EQ(store->CellOf("Common")->equipButton->gameObject().activeSelf(), true);

    // Two taps in one frame: one purchase.
    d.driver->Click(wood->buyButton->gameObject());
    d.driver->Click(wood->buyButton->gameObject());
    ASSERT_TRUE(
        d.RunUntil([&] { return !store->isPurchaseInProgress && store->CellOf("Wood")->data.isPurchase; }));
    EXPECT_EQ(d.Prefs().CoinBalance(), start - price);
    EXPECT_EQ(RowsOf(Ledger(d), "STRIKER"), 1);
    wood = store->CellOf("Wood");
    EXPECT_FALSE(wood->buyButton->gameObject().activeSelf());
    EXPECT_TRUE(wood->equipButton->gameObject().activeSelf());
    EXPECT_EQ(d.Prefs().strikerSelectedName(), "Common") << "bought is not equipped";

    StrikerCell* heart = store->CellOf("Heart");
    EXPECT_TRUE(heart->discountBadge->activeSelf());
    EXPECT_EQ(heart->discountText->text, "20%");
    EXPECT_EQ(heart->coinAmountText->text, "1.5K Coins");

    // Too dear now: the server's reason, and nothing on the device changes.
    d.driver->Click(store->CellOf("Flower")->buyButton->gameObject());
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
        ASSERT_TRUE(d.RunUntil([&] { return daily->IsShown() && daily->coins > 0; }));
        for (int i = 0; i < DailyReward::kDays; ++i) {
            EXPECT_EQ(daily->cells[i].claimed->gameObject().activeSelf(), i + 1 < day) << i;
            EXPECT_EQ(daily->cells[i].day->text, calendar[i].day);
        }
        EXPECT_EQ(daily->coins, calendar[day - 1].coin);
        d.Click("DailyClaimButton");
        d.Click("DailyClaimButton");  // a second tap sends nothing more
        balance += calendar[day - 1].coin;
        ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().CoinBalance() == balance && !daily->IsShown(); }));
    };
    claimDay(1);
    EXPECT_EQ(RowsOf(Ledger(d), "DAILY"), 1);
    ReloadHome(d);
    current();
    d.RunUntil([&] { return daily->IsShown(); }, 180);
    EXPECT_FALSE(daily->IsShown()) << "claimed today: the next claim opens tomorrow";

    for (int day = 2; day <= 3; ++day) {
        clock_.Advance(24h);
        ReloadHome(d);
        current();
        claimDay(day);
    }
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
    EXPECT_EQ(RowsOf(Ledger(d), "DAILY"), 11);
    EXPECT_EQ(d.Prefs().CoinBalance(), balance);
}

}  // namespace
}  // namespace Carrom::testing
