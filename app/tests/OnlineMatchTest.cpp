// Online matches between two copies of the game in this process, through the real game server and
// room service on loopback: whole matches to a settled result with both boards equal after every
// turn, the turn clock's time-outs, a drop and a rejoin, the master going away, a shot abandoned by
// a pause, and a hostile peer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/OnlineMatch.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "online/CarromPlayer.h"
#include "online/Chats.h"
#include "online/room/RoomClient.h"
#include "services/gameserver/GameServer.h"
#include "services/gameserver/GameStore.h"

namespace Carrom {
namespace {

namespace fs = std::filesystem;
using CarromOnline::PlayManager;
using CarromOnline::RoomClient;
using CarromOnline::RoomStatus;

constexpr int kLong = 2'000'000;  // frames: a whole match stepped as fast as it goes

class OnlineMatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (getenv("CARROM_TRACE")) engine::SetLogThreshold(engine::LogLevel::Debug);
        root_ = fs::temp_directory_path() / ("carrom-online-test-" + std::to_string(::getpid()));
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
    }

    static std::int64_t Coins(int device) {
        std::int64_t coins = -1;
        pair_->Device(0).embeddedServer->Store().Read([&](GameServer::GameStoreReader& r) {
            if (auto user = r.FindUser(pair_->UserId(device))) coins = user->coin;
        });
        return coins;
    }
    static PlayManager& M(int device) { return *pair_->Manager(device); }
    static int Index() { return next_++; }
    static bool BothShown() {
        const auto& d = pair_->Current().devices;
        return d[0].winnerId && d[1].winnerId;
    }
    static bool BothReported() {
        const auto& d = pair_->Current().devices;
        return d[0].reportCode != 0 && d[1].reportCode != 0;
    }

    static inline std::unique_ptr<OnlinePair> pair_;
    static inline fs::path root_;
    static inline int next_ = 0;
};

TEST_F(OnlineMatchTest, WholeMatchesEndWithEqualBoardsAndOneSettlement) {
    for (const auto style : {Constant::GameStyle::BLACK_OR_WHITE, Constant::GameStyle::FREE}) {
        SCOPED_TRACE(ToString(style));
        const std::int64_t before0 = Coins(0), before1 = Coins(1);
        OnlineMatchSetup setup;
        setup.style = style;
        setup.levelA = setup.levelB = Constant::GameDifficulty::HARD;
        const OnlineMatchOutcome o = pair_->Play(setup, Index());
        ASSERT_EQ(o.error, "");
        ASSERT_TRUE(o.finished);
        ASSERT_TRUE(o.winnerId) << "both devices name the same winner";
        EXPECT_GE(o.boardsCompared, 5);
        EXPECT_EQ(o.boardsEqual, o.boardsCompared);
        EXPECT_TRUE(o.settled) << o.devices[0].reportAnswer << " / " << o.devices[1].reportAnswer;
        for (const DeviceReport& d : o.devices) EXPECT_EQ(d.refusedEvents, 0);
        // The 50-coin table pays its winner 90 once; each paid 50 in.
        const int winner = *o.winnerId == pair_->UserId(0) ? 0 : 1;
        EXPECT_EQ((winner == 0 ? Coins(0) - before0 : Coins(1) - before1), 40);
        EXPECT_EQ((winner == 0 ? Coins(1) - before1 : Coins(0) - before0), -50);
    }
}

