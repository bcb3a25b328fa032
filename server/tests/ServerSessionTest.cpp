// The session against the real game server on a loopback port, behind a recording proxy that keeps
// every request as the server received it. The test moves the Application's clocks itself; waiting
// for the network runs frames of zero length, so no game or real time passes meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>

#include "engine/core/Application.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "services/gameserver/GameServer.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;
using engine::testing::TestHttpServer;

// Undoes one layer of form encoding: "%2B05%3A30" becomes "+05:30". Text that was encoded twice
// comes out still encoded once, which the `time_zone` check in the last test depends on.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+')
            out.push_back(' ');
        else if (text[i] == '%' && i + 2 < text.size()) {
            // For "%2B" the two digits parse as 43, the code of '+'. Skipping 2 here plus the
            // loop's own step moves past the escape. A '%' with fewer than two characters after it
            // fails the condition above and is copied as it stands.
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else
            out.push_back(text[i]);
    }
    return out;
}

// One request as `Forward` took it apart: the action from the URL, the fields from the form body,
// and the server's reply. The fields are a vector of pairs rather than a map, so their order and
// any repeats survive for `Keys()` to compare.
struct Received {
    std::string action;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string answer;
    // Gives the first value under the key. A missing field and an empty one both read as "", so a
    // test that cares about presence has to use `Keys()`.
    std::string Field(std::string_view key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return v;
        return {};
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& f : fields) keys.push_back(f.first);
        return keys;
    }
};

// The libcurl client, with the platform's network flag under the test's control and every request
// noted with the game time it was sent at.
class TestHttp final : public engine::HttpClient, public engine::FrameSystem {
public:
    explicit TestHttp(engine::Application& app) : app_(app) {}
    // The URL is noted before the request is moved into curl. An entry is made even if the
    // connection is then refused, so `sent` also covers requests the proxy never saw.
    std::shared_ptr<engine::HttpTransfer> Send(engine::HttpRequest request) override {
        sent.emplace_back(request.url, app_.time().time);
        return curl.Send(std::move(request));
    }
    // Changes only what the game is told about the network; `Send` still passes requests to curl
    // when this is false.
    bool IsNetworkReachable() const override { return reachable; }
    // Transfers are polled as frames begin, so a test has to keep running frames for answers to
    // arrive. `Pump` does that without moving the clocks.
    void BeginFrame(engine::Application&) override { curl.Poll(); }

    engine::CurlHttpClient curl;
    bool reachable = true;
    std::vector<std::pair<std::string, double>> sent;

private:
    engine::Application& app_;
};

class ServerSessionTest : public ::testing::Test {
protected:
    // Builds the chain from the far end: game server, proxy in front of it, settings that point at
    // the proxy, then the services, and the session last. The proxy's address is known only once
    // it runs, so the settings cannot be filled in earlier.
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("carrom-session-server-" + std::to_string(std::random_device{}()));
        GameServer::GameServerOptions options;
        // Port 0 lets the system choose a free port, so parallel runs don't collide. The game's
        // own requests don't use this port: the proxy passes them to the server through `Handle`.
        options.settings.listen = "127.0.0.1:0";
        options.settings.threads = 2;
        options.dataDir = (dir_ / "server").string();
        options.log = [](const std::string&) {};
        std::string error;
        server_ = GameServer::GameServer::Open(std::move(options), error);
        ASSERT_TRUE(server_) << error;
        ASSERT_TRUE(server_->Listen(error)) << error;
        proxy_ = std::make_unique<TestHttpServer>(
            [this](const engine::testing::TestRequest& r) { return Forward(r); });

