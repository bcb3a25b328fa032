// The tables and matching screens of two copies of the game in this process, through the real game
// server and room service on loopback: two devices meeting on a random table and getting one match,
// a lone device that gives up, locks its room and gets a bot, an account without the room service,
// a friend's room joined by its code, a match resumed from the tables screen, and the alerts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/OnlineMatch.h"
#include "engine/core/Random.h"
#include "engine/ui/InputField.h"
#include "online/MatchingView.h"
#include "online/OnlineClubCell.h"
#include "online/OnlineClubView.h"
#include "online/OnlineMatchFinder.h"
#include "online/room/RoomClient.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "services/gameserver/GameServer.h"
#include "services/gameserver/GameStore.h"
#include "shell/NotenoughCoin.h"

namespace Carrom {
namespace {

namespace fs = std::filesystem;
using CarromOnline::MatchingView;
using CarromOnline::RoomClient;
using Phase = MatchingView::Phase;

constexpr int kFrames = 60'000;  // paced frames: a minute of the game's time at most

TEST(MatchingSearchDeadline, FollowsTheServerSetting) {
    struct Case {
        const char* range;
        double low, high;  // seconds after the start, inclusive
    } cases[] = {
        {"", 25, 25},  {"10,20", 15, 24}, {"7,7", 12, 12}, {"9,3", 14, 14},
        {"x,4", 5, 8}, {"1,2,3", 25, 25}, {"10", 25, 25},  {" 2 , 3 ", 7, 7},
    };
    engine::Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        for (int i = 0; i < 50; ++i) {
            const double s = MatchingView::SearchSeconds(c.range, random);
            EXPECT_GE(s, c.low);
            EXPECT_LE(s, c.high);
        }
    }
}

class MatchingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("carrom-matching-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        OnlinePairOptions options;
        options.dataDir = root_;
        std::string error;
        pair_ = OnlinePair::Create(options, error);
        ASSERT_TRUE(pair_) << error;
    }
    static void TearDownTestSuite() {
        pair_.reset();
        fs::remove_all(root_);
    }
    void SetUp() override {
        if (!pair_) FAIL() << "the two copies did not start";
        // Each test starts on a fresh screen, out of any room, with nothing stored.
        for (int d = 0; d < 2; ++d) {
            engine::Application& app = App(d);
            app.scenes().Register("MatchingIdle", [](engine::Application&) {});
            app.scenes().LoadSceneAsync("MatchingIdle");
            RoomClient& client = app.Get<RoomClient>();
            if (client.InRoom()) client.LeaveRoom(false);
            PreferenceManager& prefs = Prefs(d);
            prefs.OnlineRoomName(std::nullopt);
            prefs.PrivateRoomName(std::nullopt);
            prefs.JoinRoomCode("");
            prefs.ChallegePlayer("");
            prefs.IsBotPlayerGame(false);
            prefs.GameStyle(0);
            prefs.matchingType("ONLINE");
            prefs.MatchingTimeRangeActiveForBot("10,20");
            prefs.CoinBalance(1'000'000);
        }
        ASSERT_TRUE(pair_->RunPaced(
            [&] {
                return App(0).scenes().activeSceneName() == "MatchingIdle" &&
                       App(1).scenes().activeSceneName() == "MatchingIdle" && !OnlineClubView::Of(App(0)) &&
                       !OnlineClubView::Of(App(1)) && !Client(0).InRoom() && !Client(1).InRoom();
            },
            5000));
        scenes_ = {};
    }

    static engine::Application& App(int d) { return *pair_->Device(d).app; }
    static PreferenceManager& Prefs(int d) { return PreferenceManager::Of(App(d)); }
    static RoomClient& Client(int d) { return App(d).Get<RoomClient>(); }
    static std::int64_t Coins(int device) {
        std::int64_t coins = -1;
        pair_->Device(0).embeddedServer->Store().Read([&](GameServer::GameStoreReader& r) {
            if (auto user = r.FindUser(pair_->UserId(device))) coins = user->coin;
        });
        return coins;
    }
    static OnlineClub Table(int fee) {
        for (const OnlineClub& c : ServerSession::Instance(App(0))->OnlineClubs)
            if (c.fee == fee) return c;
        return {};
    }
    // The tables of device `d` with its matching screen, whose scene loads are recorded.
    OnlineClubView& Tables(int d, std::string_view gameType) {
        Prefs(d).GameType(std::string(gameType));
        OnlineClubView& tables = OnlineClubView::Open(App(d));
        tables.matchingView->loadScene = [this, d](const std::string& scene) { scenes_[d] = scene; };
        tables.loadScene = [this, d](const std::string& scene) { scenes_[d] = scene; };
        return tables;
    }
    MatchingView& View(int d) { return *OnlineClubView::Of(App(d))->matchingView; }