// Nobody shoots: the clock runs out on every turn, each time-out costs a light, and the first player
// (the smaller user id) loses at its fourth.
TEST_F(OnlineMatchTest, TheFourthTimeOutLosesTheMatch) {
    OnlineMatchSetup setup;
    setup.levelA = setup.levelB = std::nullopt;  // a person's input, which a test never gives
    setup.playerTurnTime = 0.2;
    std::string error;
    ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
    ASSERT_TRUE(pair_->RunUntil([] { return BothShown() && BothReported(); }, kLong));
    const int first = std::min(pair_->UserId(0), pair_->UserId(1));
    const int second = std::max(pair_->UserId(0), pair_->UserId(1));
    for (int d = 0; d < 2; ++d) {
        const DeviceReport& r = pair_->Current().devices[d];
        EXPECT_EQ(*r.winnerId, second);
        EXPECT_EQ(*r.loserId, first);
        EXPECT_FALSE(r.left);
        // The winner timed out three times: no light left; the loser is past its last.
        auto& winner = M(d).PlayerOfId(second);
        EXPECT_EQ(winner.remaingTurn, 0);
        EXPECT_EQ(winner.Lights(), (std::array<bool, 3>{false, false, false}));
        EXPECT_EQ(M(d).PlayerOfId(first).remaingTurn, -1);
    }
    EXPECT_EQ(pair_->Current().devices[0].reportCode, 200);
    EXPECT_EQ(pair_->Current().devices[1].reportCode, 200);
}

// A device loses its connection during the other's turn and is away while that shot is played and
// judged: back inside the member time-to-live it rejoins, takes the board and the collections from
// the room's snapshot, and the match goes on to a result with equal boards.
TEST_F(OnlineMatchTest, ADropAndARejoinResumeTheMatch) {
    OnlineMatchSetup setup;
    setup.levelA = setup.levelB = Constant::GameDifficulty::HARD;
    std::string error;
    ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
    const auto& boards1 = pair_->Current().devices[1].boards;
    ASSERT_TRUE(pair_->RunUntil(
        [&] {
            return boards1.size() >= 3 && M(0).IsMyTurn() && M(0).GetRoomStatus() == RoomStatus::TurnStart;
        },
        kLong));
    const int shotsBefore = M(0).ShotCount();
    pair_->Device(1).app->Get<RoomClient>().Drop();
    pair_->Freeze(1, true);
    ASSERT_TRUE(pair_->RunUntil([&] { return M(0).ShotCount() > shotsBefore; }, kLong))
        << "the other device plays on while this one is away";
    const size_t seenBefore = boards1.size();
    pair_->Freeze(1, false);
    ASSERT_TRUE(pair_->RunUntil([&] { return M(1).isReJoiningInProgress; }, 1000));
    ASSERT_TRUE(pair_->RunUntil(
        [&] { return !M(1).isReJoiningInProgress && pair_->Device(1).app->Get<RoomClient>().InRoom(); },
        kLong));
    ASSERT_TRUE(pair_->RunUntil([] { return BothShown() && BothReported(); }, kLong));
    pair_->CompareBoards();
    const OnlineMatchOutcome& o = pair_->Current();
    EXPECT_GT(boards1.size(), seenBefore) << "the match went on after the rejoin";
    EXPECT_GT(o.boardsCompared, 3);
    EXPECT_EQ(o.boardsEqual, o.boardsCompared);
    EXPECT_EQ(*o.devices[0].winnerId, *o.devices[1].winnerId);
}

// The master client goes away for good without a word: the service hands the role to the other
// device, which runs the clock from then on; the absent player's turns run out and it loses.
TEST_F(OnlineMatchTest, TheMasterRoleMovesWhenTheMasterGoesSilent) {
    OnlineMatchSetup setup;
    setup.levelA = setup.levelB = Constant::GameDifficulty::VERY_EASY;
    setup.playerTurnTime = 0.3;
    std::string error;
    ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
    ASSERT_TRUE(pair_->RunUntil([&] { return pair_->Current().devices[0].boards.size() >= 2; }, kLong));
    const int master = M(0).IsMasterClient() ? 0 : 1;
    const int other = 1 - master;
    pair_->Device(master).app->Get<RoomClient>().Drop();
    pair_->Freeze(master, true);
    ASSERT_TRUE(pair_->RunUntil([&] { return M(other).IsMasterClient(); }, kLong)) << "the role moved";
    ASSERT_TRUE(pair_->RunUntil([&] { return pair_->Current().devices[other].winnerId.has_value(); }, kLong));
    EXPECT_EQ(*pair_->Current().devices[other].winnerId, pair_->UserId(other));
    EXPECT_EQ(M(other).PlayerOfId(pair_->UserId(master)).remaingTurn, -1) << "lost on time";
    pair_->Freeze(master, false);
    pair_->RunUntil([] { return BothReported(); }, kLong);
}