        settings_.serverBaseUrl = proxy_->Origin() + "/carrom/v1/";
        // Nothing listens on this port, so the connectivity probe is refused locally and no test
        // depends on an outside network.
        settings_.probeUrl =
            "http://127.0.0.1:" + std::to_string(engine::testing::ClosedLoopbackPort()) + "/";
        settings_.dataDir = dir_ / "game";
        settings_.cacheDir = dir_ / "cache";
        app_.services().Register(std::make_shared<Settings>(settings_));
        PreferenceManager::Install(app_, settings_.dataDir, [](std::string_view) { return std::nullopt; });
        quorvane::NativeUtilityOptions native;
        native.dataDir = settings_.dataDir;
        quorvane::NativeUtility::Install(app_, native);
        // `http_` keeps the concrete type, giving tests access to `sent`, `reachable` and the curl
        // client, which the general interface doesn't offer.
        http_ = &engine::InstallHttpClient(app_, std::make_shared<TestHttp>(app_));
        RestClientOptions rest;
        rest.versionCode = quorvane::NativeUtility::VersionCode();
        rest.probeUrl = settings_.probeUrl;
        rest.cacheDir = settings_.cacheDir;
        rest.probeTimeoutSeconds = 2;
        app_.services().Register(std::make_shared<CallRestAPI>(app_, rest));
        // An empty scene is enough here, because the tests need only the event of "Home" being
        // loaded.
        app_.scenes().Register("Home", [](engine::Application&) {});
        InstallServerSession(app_);
    }
    void TearDown() override {
        // The proxy goes first because its handler calls into `server_`. Tests that cut the
        // connection have already reset it, and a second reset does nothing.
        proxy_.reset();
        server_.reset();
        fs::remove_all(dir_);
    }

    // The server answers first and the request is recorded afterwards, so whatever `Requests`
    // returns already has its answer. The game may not have received that answer yet, which is why
    // tests go on pumping after a request shows up.
    engine::testing::TestResponse Forward(const engine::testing::TestRequest& r) {
        const GameServer::HttpReply reply = server_->Handle({r.method, r.target, r.contentType, r.body});
        Received got;
        const auto at = r.target.find("action=");
        // Skips the 7 characters of "action=" and takes everything after them, so the action has
        // to be the last parameter in the URL. `Sent` and `SentAt` rely on the same with
        // `ends_with`.
        got.action = at == std::string::npos ? "" : r.target.substr(at + 7);
        std::string_view body = r.body;
        // Cuts one pair off the front per round. "a=1&b" gives ("a", "1") and then ("b", ""): a
        // pair without '=' keeps its whole text as the key, and a missing '&' empties `body` and
        // ends the loop.
        while (!body.empty()) {
            const auto amp = body.find('&');
            const std::string_view pair = body.substr(0, amp);
            const auto eq = pair.find('=');
            got.fields.emplace_back(Unescape(pair.substr(0, eq)),
                                    eq == std::string_view::npos ? "" : Unescape(pair.substr(eq + 1)));
            body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        }
        got.answer = reply.body;
        // Held only for the append, so the server's work on one request doesn't block another from
        // being recorded. Entries are therefore in the order the requests were finished.
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(got));
        return {static_cast<int>(reply.status), reply.body, reply.contentType};
    }

    // Returns copies made under the lock, so the result stays valid while the proxy goes on
    // appending to `received_`.
    std::vector<Received> Requests(std::string_view action) {
        std::lock_guard lock(mutex_);
        std::vector<Received> out;
        for (const Received& r : received_)
            if (r.action == action) out.push_back(r);
        return out;
    }

    // Runs zero-length frames until `done` holds; bounded in wall time.
    bool Pump(const std::function<bool()>& done) {
        // The limit runs on the steady clock because the Application's own clocks stand still
        // during the zero-length frames and could never end the loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until) {
            app_.Frame(0);
            if (done()) return true;
            // Sleeps until the network has something to do, or 5 ms at most, so that the loop
            // doesn't spin while a request is under way.
            http_->curl.WaitForActivity(std::chrono::milliseconds(5));
        }
        // One last look after the deadline, for a condition that came true during the final wait.
        return done();
    }
    // Moves both clocks forward by `seconds` in frames short enough for the game clock to follow.
    void Advance(double seconds) {
        // `Advance(1.1)` runs four frames of 0.25 s and one of 0.1 s. The small threshold keeps a
        // rounding remainder from adding another, nearly empty frame.
        for (; seconds > 1e-9; seconds -= 0.25) app_.Frame(std::min(0.25, seconds));
    }
    ServerSession& Session() { return *ServerSession::Instance(app_); }
    PreferenceManager& Prefs() { return PreferenceManager::Of(app_); }
    // Counts attempts on the client side, including those that never reached the proxy. Tests need
    // this once the proxy is closed, because `Requests` stops growing then.
    int Sent(std::string_view action) {
        int n = 0;
        for (const auto& [url, t] : http_->sent) n += url.ends_with("action=" + std::string(action)) ? 1 : 0;
        return n;
    }
    // Game times of the attempts in sending order, so the difference between neighbours is the
    // wait the session chose.
    std::vector<double> SentAt(std::string_view action) {
        std::vector<double> times;
        for (const auto& [url, t] : http_->sent)
            if (url.ends_with("action=" + std::string(action))) times.push_back(t);
        return times;
    }
    bool Answered(std::string_view action, size_t count) {
        return Requests(action).size() >= count && !Session().IsSyncInProgress;
    }

    // Opens "Home" and waits for the guest login and the first sync after it.
    void StartAndSignIn() {
        // Loading the scene is what sets the session going; without it no login would be sent.
        // Waiting for `IsSyncInProgress` to fall as well makes sure the answer was handled and not
        // merely recorded by the proxy.
        app_.scenes().LoadSceneAsync("Home");
        ASSERT_TRUE(Pump([&] { return Requests("userLogin").size() == 1 && !Session().IsSyncInProgress; }));
        // The sync after a login waits on a timer, and the frames of `Pump` have zero length. The
        // time has to be moved by hand before the request can appear.
        Advance(ServerSession::kFollowUpSyncSeconds);
        ASSERT_TRUE(
            Pump([&] { return Requests("syncUserData").size() == 1 && !Session().IsSyncInProgress; }));
    }

    fs::path dir_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::unique_ptr<TestHttpServer> proxy_;
    // Guards `received_`, which the proxy's handler fills while the test reads it. `sent` in
    // TestHttp needs no lock, as it is touched only from the test's own frames.
    std::mutex mutex_;
    std::vector<Received> received_;
    Settings settings_;
    engine::Application app_;
    TestHttp* http_ = nullptr;
};