    static inline std::unique_ptr<OnlinePair> pair_;
    static inline fs::path root_;
    std::array<std::string, 2> scenes_;
};

TEST_F(MatchingTest, TwoDevicesOnARandomTableMeetAndGetOneMatch) {
    const std::int64_t before0 = Coins(0), before1 = Coins(1);
    Tables(0, "ONLINE").matchingView->Show(Table(100));
    ASSERT_TRUE(pair_->RunPaced([&] { return Client(0).InRoom(); }, kFrames));
    const std::string room = Client(0).Room().name;
    EXPECT_TRUE(room.starts_with(std::to_string(pair_->UserId(0)) + "-")) << room;
    EXPECT_EQ(View(0).Search().LobbyName(), "OL0-100");
    Tables(1, "ONLINE").matchingView->Show(Table(100));
    ASSERT_TRUE(pair_->RunPaced([&] { return !scenes_[0].empty() && !scenes_[1].empty(); }, kFrames))
        << (View(0).Alerts().empty() ? "" : View(0).Alerts().front());
    EXPECT_EQ(scenes_[0], "Online");
    EXPECT_EQ(scenes_[1], "Online");
    // Both asked the server with the same room and both ids; the server answered both with one match
    // and charged each entry fee once.
    const GameUtility& s0 = *GameUtility::Instance(App(0));
    const GameUtility& s1 = *GameUtility::Instance(App(1));
    EXPECT_FALSE(s0.matchId.empty());
    EXPECT_EQ(s0.matchId, s1.matchId);
    EXPECT_EQ(Prefs(1).OnlineRoomName(), room);
    EXPECT_EQ(s0.CarromPlayerDetail2.id, pair_->UserId(1));
    EXPECT_EQ(s1.CarromPlayerDetail2.id, pair_->UserId(0));
    EXPECT_EQ(s0.currentMatchWinningCoins, 180);
    EXPECT_FALSE(Prefs(0).IsBotPlayerGame());
    EXPECT_EQ(Coins(0), before0 - 100);
    EXPECT_EQ(Coins(1), before1 - 100);
}

// Nobody comes: the search ends at its deadline (15 to 24 s with the setting "10,20"), the room is
// locked and left, and the server gives a bot. A second device searching then cannot get into the
// closed room and opens one of its own.
TEST_F(MatchingTest, ALoneDeviceLocksItsRoomAndGetsABot) {
    const double start = App(0).time().realtimeSinceStartup;
    double lockedAt = -1;
    Tables(0, "ONLINE").matchingView->Show(Table(50));
    ASSERT_TRUE(pair_->RunPaced([&] { return Client(0).InRoom(); }, kFrames));
    const std::string lonely = Client(0).Room().name;
    ASSERT_TRUE(pair_->RunPaced(
        [&] {
            if (lockedAt < 0 && View(0).phase() == Phase::LeavingLobby)
                lockedAt = App(0).time().realtimeSinceStartup;
            return !scenes_[0].empty() || !View(0).Alerts().empty();
        },
        kFrames));
    ASSERT_EQ(scenes_[0], "OnlineWithBot") << (View(0).Alerts().empty() ? "" : View(0).Alerts().front());
    EXPECT_GE(lockedAt - start, 15 - 1.0);
    EXPECT_LE(lockedAt - start, 24 + 2.0);
    EXPECT_TRUE(Prefs(0).IsBotPlayerGame());
    // The bot match plays by the seed the server drew, handed over with the match.
    EXPECT_NE(Prefs(0).MatchDetailData().value_or("").find("\"botSeed\":"), std::string::npos);
    EXPECT_EQ(Prefs(0).OnlineRoomName(), lonely);
    const GameUtility& session = *GameUtility::Instance(App(0));
    EXPECT_EQ(session.CarromPlayerDetail2.playerType, PlayerType::BOT);
    EXPECT_EQ(session.CarromPlayerDetail1.botIntelligencyType, 3);
    EXPECT_FALSE(session.matchId.empty());
    EXPECT_FALSE(Client(0).InRoom());

    Tables(1, "ONLINE").matchingView->Show(Table(50));
    ASSERT_TRUE(pair_->RunPaced([&] { return Client(1).InRoom(); }, kFrames));
    EXPECT_NE(Client(1).Room().name, lonely);
    EXPECT_EQ(Client(1).Room().members.size(), 1u);
    View(1).OnBackPressed();
}

