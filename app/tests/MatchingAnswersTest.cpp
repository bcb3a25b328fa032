// What the matching and tables screens do with each kind of answer the game server can give, the
// broken ones included: one copy of the game against a loopback server that answers as each case
// says, table-driven.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "app/GameComposition.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "engine/ui/InputField.h"
#include "online/MatchingView.h"
#include "online/OnlineClubView.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "shell/CoinAnimation.h"

namespace Carrom {
namespace {

namespace fs = std::filesystem;
using CarromOnline::MatchingView;
using engine::testing::TestHttpServer;
using engine::testing::TestRequest;
using engine::testing::TestResponse;

// The player this copy of the game signs in as. Answers list this id next to 9, the opponent, so a
// screen can tell its own entry from the other one.
constexpr int kUser = 7;

// A match answer: `status` of the envelope, the match's own status and the players (id:status).
std::string MatchAnswer(std::string_view status, std::string_view matchStatus,
                        std::vector<std::pair<int, std::string>> players, std::string_view message = "") {
    // Players are joined by commas by hand: none gives an empty array, and 7 and 9 give two
    // objects with one comma between them. Nothing is escaped, so a quote or backslash in an
    // argument would break the JSON.
    std::string list;
    for (const auto& [id, playerStatus] : players) {
        if (!list.empty()) list += ",";
        list += R"({"userId":)" + std::to_string(id) + R"(,"nickName":"P)" + std::to_string(id) +
                R"(","status":")" + playerStatus + R"(","userType":"NORMAL_USER"})";
    }
    // The entry fee of 50 and the prize of 90 agree with the Bronze table that SetUp puts in the
    // session, and the prize is the figure the match test later reads back as the winning coins.
    return R"({"requestStatus":{"status":")" + std::string(status) + R"(","message":")" +
           std::string(message) + R"("},"matchInfo":{"matchId":"m1","status":")" + std::string(matchStatus) +
           R"(","roomId":"ROOM1","entryFee":50,"gameStyle":0,"numberOfPlayers":2,"playerInfoList":[)" + list +
           R"(],"prize":[{"coin":90}]}})";
}

// Tests set one answer with Answer(), drive a screen, then step frames with Run() until the screen
// reacts. The handler reads that answer on the server's threads, while the game runs on the test's
// thread.
class MatchingAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to exist before the game is composed, since its origin goes into the
        // settings.
        server_ = std::make_unique<TestHttpServer>([this](const TestRequest& r) {
            std::lock_guard lock(mutex_);
            const auto at = r.target.find("action=");
            // Takes everything behind the seven characters of "action=", to the end of the target.
            // The comparisons below therefore match only when the action is the last parameter.
            const std::string action = at == std::string::npos ? "" : r.target.substr(at + 7);
            // Checked before the defaults, so a test can replace the answer to a sync or login as
            // well.
            if (action == answeredAction_) return answer_;
            if (action == "syncUserData" || action == "userLogin")
                return TestResponse{200, R"({"requestStatus":{"status":"OK"},"onlineClubs":[{"fee":50,)"
                                         R"("winAmounts":[90],"clubName":"Bronze","totalOnlinePlayer":3}]})"};
            return TestResponse{200, R"({"requestStatus":{"status":"OK"}})"};
        });
        // The process id keeps test processes running at the same time out of each other's data,
        // and the removal clears what an aborted run with the same id left behind.
        root_ = fs::temp_directory_path() / ("carrom-answers-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        Settings settings;
        settings.dataDir = root_;
        settings.cacheDir = root_ / "cache";
        settings.serverBaseUrl = server_->Origin() + "/carrom/v1/";
        // Nobody listens on this port, so no room can be joined and a search cannot meet a player.
        // What the screens do then depends on the game server's answers alone.
        settings.roomServerUrl =
            "ws://127.0.0.1:" + std::to_string(engine::testing::ClosedLoopbackPort()) + "/";
        GameOptions options;
        options.settings = settings;
        std::string error;
        std::optional<Game> composed = ComposeGame(std::move(options), error);
        ASSERT_TRUE(composed) << error;
        game_.emplace(std::move(*composed));
        PreferenceManager& prefs = PreferenceManager::Of(App());
        // Identity and coins are in place before the Home scene loads. The balance of 1000 is well
        // above the fee of 50, so a lack of coins can only come from an answer.
        prefs.UserId(kUser);
        prefs.AccessToken("token");
        prefs.CoinBalance(1000);
        App().scenes().Register("AnswersIdle", [](engine::Application&) {});
        App().scenes().LoadSceneAsync("Home");
        ASSERT_TRUE(App().RunUntil([&] { return App().scenes().activeSceneName() == "Home"; }, 600));
        App().RunFrames(5);
        // The tables as the last sync would have brought them.
        ServerSession* session = ServerSession::Instance(App());
        ASSERT_TRUE(session);
        OnlineClub bronze;
        bronze.fee = 50;
        bronze.winAmounts = {90};
        bronze.clubName = "Bronze";
        session->OnlineClubs = {bronze};
    }
    // The game goes first, while the server it talks to still runs. The server must be stopped
    // here and not left to the destructor: members die in reverse order, so the mutex and answer
    // its handler uses would be gone before it.
    void TearDown() override {
        game_.reset();
        server_.reset();
        fs::remove_all(root_);
    }
    engine::Application& App() { return *game_->app; }
    void Answer(std::string action, TestResponse response) {
        // Action and answer change under one lock, so a request never sees the new action with the
        // old answer. Only one action is held, and a second call replaces the first.
        std::lock_guard lock(mutex_);
        answeredAction_ = std::move(action);
        answer_ = std::move(response);
    }
    // Frames (with a moment of wall time each, the server answers on its own threads) until `done`.
    bool Run(const std::function<bool()>& done) {
        // At most 3000 frames, which is 50 seconds of game time. The condition is tested before
        // each frame, so one that already holds costs no frame, and once more after the last.
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            App().Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::unique_ptr<TestHttpServer> server_;
    std::optional<Game> game_;
    fs::path root_;
    // Guards answeredAction_ and answer_, which the test writes and the server's threads read.
    std::mutex mutex_;
    std::string answeredAction_;
    TestResponse answer_;
};