TEST_F(ServerSessionTest, NewDeviceStartsUpLogsInAsGuestAndTakesItsAccountFromTheServer) {
    StartAndSignIn();
    ASSERT_EQ(Requests("appVisit").size(), 1u);
    EXPECT_GE(Requests("getTrickShortData").size(), 1u);
    EXPECT_EQ(Sent("getAllCountry"), 0);  // only 10 s of real time after start-up

    const Received login = Requests("userLogin").front();
    EXPECT_EQ(login.Field("login_type"), "GUEST");
    // Searching from position 0 with `rfind` tries that position only, so this is a prefix test;
    // the rest of the guest name may vary.
    EXPECT_EQ(login.Field("user_name").rfind("Guest", 0), 0u);
    EXPECT_EQ(login.Field("device_id"), quorvane::NativeUtility::Of(app_).DeviceUniqueIdentifier());
    // The server picks the id and token, so the expected values are read out of its recorded
    // answer instead of being written into the test.
    const auto account = ParseRecord<LoginResponse>(login.answer);
    ASSERT_TRUE(account.value && account.value->requestStatus.status == "OK") << login.answer;
    EXPECT_EQ(Prefs().UserId(), account.value->userLoginDetail.userId);
    EXPECT_EQ(Prefs().AccessToken(), account.value->userLoginDetail.accessToken);

    const Received sync = Requests("syncUserData").front();
    EXPECT_EQ(sync.Field("access_token"), account.value->userLoginDetail.accessToken);
    const auto synced = ParseRecord<SyncResponse>(sync.answer);
    ASSERT_TRUE(synced.value && synced.value->requestStatus.status == "OK") << sync.answer;
    EXPECT_EQ(Prefs().CoinBalance(), synced.value->userDetail.coin);
    // Without this, the comparison above would also pass if both sides were 0.
    EXPECT_GT(Prefs().CoinBalance(), 0);
    EXPECT_EQ(Prefs().UserActualLevel(), synced.value->userDetail.actualLevel);
    EXPECT_EQ(Prefs().UserName(), synced.value->userDetail.nickName);
    EXPECT_EQ(Session().LastSyncServerTime, synced.value->serverTime);
    EXPECT_EQ(Session().OnlineClubs.size(), synced.value->onlineClubs.size());

    // The trick-shot levels are the server's, asked for once although start-up and the HOME tab both
    // want them; every other start-up request goes once too.
    const auto levels = ParseRecord<TrickShotResponse>(Requests("getTrickShortData").back().answer);
    ASSERT_TRUE(levels.value);
    // The recorded answer only proves that the server replied. The list fills once the game has
    // received and decoded it, hence another pump.
    ASSERT_TRUE(Pump([&] { return Session().TrickShots.size() == levels.value->trickShots.size(); }));
    EXPECT_FALSE(Session().TrickShots.empty());
    for (const char* action : {"appVisit", "getTrickShortData", "userLogin"})
        EXPECT_EQ(Sent(action), 1) << action;

    // The country list 10 s of real time after creation, the next sync 180 s after the good one.
    Advance(ServerSession::kCountryListDelaySeconds);
    ASSERT_TRUE(Pump([&] { return Requests("getAllCountry").size() == 1; }));
    // The preference must equal the answer's text exactly: the country list is kept as received.
    ASSERT_TRUE(Pump([&] { return Prefs().CountryStateList() == Requests("getAllCountry").front().answer; }));
    // The country list's delay has already been run since the sync, so it is subtracted: 180 - 10
    // - 0.5 leaves the clock half a second short of the next sync. The 1 s step below then crosses
    // the mark by half a second.
    Advance(ServerSession::kNextSyncSeconds - ServerSession::kCountryListDelaySeconds - 0.5);
    EXPECT_EQ(Sent("syncUserData"), 1);
    Advance(1);
    EXPECT_EQ(Sent("syncUserData"), 2);
}