// An account the server does not send to the room service waits 2 to 4 s after the searching
// animation and gets a bot without a connection.
TEST_F(MatchingTest, WithoutTheRoomServiceTheServerGivesABotAtOnce) {
    Client(0).Disconnect();
    ASSERT_TRUE(
        pair_->RunPaced([&] { return Client(0).GetState() == RoomClient::State::Disconnected; }, 5000));
    Prefs(0).matchingType("BOT");
    const double start = App(0).time().realtimeSinceStartup;
    Tables(0, "ONLINE").matchingView->Show(Table(50));
    bool connected = false;
    ASSERT_TRUE(pair_->RunPaced(
        [&] {
            connected = connected || Client(0).GetState() != RoomClient::State::Disconnected;
            return !scenes_[0].empty() || !View(0).Alerts().empty();
        },
        kFrames));
    EXPECT_EQ(scenes_[0], "OnlineWithBot");
    EXPECT_FALSE(connected) << "the room service was contacted";
    const double took = App(0).time().realtimeSinceStartup - start;
    EXPECT_GE(took, 2.0);
    EXPECT_LE(took, 4 + 2 + 3.0);  // the animation's first run and the coins come on top
    ASSERT_TRUE(Prefs(0).OnlineRoomName());
    EXPECT_TRUE(Prefs(0).OnlineRoomName()->starts_with("Bt-" + std::to_string(pair_->UserId(0)) + "-"));
}

// One device opens a private room on the server and waits in it; the other types its code (with
// blanks around it) on the join-by-code panel, lands on the same table and joins. The master starts
// the match, both ask the server, and each pays the fee once.
TEST_F(MatchingTest, AFriendRoomIsJoinedByItsCode) {
    const std::int64_t before0 = Coins(0), before1 = Coins(1);
    Prefs(0).ChallegePlayer(std::to_string(pair_->UserId(1)) + ",Friend");
    Tables(0, "FRIEND").matchingView->Show(Table(250));
    ASSERT_TRUE(pair_->RunPaced([&] { return Client(0).InRoom(); }, 10000))
        << (View(0).Alerts().empty() ? "" : View(0).Alerts().front()) << " phase "
        << static_cast<int>(View(0).phase()) << " state " << static_cast<int>(Client(0).GetState());
    const std::string code = View(0).RoomCode();
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(Client(0).Room().name, code);
    EXPECT_EQ(View(0).Search().LobbyName(), "CARROM_FRIEND");
    EXPECT_EQ(Prefs(0).ChallegePlayer(), "") << "the challenged friend was invited and forgotten";
    EXPECT_EQ(View(0).phase(), Phase::WaitingForFriend);

    Tables(1, "FRIEND");
    MatchingView& join = View(1);
    join.ShowJoinRoomView();
    ASSERT_TRUE(join.roomCodeInput);
    join.roomCodeInput->SetTextWithoutNotify("  " + code + " ");
    join.JoinPrivateRoom();
    ASSERT_TRUE(pair_->RunPaced([&] { return !scenes_[0].empty() && !scenes_[1].empty(); }, 20000))
        << (join.Alerts().empty() ? "" : join.Alerts().front()) << " phases "
        << static_cast<int>(View(0).phase()) << "/" << static_cast<int>(join.phase()) << " rooms "
        << Client(0).Room().members.size() << "/" << (Client(1).InRoom() ? Client(1).Room().name : "-");
    EXPECT_EQ(scenes_[0], "Online");
    EXPECT_EQ(scenes_[1], "Online");
    EXPECT_EQ(GameUtility::Instance(App(0))->matchId, GameUtility::Instance(App(1))->matchId);
    EXPECT_EQ(Prefs(1).PrivateRoomName(), code);
    EXPECT_EQ(Coins(0), before0 - 250);
    EXPECT_EQ(Coins(1), before1 - 250);
}

