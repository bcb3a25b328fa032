// Bot matches against the real game server on loopback (behind a relay the test can cut): whole
// seeded matches settled once, with the claimed win replayed by the server; the user's three
// time-outs; pauses of 10 s and 30 s; the app killed and started again with the board as it was;
// network outages of 5 s and 30 s; a stored match that is already over. The clock the manager reads
// is the engine's real time, stepped by the frames, plus what the test adds for a pause.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "account/EditProfile.h"
#include "app/GameComposition.h"
#include "app/GameShotReplayer.h"
#include "bot/BotMatchEntry.h"
#include "bot/BotShotSource.h"
#include "bot/CarromMen.h"
#include "bot/CarromPlayer.h"
#include "bot/PlayManager.h"
#include "engine/core/Log.h"
#include "online/tests/TcpRelay.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/records/RecordParse.h"
#include "services/gameserver/GameContent.h"
#include "services/gameserver/GameServer.h"
#include "services/gameserver/GameStore.h"

namespace CarromOnlineBot {
namespace {

namespace fs = std::filesystem;
using namespace Carrom;
using Carrom::Constant;

constexpr int kMatchFrames = 3'000'000;  // a whole match stepped at 60 frames a game second
constexpr const char* kTestScene = "BotTest";

// One game server and one copy of the game in front of it through a relay.
class BotMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (getenv("CARROM_TRACE")) engine::SetLogThreshold(engine::LogLevel::Debug);
        root_ = fs::temp_directory_path() / ("carrom-bot-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        GameServer::GameServerOptions options;
        options.settings.listen = "127.0.0.1:0";
        options.settings.threads = 2;
        options.settings.handlerThreads = 2;
        options.settings.startingCoins = 100000;
        options.dataDir = (root_ / "server").string();
        options.shotReplayer =
            std::make_shared<GameShotReplayer>(GameServer::MakeDefaultGameContent().trickShots);
        options.log = [](const std::string&) {};
        std::string error;
        server_ = GameServer::GameServer::Open(std::move(options), error);
        ASSERT_TRUE(server_) << error;
        ASSERT_TRUE(server_->Listen(error)) << error;
        relay_ = std::make_unique<CarromOnline::Testing::TcpRelay>(server_->Port());
        ASSERT_TRUE(relay_->Ok());
        Compose();
    }
    void TearDown() override {
        game_.reset();
        relay_.reset();
        server_.reset();
        fs::remove_all(root_);
    }

    std::string BaseUrl() const {
        return "http://127.0.0.1:" + std::to_string(relay_->Port()) + "/carrom/v1/";
    }

    // A copy of the game on the test's data folder (a second call is the app started again).
    void Compose() {
        game_.reset();
        Settings settings;
        settings.dataDir = root_ / "device";
        settings.cacheDir = root_ / "device" / "cache";
        settings.serverBaseUrl = BaseUrl();
        settings.probeUrl = BaseUrl() + "?action=rules";
        GameOptions o;
        o.seed = 7;
        o.settings = settings;
        std::string error;
        auto composed = ComposeGame(std::move(o), error);
        ASSERT_TRUE(composed) << error;
        game_.emplace(std::move(*composed));
        engine::Application& app = App();
        app.scenes().Register(kTestScene, [this](engine::Application& a) {
            std::string why;
            auto s = SessionSettings(a, why);
            ASSERT_TRUE(s) << why;
            if (prepare_) prepare_(*s);
            PlayManager& m = BuildBotScene(a, *s, false);
            m.clock = [&a, this] { return a.time().realtimeSinceStartup + skew_; };
            m.networkReported = [this] { return networkOn_; };
            m.onResult = [this](std::optional<int> winner, bool draw) {
                shown_ = true;
                winner_ = winner;
                draw_ = draw;
            };
            m.onReported = [this](int code, const std::string& answer) {
                reportCode_ = code;
                reportAnswer_ = answer;
            };
        });
        // A device that has been here before: no first-run login panel waits for a choice, and the
        // profile editor a first sign-in opens is closed again.
        Prefs().IsNewUser(false);
        app.scenes().LoadSceneAsync("Home");
        ASSERT_TRUE(Await([&] { return Prefs().IsLogin() && GameUtility::Instance(App()); }))
            << "the device could not sign in";
        if (auto* editor = app.world().FindObjectOfType<EditProfile>(true)) editor->Dismiss();
    }