TEST_F(ServerSessionTest, ForgedTokenLogsOutAndSignsInAfresh) {
    // A user id and token set before "Home" opens make the session start with a sync, where a new
    // device would log in first.
    Prefs().UserId(12345);
    Prefs().AccessToken("forged-token");
    // A marker for the wipe: 500 must have fallen back to 100 after the logout, which shows that
    // more than the token was cleared.
    Prefs().EntryFee(500);
    app_.scenes().LoadSceneAsync("Home");
    ASSERT_TRUE(Pump([&] { return Requests("syncUserData").size() == 1; }));
    const auto refused = ParseRecord<SyncResponse>(Requests("syncUserData").front().answer);
    ASSERT_TRUE(refused.value);
    EXPECT_EQ(refused.value->requestStatus.status, "LOGOUT");
    // The session was wiped, the home view opened again and the device signed in as a new guest.
    ASSERT_TRUE(Pump([&] { return Requests("userLogin").size() == 1 && !Session().IsSyncInProgress; }));
    EXPECT_EQ(Prefs().EntryFee(), 100);
    EXPECT_NE(Prefs().AccessToken(), "forged-token");
    // Together with the next check this proves the id was replaced: the old one is gone, and it
    // was not just left at 0.
    EXPECT_NE(Prefs().UserId(), 12345);
    EXPECT_NE(Prefs().UserId(), 0);
}