// A match both devices entered; one of them is closed and started again: its tables screen finds
// the running match on the server, rejoins the stored room and goes back into the match.
TEST_F(MatchingTest, TheTablesScreenResumesARunningMatch) {
    Tables(0, "ONLINE").matchingView->Show(Table(50));
    ASSERT_TRUE(pair_->RunPaced([&] { return Client(0).InRoom(); }, kFrames));
    Tables(1, "ONLINE").matchingView->Show(Table(50));
    ASSERT_TRUE(pair_->RunPaced([&] { return !scenes_[0].empty() && !scenes_[1].empty(); }, kFrames));
    const std::string room = *Prefs(1).OnlineRoomName();
    const std::string match = GameUtility::Instance(App(1))->matchId;

    // Device 1 goes away (its connection dropped, its screens gone); device 0 stays in the room.
    Client(1).Drop();
    App(1).scenes().LoadSceneAsync("MatchingIdle");
    ASSERT_TRUE(pair_->RunPaced([&] { return !OnlineClubView::Of(App(1)); }, 5000));
    GameUtility::Instance(App(1))->matchId.clear();
    scenes_ = {};

    OnlineClubView& tables = Tables(1, "ONLINE");
    tables.Show();
    ASSERT_TRUE(pair_->RunPaced([&] { return !scenes_[1].empty() || !tables.Alerts().empty(); }, kFrames))
        << "phase " << static_cast<int>(View(1).phase());
    EXPECT_EQ(scenes_[1], "Online");
    EXPECT_TRUE(tables.Alerts().empty());
    EXPECT_EQ(Client(1).Room().name, room);
    EXPECT_EQ(GameUtility::Instance(App(1))->matchId, match);
    EXPECT_EQ(GameUtility::Instance(App(1))->CarromPlayerDetail2.id, pair_->UserId(0));
}

// What the screens say when a step cannot go on.
TEST_F(MatchingTest, AlertsTellWhyAStepCannotGoOn) {
    OnlineClubView& tables = Tables(0, "FRIEND");

    // A code nobody opened.
    MatchingView& view = *tables.matchingView;
    view.ShowJoinRoomView();
    view.roomCodeInput->SetTextWithoutNotify("NOSUCH");
    view.JoinPrivateRoom();
    ASSERT_TRUE(pair_->RunPaced([&] { return !view.Alerts().empty(); }, kFrames));
    EXPECT_EQ(view.Alerts().back(), "Room code does't exit!");

    // Blanks only: nothing is asked.
    const std::size_t alerts = view.Alerts().size();
    view.roomCodeInput->SetTextWithoutNotify("   ");
    view.JoinPrivateRoom();
    pair_->RunPaced([] { return false; }, 60);
    EXPECT_EQ(view.Alerts().size(), alerts);

    // A table above the balance opens the not-enough-coins dialog, not the matching screen.
    view.Dismiss();
    Prefs(0).GameType("ONLINE");
    Prefs(0).CoinBalance(60);
    tables.Show();
    ASSERT_FALSE(tables.onlineClubCells.empty());
    OnlineClubCell* royal = nullptr;
    for (OnlineClubCell* cell : tables.onlineClubCells)
        if (cell->onlineClub.fee == 5000) royal = cell;
    ASSERT_TRUE(royal);
    royal->OnClubSelected();
    EXPECT_TRUE(tables.notEnoughCoin->IsShown());
    EXPECT_FALSE(view.isShow);
    tables.notEnoughCoin->Dismiss();

    // A stored room the server never heard of is forgotten and the tables open.
    tables.Dismiss();
    Prefs(0).OnlineRoomName("nobody-knows-this-room");
    tables.Show();
    ASSERT_TRUE(pair_->RunPaced([&] { return tables.isShow && !Prefs(0).OnlineRoomName(); }, kFrames));
}

}  // namespace
}  // namespace Carrom