    engine::Application& App() { return *game_->app; }
    PreferenceManager& Prefs() { return PreferenceManager::Of(App()); }
    PlayManager* M() { return PlayManager::Instance(App()); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        return App().RunUntil(done, maxFrames, 1.0 / 60);
    }
    // Frames until the server's answer is in, bounded by the wall clock (answers do not come in frames).
    // Paced at a millisecond a frame, so a slow answer on a loaded machine does not run the game's
    // clock far ahead before the match (a long-running clock is not what these tests are about).
    bool Await(const std::function<bool()>& done, double seconds = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            App().Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::int64_t Coins() {
        std::int64_t coins = -1;
        server_->Store().Read([&](GameServer::GameStoreReader& r) {
            if (auto user = r.FindUser(Prefs().UserId())) coins = user->coin;
        });
        return coins;
    }
    std::optional<GameServer::MatchRow> MatchRow() {
        std::optional<GameServer::MatchRow> row;
        const std::int64_t id = std::stoll(GameUtility::Instance(App())->matchId);
        server_->Store().Read([&](GameServer::GameStoreReader& r) { row = r.FindMatch(id); });
        return row;
    }
    std::int64_t SettledWinner() {
        std::int64_t winner = 0;
        const std::int64_t id = std::stoll(GameUtility::Instance(App())->matchId);
        server_->Store().Read([&](GameServer::GameStoreReader& r) {
            for (const auto& p : r.MatchPlayers(id))
                if (p.result == "WIN") winner = p.userId;
        });
        return winner;
    }

    // Asks the server for a bot match on the 50-coin table and opens the scene with the hand-over.
    void StartMatch(Constant::GameStyle style, std::function<void(BotMatchSettings&)> prepare = {}) {
        prepare_ = std::move(prepare);
        shown_ = false;
        reportCode_ = 0;
        std::optional<std::string> answer;
        SendAction(*GameUtility::Instance(App()), "createMatchHistory",
                   ServerActions::CreateMatchHistory(ClientFields::Of(App()), {Prefs().UserId()},
                                                     "Bt-test-" + std::to_string(++rooms_), 50,
                                                     Constant::GameType::ONLINE, static_cast<int>(style), 0),
                   [&](const std::string&, const Payload&, int, const std::optional<std::string>& result,
                       const std::string& error) { answer = result.value_or("failed: " + error); });
        ASSERT_TRUE(Await([&] { return answer.has_value(); }));
        std::string error;
        ASSERT_TRUE(HandOverBotMatch(App(), *answer, 50, style, error)) << error << ": " << *answer;
        App().scenes().LoadSceneAsync(kTestScene);
        ASSERT_TRUE(RunUntil([&] { return M() && M()->carromBoard && M()->CurrentTurnId != 0; }, 2000));
    }
    bool UserTurnOpen() {
        return M() && M()->CurrentTurnId == Prefs().UserId() && M()->lastRoomStatus == RoomStatus::TurnStart;
    }
    // The app goes away for `seconds` and comes back.
    void Pause(double seconds) {
        App().SetPaused(true);
        skew_ += seconds;
        App().SetPaused(false);
    }
    std::vector<engine::Vec3> Positions() {
        std::vector<engine::Vec3> out;
        for (CarromMen* m : M()->carromMens)
            out.push_back(m->gameObject().activeSelf() ? m->transform().localPosition : engine::Vec3{});
        return out;
    }
    static std::vector<engine::Vec3> Positions(const PlayingMatchData& d) {
        std::vector<engine::Vec3> out;
        for (const CarromCoin& c : d.carromMens)
            out.push_back(c.menStatus == "NOT_POCKED"
                              ? engine::Vec3{c.startPosition.x, c.startPosition.y, c.startPosition.z}
                              : engine::Vec3{});
        return out;
    }

    fs::path root_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::unique_ptr<CarromOnline::Testing::TcpRelay> relay_;
    std::optional<Game> game_;
    std::function<void(BotMatchSettings&)> prepare_;
    double skew_ = 0;
    bool networkOn_ = true;
    int rooms_ = 0;
    bool shown_ = false;
    std::optional<int> winner_;
    bool draw_ = false;
    int reportCode_ = 0;
    std::string reportAnswer_;
};

// The computer plays the user's seat; the server charges the fee when the match opens, replays a
// claimed win from its seed and the device's shots, and pays the prize once.
TEST_F(BotMatchTest, WholeSeededMatchesSettleOnce) {
    for (const auto style : {Constant::GameStyle::BLACK_OR_WHITE, Constant::GameStyle::FREE}) {
        SCOPED_TRACE(static_cast<int>(style));
        const std::int64_t before = Coins();
        StartMatch(style, [](BotMatchSettings& s) {
            s.userComputer = Constant::GameDifficulty::VERY_HARD;
            s.instant = true;
        });
        EXPECT_EQ(Coins(), before - 50) << "the fee is charged when the match opens";
        const auto over = [&] { return shown_; };
        ASSERT_TRUE(RunUntil(over, kMatchFrames));
        ASSERT_TRUE(Await([&] { return reportCode_ != 0; }));
        SCOPED_TRACE("seed " + std::to_string(MatchRow()->botSeed));
        EXPECT_EQ(M()->Reports(), 1);
        ASSERT_TRUE(winner_);
        const int prize = GameUtility::Instance(App())->currentMatchWinningCoins;
        EXPECT_GT(prize, 0);
        // The server replays a claimed win and pays only when the replay comes to the same result;
        // the device's play must replay exactly.
        EXPECT_EQ(reportCode_, 200) << reportAnswer_;
        EXPECT_EQ(SettledWinner(), *winner_) << reportAnswer_;
        const std::int64_t expected = before - 50 + (*winner_ == Prefs().UserId() ? prize : 0);
        EXPECT_EQ(Coins(), expected);
        EXPECT_FALSE(Prefs().LastBotGamePlayInProgress()) << "the stored match is cleared at the end";
        // The replay comes to the device's result whoever won (the server replays only a claimed win).
        GameServer::BotMatchSetup setup;
        setup.matchId = MatchRow()->id;
        setup.seed = MatchRow()->botSeed;
        setup.gameStyle = static_cast<int>(style);
        setup.botIntelligencyType = M()->settings.player2.botIntelligencyType;
        setup.playerId = Prefs().UserId();
        setup.botId = M()->settings.player2.id;
        GameServer::ShotLog log;
        for (const LoggedShot& s : M()->Log().shots)
            log.shots.push_back({s.position, s.directionX, s.directionY, s.pull, s.seconds});
        log.timeouts = M()->Log().timeouts;
        const auto replay =
            GameShotReplayer(GameServer::MakeDefaultGameContent().trickShots).ReplayBotMatch(setup, log);
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->playerWon, *winner_ == Prefs().UserId());
        // A second report of the same match changes nothing.
        std::optional<int> again;
        Payload payload = ServerActions::UpdateMatchHistory(
            ClientFields::Of(App()), "ONLINE", GameUtility::Instance(App())->matchId,
            MatchResult{Prefs().UserId(), "me"}, MatchResult{M()->settings.player2.id, "bot"});
        payload.emplace_back("shot_log", M()->Log().ToJson());
        SendAction(*GameUtility::Instance(App()), "updateMatchHistory", std::move(payload),
                   [&](const std::string&, const Payload&, int code, const std::optional<std::string>&,
                       const std::string&) { again = code; });
        ASSERT_TRUE(Await([&] { return again.has_value(); }));
        EXPECT_EQ(Coins(), expected);
    }
}

// A claimed win whose shots do not play a whole match against the seeded bot pays nothing.
TEST_F(BotMatchTest, AWinTheReplayDoesNotConfirmPaysNothing) {
    StartMatch(Constant::GameStyle::FREE, [](BotMatchSettings& s) { s.instant = true; });
    const std::int64_t before = Coins();
    MatchLog forged;
    forged.shots.push_back({0.5, 0, 1, 0.9, 1});
    std::optional<std::string> answer;
    Payload payload = ServerActions::UpdateMatchHistory(
        ClientFields::Of(App()), "ONLINE", GameUtility::Instance(App())->matchId,
        MatchResult{Prefs().UserId(), "me"}, MatchResult{M()->settings.player2.id, "bot"});
    payload.emplace_back("shot_log", forged.ToJson());
    SendAction(*GameUtility::Instance(App()), "updateMatchHistory", std::move(payload),
               [&](const std::string&, const Payload&, int, const std::optional<std::string>& result,
                   const std::string& error) { answer = result.value_or(error); });
    ASSERT_TRUE(Await([&] { return answer.has_value(); }));
    EXPECT_NE(answer->find("nothing was paid"), std::string::npos) << *answer;
    EXPECT_EQ(Coins(), before);
    EXPECT_EQ(MatchRow()->status, "ACTIVE");
}

// Nobody shoots for the user: each expiry costs one allowance, and the third puts the user out.
TEST_F(BotMatchTest, ThreeTimeOutsLoseTheMatch) {
    StartMatch(Constant::GameStyle::BLACK_OR_WHITE, [](BotMatchSettings& s) {
        s.instant = true;
        s.botMayLeave = false;
    });
    ASSERT_TRUE(RunUntil([&] { return shown_; }, 200000));
    ASSERT_TRUE(Await([&] { return reportCode_ != 0; }));
    EXPECT_EQ(winner_, M()->settings.player2.id);
    EXPECT_EQ(M()->Player1().remaingTurn, 0);
    EXPECT_EQ(M()->Player1().Lights(), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(M()->Log().timeouts.size(), 3u);
    EXPECT_EQ(M()->ResultLine(), "Player1 turn exhausted");
    EXPECT_EQ(reportCode_, 200) << reportAnswer_;
    EXPECT_EQ(SettledWinner(), M()->settings.player2.id);
}

// A pause of 10 s leaves the clock running where it stood; one of 30 s asks the server, which keeps
// the match, and the turn goes on from the snapshot with a full clock and every man in place.
TEST_F(BotMatchTest, PausesOfTenAndThirtySeconds) {
    StartMatch(Constant::GameStyle::BLACK_OR_WHITE, [](BotMatchSettings& s) {
        s.instant = true;
        s.botMayLeave = false;
    });
    ASSERT_TRUE(RunUntil([&] { return UserTurnOpen() && M()->SecondsLeft() < 14; }, 20000));
    const double left = M()->SecondsLeft();
    Pause(10);
    App().Frame(1.0 / 60);
    EXPECT_TRUE(M()->IsGameInProgress);
    EXPECT_NEAR(M()->SecondsLeft(), left - 10, 0.1);

    ASSERT_TRUE(RunUntil([&] { return UserTurnOpen() && M()->SecondsLeft() < 14; }, 40000));
    PlayManager* before = M();
    const std::vector<engine::Vec3> at = Positions();
    const auto collected = M()->table.players;
    Pause(30);
    EXPECT_FALSE(M()->IsGameInProgress) << "the clock waits for the server's word";
    ASSERT_TRUE(Await([&] { return M() == before && UserTurnOpen() && M()->IsGameInProgress; }));
    EXPECT_GT(M()->SecondsLeft(), 14.5);
    EXPECT_EQ(Positions(), at);
    EXPECT_EQ(M()->table.players[0].CollectedCarromMens, collected[0].CollectedCarromMens);
    EXPECT_EQ(M()->table.players[1].CollectedCarromMens, collected[1].CollectedCarromMens);
}

// The app is killed in the middle of a match and started again: the stored match resumes through the
// server with every man where the snapshot had it, the collections, the turn and the allowances.
TEST_F(BotMatchTest, KilledAndStartedAgainTheMatchResumesWhereItStood) {
    // The server draws each match's seed, and now and then a match is over before the user's turn
    // after the sixth shot: another one is asked for.
    bool reached = false;
    for (int match = 0; match < 4 && !reached; ++match) {
        StartMatch(Constant::GameStyle::FREE, [](BotMatchSettings& s) {
            s.userComputer = Constant::GameDifficulty::HARD;
            s.instant = true;
            s.botMayLeave = false;
        });
        ASSERT_TRUE(RunUntil([&] { return M()->IsGameOver() || (M()->ShotCount() >= 6 && UserTurnOpen()); },
                             kMatchFrames));
        reached = !M()->IsGameOver();
    }
    ASSERT_TRUE(reached) << "four matches were over before the user's turn after the sixth shot";
    // The snapshot written when this turn opened is what the device keeps.
    const auto stored = ParseRecord<PlayingMatchData>(Prefs().BotGamePlayData());
    ASSERT_TRUE(stored.value) << stored.error;
    ASSERT_TRUE(Prefs().LastBotGamePlayInProgress());
    const int shotsLogged = static_cast<int>(M()->Log().shots.size());

    Compose();  // killed, and started again on the same data
    std::optional<bool> resumed;
    ResumeBotMatch(*GameUtility::Instance(App()), [&](bool ok, const std::string& why) {
        EXPECT_TRUE(ok) << why;
        resumed = ok;
    });
    ASSERT_TRUE(Await([&] { return resumed.has_value(); }));
    prepare_ = [](BotMatchSettings& s) {
        s.instant = true;
        s.botMayLeave = false;
    };
    App().scenes().LoadSceneAsync(kTestScene);
    ASSERT_TRUE(RunUntil([&] { return M() && M()->lastRoomStatus == RoomStatus::TurnStart; }, 2000));
    EXPECT_EQ(Positions(), Positions(*stored.value));
    std::vector<int> self, opponent;
    for (const CarromCoin& c : stored.value->CarromMenSelf) self.push_back(c.id);
    for (const CarromCoin& c : stored.value->CarromMenOpponent) opponent.push_back(c.id);
    EXPECT_EQ(M()->table.players[0].CollectedCarromMens, self);
    EXPECT_EQ(M()->table.players[1].CollectedCarromMens, opponent);
    for (size_t i = 0; i < stored.value->carromMens.size(); ++i)
        EXPECT_EQ(static_cast<int>(M()->table.men[i].menStatus),
                  stored.value->carromMens[i].menStatus == "NOT_POCKED" ? 0
                  : stored.value->carromMens[i].menStatus == "POCKED"   ? 1
                                                                        : 2);
    EXPECT_EQ(M()->CurrentTurnId, stored.value->activeTurn);
    EXPECT_EQ(M()->Player1().remaingTurn, stored.value->selfUserRemaingTurn);
    EXPECT_EQ(M()->Player2().remaingTurn, stored.value->opponentUserRemaingTurn);
    EXPECT_EQ(static_cast<int>(M()->Log().shots.size()), shotsLogged) << "the user's shots come back too";
}

// The network goes away during the user's turn. After 5 s the clock goes on with the time the user
// had; after 30 s the server is asked and the turn restarts from the snapshot.
TEST_F(BotMatchTest, OutagesOfFiveAndThirtySeconds) {
    StartMatch(Constant::GameStyle::BLACK_OR_WHITE, [](BotMatchSettings& s) {
        s.instant = true;
        s.botMayLeave = false;
    });
    for (const double outage : {5.0, 30.0}) {
        SCOPED_TRACE(outage);
        ASSERT_TRUE(RunUntil(
            [&] { return UserTurnOpen() && M()->SecondsLeft() < 14 && M()->SecondsLeft() > 12; }, 40000));
        const int turns = M()->Player1().remaingTurn;
        networkOn_ = false;
        relay_->Refuse(true);
        relay_->Cut();
        ASSERT_TRUE(RunUntil([&] { return M()->Reconnecting(); }, 200));
        const double left = M()->SecondsLeft();
        const double start = App().time().realtimeSinceStartup;
        ASSERT_TRUE(RunUntil([&] { return App().time().realtimeSinceStartup - start >= outage; }, 100000));
        EXPECT_TRUE(M()->Reconnecting());
        EXPECT_EQ(M()->Player1().remaingTurn, turns) << "no time-out while the network is away";
        networkOn_ = true;
        relay_->Refuse(false);
        ASSERT_TRUE(Await([&] { return !M()->Reconnecting() && M()->IsGameInProgress && UserTurnOpen(); }));
        if (outage < PlayManager::kLongOutageSeconds)
            EXPECT_NEAR(M()->SecondsLeft(), left, 2.1) << "the clock resumes with the time the user had";
        else
            EXPECT_GT(M()->SecondsLeft(), 14) << "the server's snapshot restarts the turn";
        EXPECT_TRUE(UserTurnOpen());
        EXPECT_EQ(M()->Player1().remaingTurn, turns);
    }
}

// A stored match whose snapshot is already won shows the card again and reports nothing.
TEST_F(BotMatchTest, AStoredMatchWithAWinnerShowsTheCardWithoutASecondReport) {
    StartMatch(Constant::GameStyle::BLACK_OR_WHITE, [](BotMatchSettings& s) { s.instant = true; });
    PlayingMatchData won = M()->Snapshot();
    for (CarromCoin& c : won.carromMens)
        if (c.menType == "WHITE" || c.menType == "QUEEN") {
            c.menStatus = c.menType == "QUEEN" ? "COVERED" : "POCKED";
            won.CarromMenSelf.push_back(c);
        }
    Prefs().MatchData(RecordToText(won));
    Prefs().LastBotGamePlayInProgress(true);
    shown_ = false;
    reportCode_ = 0;
    App().scenes().LoadSceneAsync(kTestScene);
    ASSERT_TRUE(RunUntil([&] { return shown_; }, 2000));
    EXPECT_EQ(winner_, Prefs().UserId());
    App().RunFrames(120);
    EXPECT_EQ(M()->Reports(), 0);
    EXPECT_EQ(reportCode_, 0);
    EXPECT_EQ(MatchRow()->status, "ACTIVE") << "nothing settled the match";
}

// A skill the server sends outside 0..4 plays at the nearest level, and the match goes on.
TEST(BotLevelTest, OutOfRangeSkillsTakeTheNearestLevel) {
    const struct {
        int given;
        Constant::GameDifficulty level;
    } cases[] = {{-7, Constant::GameDifficulty::VERY_EASY}, {0, Constant::GameDifficulty::VERY_EASY},
                 {3, Constant::GameDifficulty::HARD},       {4, Constant::GameDifficulty::VERY_HARD},
                 {5, Constant::GameDifficulty::VERY_HARD},  {1000, Constant::GameDifficulty::VERY_HARD}};
    for (const auto& c : cases) EXPECT_EQ(BotLevel(c.given), c.level) << c.given;
}

}  // namespace
}  // namespace CarromOnlineBot