TEST_F(ServerSessionTest, ServerGoingAwayRetriesAfterFiveSecondsOrTenWithoutNetwork) {
    StartAndSignIn();
    proxy_.reset();  // the port closes: connections are refused, and the probe fails too

    Advance(ServerSession::kNextSyncSeconds);
    // The first of the two is the sync from signing in. This one was sent into the closed port, so
    // only the client's own count can show it.
    ASSERT_EQ(Sent("syncUserData"), 2);
    ASSERT_TRUE(Pump([&] { return !Session().IsSyncInProgress; }));
    EXPECT_FALSE(Prefs().IsNewUser());
    const int before = Sent("syncUserData");
    // Stops 0.25 s short of the retry and then goes 0.25 s past it: with a wait of 5 s, nothing
    // may be sent at 4.75 s and exactly one request by 5.25 s.
    Advance(ServerSession::kRetrySeconds - 0.25);
    EXPECT_EQ(Sent("syncUserData"), before);
    Advance(0.5);
    ASSERT_EQ(Sent("syncUserData"), before + 1);
    auto times = SentAt("syncUserData");
    // Timers can fire only when a frame runs, and `Advance` uses frames of 0.25 s. A retry can
    // therefore be up to one frame late; the extra 0.01 covers rounding.
    EXPECT_NEAR(times.back() - times[times.size() - 2], ServerSession::kRetrySeconds, 0.26);

    // Switched before the failed retry is pumped to its end, so that the session finds no network
    // when it picks the next wait.
    http_->reachable = false;
    ASSERT_TRUE(Pump([&] { return !Session().IsSyncInProgress; }));
    // The same bracket around the longer wait: nothing at 9.75 s, one more request by 10.25 s.
    // Pumping in between adds no game time and so doesn't shift it.
    Advance(ServerSession::kRetryOfflineSeconds - 0.25);
    EXPECT_EQ(Sent("syncUserData"), before + 1);
    Advance(0.5);
    ASSERT_EQ(Sent("syncUserData"), before + 2);
    times = SentAt("syncUserData");
    EXPECT_NEAR(times.back() - times[times.size() - 2], ServerSession::kRetryOfflineSeconds, 0.26);
}

TEST_F(ServerSessionTest, OfflineCountersAreReportedAndOnlyWhatWasReportedIsTakenOff) {
    StartAndSignIn();
    // Three computer matches, two won and one lost, against one local match with neither. The
    // differing numbers show up any mix-up between the fields or between the two reports.
    Prefs().TotalComputerMatch(3);
    Prefs().TotalComputerWonMatch(2);
    Prefs().TotalComputerlossMatch(1);
    Prefs().TotalLocalMatch(1);
    Advance(ServerSession::kNextSyncSeconds);
    ASSERT_TRUE(Pump([&] { return Requests("updateMatchHistoryForLocalAndComputer").size() == 2; }));
    auto reports = Requests("updateMatchHistoryForLocalAndComputer");
    // Sent together; the server may receive them in either order.
    std::sort(reports.begin(), reports.end(), [](const Received& a, const Received& b) {
        // "COMPUTER" sorts before "LOCAL", which fixes the indices used below.
        return a.Field("match_type") < b.Field("match_type");
    });
    EXPECT_EQ(reports[0].Field("match_type"), "COMPUTER");
    // The fields are strings, so + joins them: "3", "2" and "1" make "321". One comparison checks
    // all three values and their places.
    EXPECT_EQ(
        reports[0].Field("total_match") + reports[0].Field("total_won") + reports[0].Field("total_lose"),
        "321");
    EXPECT_EQ(reports[1].Field("match_type"), "LOCAL");
    // A local match is counted without a winner or a loser, hence "1", "0" and "0".
    EXPECT_EQ(
        reports[1].Field("total_match") + reports[1].Field("total_won") + reports[1].Field("total_lose"),
        "100");
    // The proxy records a report before the game sees its answer, and the counters drop only when
    // that answer is handled.
    ASSERT_TRUE(Pump([&] { return Prefs().TotalComputerMatch() == 0 && Prefs().TotalLocalMatch() == 0; }));

    // A local match finished while only the computer report was answered stays to be reported.
    Prefs().TotalLocalMatch(1);
    // Hands the session an answer directly, along with the payload it belongs to. The payload
    // names the match type and the reported amounts, so this answer may touch the computer
    // counters only and must leave the new local match alone.
    Session().OnResult(
        "updateMatchHistoryForLocalAndComputer",
        {{"match_type", "COMPUTER"}, {"total_match", "3"}, {"total_won", "2"}, {"total_lose", "1"}}, 200,
        std::string(R"({"requestStatus":{"status":"OK"}})"), "");
    EXPECT_EQ(Prefs().TotalLocalMatch(), 1);
}