// The shooter's app goes to the background with its striker in flight and comes back: the shot is
// abandoned and the turn passes to the other player with the board as the shooter's device had it.
TEST_F(OnlineMatchTest, AShotInFlightWhenTheShooterPausesPassesTheTurn) {
    OnlineMatchSetup setup;
    setup.levelA = setup.levelB = Constant::GameDifficulty::MEDIUM;
    std::string error;
    ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
    int shooter = -1;
    ASSERT_TRUE(pair_->RunUntil(
        [&] {
            for (int d = 0; d < 2; ++d)
                if (M(d).IsMyTurn() && M(d).GetRoomStatus() == RoomStatus::TurnContinue) shooter = d;
            return shooter >= 0;
        },
        kLong));
    const int shooterId = pair_->UserId(shooter);
    const int shotsBefore = M(shooter).ShotCount();
    M(shooter).OnApplicationPause(true);
    M(shooter).OnApplicationPause(false);
    ASSERT_TRUE(pair_->RunUntil(
        [&] {
            return M(1 - shooter).IsMyTurn() && M(1 - shooter).GetRoomStatus() == RoomStatus::TurnStart &&
                   M(shooter).CurrentTurnIdInRoom() != shooterId;
        },
        kLong))
        << "the turn passed on both devices";
    EXPECT_EQ(M(shooter).ShotCount(), shotsBefore) << "the abandoned shot was not judged";
    ASSERT_TRUE(pair_->RunUntil([] { return BothShown() && BothReported(); }, kLong));
    pair_->CompareBoards();
    EXPECT_EQ(pair_->Current().boardsEqual, pair_->Current().boardsCompared);
}

// One player leaves through the dialog: the leaver reports its own loss, the other device shows the
// win by departure and reports it too, and the server settles the match once, for the one who stayed.
TEST_F(OnlineMatchTest, LeavingGivesTheMatchToTheOtherAndBothReportIt) {
    OnlineMatchSetup setup;
    setup.levelA = setup.levelB = Constant::GameDifficulty::MEDIUM;
    std::string error;
    ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
    ASSERT_TRUE(pair_->RunUntil([&] { return pair_->Current().devices[0].boards.size() >= 3; }, kLong));
    const std::int64_t before0 = Coins(0);
    M(1).ConfirmExit();
    ASSERT_TRUE(
        pair_->RunUntil([] { return pair_->Current().devices[0].winnerId && BothReported(); }, kLong));
    const auto& d = pair_->Current().devices;
    EXPECT_EQ(*d[0].winnerId, pair_->UserId(0));
    EXPECT_TRUE(d[0].left);
    EXPECT_EQ(d[0].reportCode, 200);
    EXPECT_EQ(d[1].reportCode, 200);
    EXPECT_EQ(Coins(0) - before0, 90) << "the table's prize, once";
}