// A match asked for at the end of a search (the view is driven to that step directly).
TEST_F(MatchingAnswersTest, AnswersToTheMatchRequest) {
    // The first three answers cannot be read as a match, the fourth is a readable refusal whose
    // own message is shown, and the fifth is accepted but lists only the player.
    struct Case {
        const char* name;
        TestResponse response;
        std::string alert;  // empty: no alert, the match goes on
    } cases[] = {
        {"server error", {500, "oops"}, "Network issue, Please retry."},
        {"empty body", {200, ""}, "Network issue, Please retry."},
        {"not JSON", {200, "<html>"}, "Network issue, Please retry."},
        {"refused",
         {200, MatchAnswer("FAIL", "NONE", {}, "You do not have enough coins for this table.")},
         "You do not have enough coins for this table."},
        {"no opponent named",
         {200, MatchAnswer("OK", "ACTIVE", {{kUser, ""}})},
         "Network issue, Please retry."},
        {"a person", {200, MatchAnswer("OK", "ACTIVE", {{kUser, ""}, {9, ""}})}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer("createMatchHistory", c.response);
        PreferenceManager::Of(App()).GameType("ONLINE");
        MatchingView& view = *OnlineClubView::Open(App()).matchingView;
        std::string loaded;
        // Records the scene instead of loading it, so the view outlives the case. It is set again
        // in each case because it refers to that case's own string.
        view.loadScene = [&](const std::string& scene) { loaded = scene; };
        // The wait below ends at the first alert it finds, so closing and showing the view again
        // must leave none from the case before.
        view.Dismiss();
        view.Show(ServerSession::Instance(App())->OnlineClubs.at(0));
        // The request at the end of a search, sent at once (the search itself finds nobody here).
        view.GetPlayerList(std::to_string(kUser) + ",9", "ROOM1");
        ASSERT_TRUE(Run([&] { return !loaded.empty() || !view.Alerts().empty(); }));
        if (c.alert.empty()) {
            EXPECT_EQ(loaded, "Online");
            EXPECT_TRUE(view.Alerts().empty());
            EXPECT_EQ(GameUtility::Instance(App())->CarromPlayerDetail2.id, 9);
            EXPECT_EQ(GameUtility::Instance(App())->currentMatchWinningCoins, 90);
        } else {
            ASSERT_FALSE(view.Alerts().empty());
            EXPECT_EQ(view.Alerts().back(), c.alert);
            EXPECT_EQ(loaded, "");
        }
    }
}

// The player goes back while the match's coins fly: the screen closes, no match scene loads, and
// the animation lands its coins with nobody waiting for them.
TEST_F(MatchingAnswersTest, GoingBackWhileTheCoinsFlyLoadsNoMatch) {
    Answer("createMatchHistory", {200, MatchAnswer("OK", "ACTIVE", {{kUser, ""}, {9, ""}})});
    PreferenceManager::Of(App()).GameType("ONLINE");
    MatchingView& view = *OnlineClubView::Open(App()).matchingView;
    std::string loaded;
    view.loadScene = [&](const std::string& scene) { loaded = scene; };
    view.Show(ServerSession::Instance(App())->OnlineClubs.at(0));
    view.GetPlayerList(std::to_string(kUser) + ",9", "ROOM1");
    CoinAnimation* coins = CoinAnimation::Of(App());
    ASSERT_TRUE(coins);
    ASSERT_TRUE(Run([&] { return view.phase() == MatchingView::Phase::CoinAnimation; }))
        << (view.Alerts().empty() ? "" : view.Alerts().front());
    // Makes sure going back really happens in mid-flight; with no coins in the air the checks
    // below would prove nothing.
    ASSERT_GT(coins->CoinsFlying(), 0);
    view.OnBackPressed();
    ASSERT_TRUE(Run([&] { return coins->CoinsFlying() == 0; }));
    // One more second of game time, in which a scene load that was merely delayed would show up.
    App().RunFrames(60);
    EXPECT_EQ(loaded, "");
    EXPECT_EQ(view.phase(), MatchingView::Phase::Closed);
}

// A code typed on the join-by-code panel.
TEST_F(MatchingAnswersTest, AnswersAboutARoomCode) {
    // The alert follows the player's own status, WIN or LOSE, and a win reads the same whether the
    // match is still active or completed. forgetsRoom tells if the stored room name is gone when
    // the alert appears.
    struct Case {
        const char* name;
        TestResponse response;
        std::string alert;
        bool forgetsRoom;
    } cases[] = {
        // A failure leaves the screen (and forgets the room) only once its alert is answered.
        {"server error", {500, ""}, "Network issue, Please retry.", false},
        {"no such room",
         {200, R"({"requestStatus":{"status":"ROOMNOTEXIST"}})"},
         "Room code does't exit!",
         false},
        {"won, still active",
         {200, MatchAnswer("OK", "ACTIVE", {{kUser, "WIN"}, {9, "LOSE"}})},
         "Congratulation! You Won Last Match.",
         true},
        {"lost, finished",
         {200, MatchAnswer("OK", "COMPLETED", {{kUser, "LOSE"}, {9, "WIN"}})},
         "Oh! You Loss Last Match.",
         true},
        {"won, finished",
         {200, MatchAnswer("OK", "COMPLETED", {{kUser, "WIN"}, {9, "LOSE"}})},
         "Congratulation! You Won Last Match.",
         true},
        {"resumable but alone",
         {200, MatchAnswer("OK", "ACTIVE", {{kUser, ""}})},
         "Network issue, Please retry.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer("getMatchDetailsByRoomId", c.response);
        PreferenceManager& prefs = PreferenceManager::Of(App());
        prefs.GameType("FRIEND");
        // Stored anew for each case, since an earlier one may have cleared it. Only its presence
        // is checked later, not which name it holds.
        prefs.PrivateRoomName("OLD");
        MatchingView& view = *OnlineClubView::Open(App()).matchingView;
        view.ShowJoinRoomView();
        view.roomCodeInput->SetTextWithoutNotify(" ROOM1 ");
        view.JoinPrivateRoom();
        ASSERT_TRUE(Run([&] { return !view.Alerts().empty(); }));
        EXPECT_EQ(view.Alerts().back(), c.alert);
        EXPECT_EQ(!prefs.PrivateRoomName().has_value(), c.forgetsRoom);
        // The list is a copy and covers the cases already run, so the search goes from the back to
        // find this case's request.
        const auto requests = server_->Requests();
        const auto asked = std::find_if(requests.rbegin(), requests.rend(), [](const TestRequest& r) {
            return r.target.find("action=getMatchDetailsByRoomId") != std::string::npos;
        });
        ASSERT_NE(asked, requests.rend());
        // The closing ampersand is part of the check: a blank left behind the code, encoded or
        // not, would stand between ROOM1 and it.
        EXPECT_NE(asked->body.find("room_id=ROOM1&"), std::string::npos)
            << "the code is sent trimmed: " << asked->body;
        // Closes the screen with its alert still unanswered, so that the next case opens it
        // afresh.
        view.Dismiss();
    }
}

}  // namespace
}  // namespace Carrom