TEST_F(ServerSessionTest, FailedCoinClaimStillClearsTheClaimInProgress) {
    StartAndSignIn();
    const int balance = Prefs().CoinBalance();
    bool answered = false;
    // The server turns this source sub-type down, so the claim gets an answer but no coins.
    Session().AddCoin(50, "GIFT", "NOT_A_GIFT", "",
                      [&](const ServerAnswer<AllCoinRewards>&) { answered = true; });
    // Checked before any frame has run: `AddCoin` itself must raise the flag, not the later
    // answer.
    EXPECT_TRUE(Session().IsAddCoinInProgress);
    ASSERT_TRUE(Pump([&] { return answered; }));
    EXPECT_FALSE(Session().IsAddCoinInProgress);
    EXPECT_EQ(Prefs().CoinBalance(), balance);  // never adjusted on the device
    // The last toast is the one that belongs to this claim; earlier ones may have come from
    // starting up.
    EXPECT_EQ(quorvane::NativeUtility::Of(app_).ToastsShown().back(), "Coin collection fail!");

    proxy_.reset();  // no answer at all: code 0
    // Has to be lowered again, or the pump below would end at once on the first claim's result.
    answered = false;
    Session().AddCoin(50, "SPIN", "", "", [&](const ServerAnswer<AllCoinRewards>& a) {
        answered = true;
        EXPECT_EQ(a.resultCode, 0);
    });
    ASSERT_TRUE(Pump([&] { return answered; }));
    EXPECT_FALSE(Session().IsAddCoinInProgress);
}