// One device's match runs alone for a while: the other one loads its match late (still on the
// matching screen, its screen gone on the first one's side), or stops once its match scene is
// built. The first one waits for it, and the match starts and ends with equal boards.
TEST_F(OnlineMatchTest, AMatchWaitsForTheSecondPlayerToBeReady) {
    struct Case {
        const char* name;
        int lateWhileMatching;  // frames the later device is held on the matching screen
        bool stopsAfterLoading;
    } cases[] = {
        {"late from the matching screen", 600, false},
        {"stopped once its scene is built", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineMatchSetup setup;
        setup.levelA = setup.levelB = Constant::GameDifficulty::MEDIUM;
        setup.lateDeviceFrames = c.lateWhileMatching;
        std::string error;
        ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
        if (c.stopsAfterLoading) {
            pair_->Freeze(1, true);
            for (int i = 0; i < 600; ++i) pair_->Frame();  // ten seconds of the first device alone
            EXPECT_TRUE(pair_->Current().devices[0].boards.empty()) << "nothing starts with one player ready";
            pair_->Freeze(1, false);
        }
        ASSERT_TRUE(pair_->RunUntil([] { return BothShown() && BothReported(); }, kLong));
        pair_->CompareBoards();
        EXPECT_GT(pair_->Current().boardsCompared, 3);
        EXPECT_EQ(pair_->Current().boardsEqual, pair_->Current().boardsCompared);
    }
}

// A chat line shows at once at the sender's own side and at the far side of the other device, as plain
// text cut to its length; a line a peer makes up (too long, not text) is refused or shown as nothing.
TEST_F(OnlineMatchTest, ChatLinesShowAtTheSendersSide) {
    OnlineMatchSetup setup;
    setup.levelA = setup.levelB = Constant::GameDifficulty::MEDIUM;
    std::string error;
    ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
    auto& chats1 = CarromOnline::Chats::Build(*pair_->Device(1).app,
                                              pair_->Device(1).app->world().CreateObject("ChatRoot"), M(1));
    M(1).chats = &chats1;
    ASSERT_TRUE(pair_->RunUntil([&] { return !pair_->Current().devices[1].boards.empty(); }, kLong));
    std::vector<std::pair<int, std::string>> seen0, seen1;
    M(0).onChat = [&](int id, const std::string& m, bool) { seen0.push_back({id, m}); };
    M(1).onChat = [&](int id, const std::string& m, bool) { seen1.push_back({id, m}); };
    M(0).SendMessages("Nice shot!");
    ASSERT_EQ(seen0.size(), 1u) << "the sender's echo shows it at once";
    EXPECT_EQ(seen0[0].first, pair_->UserId(0));
    ASSERT_TRUE(pair_->RunUntil([&] { return !seen1.empty(); }, 10000));
    EXPECT_EQ(seen1[0], (std::pair<int, std::string>{pair_->UserId(0), "Nice shot!"}));
    EXPECT_TRUE(chats1.chatMessagePlayer2->Shown()) << "at the far side";
    EXPECT_FALSE(chats1.chatMessagePlayer1->Shown());
    EXPECT_EQ(chats1.chatMessagePlayer2->textMeshText->text, "Nice shot!");

    // Made up by the peer: a long line is cut to 40 code points, a huge one is refused, control
    // characters show nothing (text that is not UTF-8 never gets past the room protocol).
    RoomClient& peer = pair_->Device(0).app->Get<RoomClient>();
    const int refusedBefore = M(1).RefusedEvents();
    peer.RaiseEvent(
        10, {{"chatPlayerId", pair_->UserId(1)}, {"message", std::string(100, 'x')}, {"isChatMesage", true}});
    peer.RaiseEvent(
        10, {{"chatPlayerId", pair_->UserId(0)}, {"message", std::string(300, 'y')}, {"isChatMesage", true}});
    peer.RaiseEvent(10, {{"chatPlayerId", pair_->UserId(0)},
                         {"message", std::string("\x01\x1b[31m")},
                         {"isChatMesage", true}});
    peer.RaiseEvent(
        10, {{"chatPlayerId", pair_->UserId(0)}, {"message", std::string("99x")}, {"isChatMesage", false}});
    ASSERT_TRUE(pair_->RunUntil([&] { return seen1.size() >= 4; }, 10000));
    EXPECT_EQ(M(1).RefusedEvents(), refusedBefore + 1) << "the 300-byte line";
    EXPECT_EQ(chats1.chatMessagePlayer2->textMeshText->text, std::string(40, 'x'))
        << "the broken line shows nothing; the long one stays, cut, at the far side whatever id it named";
    EXPECT_FALSE(chats1.chatMessagePlayer1->Shown());
    EXPECT_TRUE(chats1.emojiMessagePlayer2->gameObject().activeSelf())
        << "an unknown emoji plays the first one";
    // The managers outlive this test until the next match's first frame, whose notifications come
    // before its scene change: nothing may still write into this test's lines then.
    M(0).onChat = nullptr;
    M(1).onChat = nullptr;
}

// One device's client sends what no honest peer sends: events out of turn, men that do not exist,
// positions that are not numbers, unknown messages and codes, and a snapshot that is not one. The
// other device drops each with a log line, and the match plays on to a settled result.
TEST_F(OnlineMatchTest, AHostilePeerCannotHarmTheMatch) {
    OnlineMatchSetup setup;
    setup.levelA = setup.levelB = Constant::GameDifficulty::HARD;
    std::string error;
    ASSERT_TRUE(pair_->Begin(setup, Index(), error)) << error;
    // Wait for the honest device's turn: everything the hostile one sends now is out of turn.
    ASSERT_TRUE(pair_->RunUntil(
        [&] {
            return pair_->Current().devices[0].boards.size() >= 2 && M(0).IsMyTurn() &&
                   M(0).GetRoomStatus() == RoomStatus::TurnStart;
        },
        kLong));
    RoomClient& hostile = pair_->Device(1).app->Get<RoomClient>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int honest = pair_->UserId(0), bad = pair_->UserId(1);
    std::vector<std::pair<int, CarromOnline::RoomTable>> attacks = {
        {8, {{"viewId", 3}, {"carromPlayerId", bad}}},     // a man collected out of turn
        {6, {{"viewId", 1}, {"carromPlayerId", honest}}},  // a penalty out of turn
        {5,
         {{"messageId", 1}, {"viewId", 13}, {"ownerId", 0}, {"position", CarromOnline::RoomVec3{0, 0, 0}}}},
        {4, {{"position", CarromOnline::RoomVec3{nan, 0, 0}}}},
        {1, {{"messagePopUpId", 99}}},
        {200, {{"viewId", 1}}},
        {3, {{"direction", std::string("up")}, {"dragDistance", 1.f}}},
    };
    // A result, a turn and a time-out from a device that is neither the master nor the shooter.
    int propertyAttacks = 0;
    if (!hostile.IsMasterClient()) {
        attacks.push_back({11, {{"Winner", bad}, {"Looser", honest}}});
        hostile.SetRoomProperties({{"OnTurnBegins", true}, {"Turn", bad}, {"RoomStatus", 3}}, true);
        hostile.SetRoomProperties({{"OnActionTimeOut", true}}, true);
        propertyAttacks = 2;
    }
    for (const auto& [code, payload] : attacks)
        hostile.RaiseEvent(static_cast<std::uint8_t>(code), payload, true);
    hostile.SetRoomProperties(
        {{"OnRoomStatusChanged", true}, {"RoomStatus", 4}, {"RawData", std::string("{\"senderId\":")}}, true);
    const int expected = static_cast<int>(attacks.size()) + 1 + propertyAttacks;
    ASSERT_TRUE(pair_->RunUntil([&] { return M(0).RefusedEvents() >= expected; }, kLong))
        << M(0).RefusedEvents() << " refused";
    ASSERT_TRUE(pair_->RunUntil([] { return BothShown() && BothReported(); }, kLong));
    pair_->CompareBoards();
    const OnlineMatchOutcome& o = pair_->Current();
    EXPECT_EQ(o.boardsEqual, o.boardsCompared);
    EXPECT_EQ(*o.devices[0].winnerId, *o.devices[1].winnerId);
}

}  // namespace
}  // namespace Carrom