TEST_F(ServerSessionTest, EveryActionArrivesWithItsFieldsInOrderAndItsAnswerDecodes) {
    StartAndSignIn();
    // Taken after signing in, so the payloads carry the id and token this server has just issued.
    // Without them the requests would be refused as belonging to no session.
    const ClientFields c = ClientFields::Of(app_);
    using namespace ServerActions;
    using Keys = std::vector<std::string>;
    // One action to send: its payload, the field names the server must receive in exactly this
    // order, and a test of whether the answer's text can be decoded.
    struct Case {
        const char* action;
        Payload payload;
        Keys keys;
        std::function<bool(const std::string&)> decodes;
    };
    // Only the type of the argument matters; the value is a way to name it. The returned function
    // asks whether the body decodes as that record and doesn't look at the status, so an answer in
    // which the server declines the request still passes.
    auto as = [](auto record) {
        return [](const std::string& body) { return ParseRecord<decltype(record)>(body).value.has_value(); };
    };
    // The three fields that several actions start with, or consist of entirely.
    const Keys utd = {"user_id", "access_token", "device_id"};
    // Takes `keys` by value, so extending the list leaves `utd` unchanged for the next case.
    auto with = [](Keys keys, std::initializer_list<const char*> more) {
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    const MatchResult winner{c.userId, "me"}, looser{2, "bot"};
    GuestOrSocialLogin guest;
    guest.userName = "Guest1234";
    ProfileFields profile;
    profile.userName = "Renamed";
    profile.imageId = 4;
    profile.countryName = "India";
    // The cases run in this order against one server and one account, so an earlier one can change
    // what a later one finds. The order also fixes which `getMatchDetailsByRoomId` request the
    // last check picks by index.
    const std::vector<Case> cases = {
        {"appVisit",
         AppVisit(c),
         {"device_id", "app_instance_id", "install_referrer_url"},
         as(RequestResult{})},
        {"userLogin",
         UserLogin(c, guest),
         {"login_type", "social_login_id", "login_token", "user_name", "image_id", "device_info",
          "country_name", "state", "device_id", "android_version", "ios_version", "android_token",
          "ios_token", "install_referrer_url"},
         as(LoginResponse{})},
        {"syncUserData",
         SyncUserData(c, "Me", 3, "India", "Goa"),
         {"access_token", "user_name", "image_id", "country_name", "state_name", "device_id", "device_info",
          "android_version", "ios_version", "android_token", "ios_token"},
         as(SyncResponse{})},
        {"getAllCountry", GetAllCountry(c), utd, as(CountryStateCityData{})},
        {"getTrickShortData", GetTrickShortData(c), utd, as(TrickShotResponse{})},
        {"updateTrickShortData", UpdateTrickShortData(c, R"({"trickShots":[{"id":1,"star":2}]})"),
         with(utd, {"trick_short_data"}), as(TrickShotResponse{})},
        {"updateToken", UpdateToken(c), with(utd, {"android_token", "ios_token"}), as(RequestStatus{})},
        {"updateFacebookFriends",
         UpdateFacebookFriends(c, "11,12"),
         {"user_id", "friend_fb_id", "access_token", "device_id"},
         [](const std::string&) { return true; }},
        {"updateUserProfile",
         UpdateUserProfile(c, profile),
         {"user_id", "access_token", "user_name", "image_id", "country_name", "state", "device_id",
          "android_version", "referral_code", "ios_version", "android_token", "ios_token"},
         as(LoginResponse{})},
        {"getAllFriends",
         GetAllFriends(c),
         {"user_id", "device_id", "android_version", "ios_version", "android_token", "ios_token",
          "access_token"},
         as(FriendResponse{})},
        {"friendRequestAction",
         FriendRequestAction(c, "2", true),
         {"user_id", "friend_user_id", "is_request_accepted", "device_id", "android_version", "ios_version",
          "android_token", "ios_token", "access_token"},
         as(FriendResponse{})},
        {"getUserRank",
         GetUserRank(c, "GLOBAL"),
         {"user_id", "rank_type", "access_token", "device_id"},
         as(LeaderBoardResponse{})},
        {"addCoin",
         AddCoin(c, 25, "SPIN", "", ""),
         {"user_id", "coin", "source", "source_sub_type", "current_day_id", "access_token", "device_id"},
         as(AllCoinRewards{})},
        {"getPromotionalRewardData", GetPromotionalRewardData(c), utd, as(PromotionalRewardsData{})},
        {"updatePromotionalRewardData", UpdatePromotionalRewardData(c, 1),
         with(utd, {"promotional_reward_id"}), as(LoginResponse{})},
        {"getStrikerProducts", GetStrikerProducts(c), utd, as(strikerResponse{})},
        {"purchaseStriker", PurchaseStriker(c, 2, "COIN"), with(utd, {"striker_id", "payment_mode"}),
         as(strikerResponse{})},
        {"updateStriker", UpdateStriker(c, 1), with(utd, {"striker_id"}), as(strikerResponse{})},
        {"createMatchHistory",
         CreateMatchHistory(c, {c.userId}, "room-1", 100, "ONLINE", 0, -240),
         {"user_id", "player_ids", "room_id", "entry_fee", "player_count", "match_type", "game_style",
          "access_token", "device_id", "time_zone"},
         as(MatchData{})},
        {"createMatchHistoryWithoutPlayerIds",
         CreateMatchHistoryWithoutPlayerIds(c, 100, "54321", 1),
         {"user_id", "player_ids", "entry_fee", "room_id", "match_type", "game_style", "access_token",
          "device_id"},
         as(MatchData{})},
        {"getMatchDetailsByRoomId",
         GetMatchDetailsByRoomId(c, "room-1", true),
         {"user_id", "room_id", "is_manual", "access_token", "device_id"},
         as(MatchData{})},
        {"getMatchDetailsByRoomId",
         GetMatchDetailsByRoomIdForClub(c, "room-1", false, true, true, "", ""),
         {"user_id", "room_id", "is_manual", "is_bot_player_game", "last_active_time", "is_online_room_id",
          "match_data", "access_token", "device_id"},
         as(MatchData{})},
        {"getMatchDetailsByRoomId",
         GetMatchDetailsByRoomIdForBot(c, "room-1", "", ""),
         {"user_id", "room_id", "access_token", "device_id", "last_active_time", "match_data"},
         as(MatchData{})},
        {"inviteUser",
         InviteUser(c, 2, "54321", 0),
         {"user_id", "invite_id", "room_id", "game_style", "access_token", "device_id"},
         [](const std::string&) { return true; }},
        {"updateMatchHistory",
         UpdateMatchHistory(c, "ONLINE", "1", winner, looser),
         {"user_id", "match_type", "match_id", "winner", "looser", "access_token", "device_id"},
         [](const std::string&) { return true; }},
        {"updateMatchHistoryForLocalAndComputer",
         UpdateMatchHistoryForLocalAndComputer(c, "COMPUTER", 1, 1, 0),
         {"user_id", "match_type", "total_match", "total_won", "total_lose", "access_token", "device_id"},
         as(SyncResponse{})},
        {"updateAdImpressionNew",
         UpdateAdImpressionNew(c, R"({"adsImprssions":[]})", "05:30:00"),
         {"user_id", "access_token", "device_id", "app_instance_id", "ad_impressions", "time_offset"},
         as(RequestResult{})},
        {"adClick",
         AdClick(c, "ad-1", "Banner", "AdMob", "2024-03-09 10:00:00 +05:30", "05:30:00"),
         {"user_id", "access_token", "device_id", "app_instance_id", "ad_id", "ad_type", "ad_network_type",
          "date", "time_offset"},
         as(RequestResult{})},
    };
    for (const Case& k : cases) {
        // Signing in has already sent some of these actions, and one action appears in three
        // cases. The test therefore looks for exactly one more than before, not for a total.
        const size_t seen = Requests(k.action).size();
        // -1 means that no callback has come yet. 0 would not do, since that is the code for a
        // request that got no answer.
        int code = -1;
        std::optional<std::string> body;
        // The callback writes into this round's local variables, so the pump below must see it run
        // before the round may end.
        ASSERT_TRUE(SendAction(Session(), k.action, k.payload,
                               [&](const std::string&, const Payload&, int resultCode,
                                   const std::optional<std::string>& result, const std::string&) {
                                   code = resultCode;
                                   body = result;
                               }));
        ASSERT_TRUE(Pump([&] { return code != -1; })) << k.action;
        const auto got = Requests(k.action);
        ASSERT_EQ(got.size(), seen + 1) << k.action;
        // `platform`, `version` and `IsLive` are in no payload; they are added behind its fields
        // on the way out. Comparing the whole list also catches extra, missing or swapped fields.
        EXPECT_EQ(got.back().Keys(), with(k.keys, {"platform", "version", "IsLive"})) << k.action;
        EXPECT_EQ(got.back().Field("version"), std::to_string(quorvane::NativeUtility::VersionCode()));
        // An ASSERT because the next line dereferences `body`, which is filled only if an answer
        // came.
        ASSERT_EQ(code, 200) << k.action;
        EXPECT_TRUE(k.decodes(*body)) << k.action << ": " << *body;
    }
    // Encoded once by the game and once by the form: the server's field reads "%2B05%3A30" style.
    EXPECT_EQ(Requests("createMatchHistory").back().Field("time_zone"), "-04%3A00");
    // Index 1 is the second of the three cases for this action, the one built for a club. Its flag
    // must be spelled with a capital T.
    EXPECT_EQ(Requests("getMatchDetailsByRoomId")[1].Field("is_bot_player_game"), "True");
}

}  // namespace
}  // namespace Carrom
