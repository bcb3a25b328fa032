// The game client against a hostile server: a real HTTP server on a loopback port answers each action
// with what a test scripts (deep nesting, partial profiles, redirects, oversized values, refusals),
// and a device with its own preference file meets it. What is stored, and whether the sync goes on,
// is read back from the device. The test moves the Application's clocks itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>

#include "engine/core/Application.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "engine/storage/PrivateFiles.h"
#include "engine/storage/sqlite/SqliteKeyValueStore.h"
#include "engine/storage/tests/support/ObeyFileModes.h"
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
using engine::testing::TestRequest;
using engine::testing::TestResponse;

constexpr const char* kGoodSync =
    R"({"requestStatus":{"status":"OK"},"serverTime":"2024-03-09 10:00:00 +05:30","userDetail":{)"
    R"("nickName":"Asha R","coin":1300,"loginType":"FB_LOGIN","referralCode":"ASHA2","strikerName":"Thunder",)"
    R"("imageId":8}})";
constexpr const char* kGoodLogin =
    R"({"requestStatus":{"status":"OK"},"userLoginDetail":{"userId":77,"accessToken":"server-token"},)"
    R"("userDetail":{"nickName":"Guest2024","coin":500,"loginType":"GUEST"}})";
constexpr const char* kLevels =
    R"({"requestStatus":{"status":"OK"},"trickShots":[{"id":1,"trickShotMens":[{"menType":2,"xPosition":0.5}]}]})";

// What the device holds of its account.
struct Profile {
    int userId;
    std::string token, name;
    int coin;
    std::string loginType, referral, striker;
    int imageId;
    bool operator==(const Profile&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Profile& p) {
    return out << p.userId << "/" << p.token << "/" << p.name << "/" << p.coin << "/" << p.loginType << "/"
               << p.referral << "/" << p.striker << "/" << p.imageId;
}
const Profile kSeeded{41, "stored-token", "Asha", 1200, "FB_LOGIN", "ASHA1", "Dragon", 7};
const Profile kAfterGoodSync{41, "stored-token", "Asha R", 1300, "FB_LOGIN", "ASHA2", "Thunder", 8};

void SeedAccount(engine::KeyValueStore& store) {
    ASSERT_TRUE(store.Apply({{"UserId", std::int32_t{kSeeded.userId}},
                             {"accessToken", kSeeded.token},
                             {"UserName", kSeeded.name},
                             {"CoinBalance", std::int32_t{kSeeded.coin}},
                             {"LoginType", kSeeded.loginType},
                             {"ReferralCode", kSeeded.referral},
                             {"strikerSelectedName", kSeeded.striker},
                             {"imageId", std::int32_t{kSeeded.imageId}},
                             {"isNewUser", std::int32_t{0}},
                             {"TrickShotData", std::string(kLevels)}}));
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The scripted server: one answer per action, changed by the test between steps.
class Script {
public:
    Script() : server_([this](const TestRequest& r) { return Answer(r); }) {}
    void Set(const std::string& action, TestResponse response) {
        std::lock_guard lock(mutex_);
        answers_[action] = std::move(response);
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        answers_.clear();
        seen_.clear();
    }
    // Bodies of the requests for `action`, oldest first.
    std::vector<std::string> Seen(const std::string& action) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& [a, body] : seen_)
            if (a == action) out.push_back(body);
        return out;
    }
    std::string Origin() const { return server_.Origin(); }

private:
    TestResponse Answer(const TestRequest& r) {
        const auto at = r.target.find("action=");
        const std::string action = at == std::string::npos ? "" : r.target.substr(at + 7);
        std::lock_guard lock(mutex_);
        seen_.emplace_back(action, r.body);
        if (auto it = answers_.find(action); it != answers_.end()) return it->second;
        if (action == "syncUserData") return {200, kGoodSync};
        if (action == "userLogin") return {200, kGoodLogin};
        if (action == "getTrickShortData") return {200, kLevels};
        return {200, R"({"requestStatus":{"status":"OK"}})"};
    }

    std::mutex mutex_;
    std::map<std::string, TestResponse> answers_;
    std::vector<std::pair<std::string, std::string>> seen_;
    TestHttpServer server_;
};

// The libcurl client, noting every action sent.
class CountingHttp final : public engine::HttpClient, public engine::FrameSystem {
public:
    std::shared_ptr<engine::HttpTransfer> Send(engine::HttpRequest request) override {
        sent.push_back(request.url);
        return curl.Send(std::move(request));
    }
    bool IsNetworkReachable() const override { return true; }
    void BeginFrame(engine::Application&) override { curl.Poll(); }
    engine::CurlHttpClient curl;
    std::vector<std::string> sent;
};

// One device: its data directory, preference file and game session.
class Device {
public:
    Device(const fs::path& dir, const std::string& origin) : dir_(dir) {
        settings_.serverBaseUrl = origin + "/carrom/v1/";
        settings_.probeUrl =
            "http://127.0.0.1:" + std::to_string(engine::testing::ClosedLoopbackPort()) + "/";
        settings_.dataDir = dir / "game";
        settings_.cacheDir = dir / "cache";
    }
    fs::path PreferenceFile() const { return settings_.dataDir / PreferenceManager::kFileName; }

    // Opens the preferences and the session, and loads "Home": the start-up requests go out.
    void Start() {
        app_.services().Register(std::make_shared<Settings>(settings_));
        problem = PreferenceManager::Install(app_, settings_.dataDir,
                                             [](std::string_view) { return std::nullopt; });
        quorvane::NativeUtilityOptions native;
        native.dataDir = settings_.dataDir;
        quorvane::NativeUtility::Install(app_, native);
        http_ = &engine::InstallHttpClient(app_, std::make_shared<CountingHttp>());
        RestClientOptions rest;
        rest.probeUrl = settings_.probeUrl;
        rest.cacheDir = settings_.cacheDir;
        rest.probeTimeoutSeconds = 2;
        app_.services().Register(std::make_shared<CallRestAPI>(app_, rest));
        app_.scenes().Register("Home", [](engine::Application&) {});
        InstallServerSession(app_);
        app_.scenes().LoadSceneAsync("Home");
    }
    bool Pump(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until) {
            app_.Frame(0);
            if (done()) return true;
            http_->curl.WaitForActivity(std::chrono::milliseconds(5));
        }
        return done();
    }
    void Advance(double seconds) {
        for (; seconds > 1e-9; seconds -= 0.25) app_.Frame(std::min(0.25, seconds));
    }
    int Sent(std::string_view action) const {
        int n = 0;
        for (const auto& url : http_->sent) n += url.ends_with("action=" + std::string(action)) ? 1 : 0;
        return n;
    }
    // Waits for the answer to the `count`th sync or login to be handled.
    bool Synced(std::string_view action, int count) {
        return Pump([&] { return Sent(action) >= count && !Session().IsSyncInProgress; });
    }
    ServerSession& Session() { return *ServerSession::Instance(app_); }
    const std::vector<std::string>& Toasts() { return quorvane::NativeUtility::Of(app_).ToastsShown(); }
    PreferenceManager& Prefs() { return PreferenceManager::Of(app_); }
    Profile Stored() {
        PreferenceManager& p = Prefs();
        return {p.UserId(),       p.AccessToken(),         p.UserName(),   p.CoinBalance(), p.LoginType(),
                p.ReferralCode(), p.strikerSelectedName(), p.UserImageId()};
    }

    std::string problem;

private:
    fs::path dir_;
    Settings settings_;
    engine::Application app_;
    CountingHttp* http_ = nullptr;
};

class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("carrom-hostile-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override { fs::remove_all(root_); }
    // A device for one case, in a directory of its own; `seed` fills its preference file first.
    std::unique_ptr<Device> NewDevice(bool signedIn) {
        script_.Reset();
        auto device = std::make_unique<Device>(root_ / std::to_string(devices_++), script_.Origin());
        if (signedIn) {
            auto store = engine::SqliteKeyValueStore::Open(device->PreferenceFile());
            EXPECT_TRUE(store);
            SeedAccount(*store.Value());
        }
        return device;
    }

    fs::path root_;
    Script script_;
    int devices_ = 0;
};

TestResponse Redirect(int status, std::string location) {
    TestResponse r{status, "moved"};
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

std::string Repeated(std::string_view item, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::string(item);
    return out;
}

// A signed-in device syncs and meets each answer. A bad one keeps the stored profile and is retried
// 5 s later, and the good answer that follows is taken; a partial "OK" keeps what it does not carry.
TEST_F(HostileServerTest, EverySyncAnswerKeepsWhatItCannotVouchForAndTheSyncGoesOn) {
    std::atomic<int> strayRequests{0};
    TestHttpServer elsewhere([&](const TestRequest&) {
        ++strayRequests;
        return TestResponse{200, kGoodSync};
    });
    const std::string away = elsewhere.Origin() + "/carrom/v1/json?action=syncUserData";
    const std::string ok = R"({"requestStatus":{"status":"OK"})";
    Profile coinOnly = kSeeded;
    coinOnly.coin = 750;
    struct Case {
        const char* name;
        TestResponse answer;
        Profile expected;
        bool retried;  // a bad answer: the next sync 5 s later
    };
    const Case cases[] = {
        {"nested 100,000 deep", {200, std::string(100000, '[') + std::string(100000, ']')}, kSeeded, true},
        {"not JSON", {200, "<html>maintenance</html>"}, kSeeded, true},
        {"FAIL", {200, R"({"requestStatus":{"status":"FAIL","message":"later"}})"}, kSeeded, true},
        {"OK without userDetail", {200, ok + "}"}, kSeeded, false},
        {"OK with userDetail null", {200, ok + R"(,"userDetail":null})"}, kSeeded, false},
        {"OK with userDetail {}", {200, ok + R"(,"userDetail":{}})"}, kSeeded, false},
        {"OK with null fields",
         {200, ok + R"(,"userDetail":{"nickName":null,"coin":null,"loginType":null,"referralCode":null,)"
                    R"("strikerName":null,"imageId":null}})"},
         kSeeded,
         false},
        {"OK with blank name, unknown login type, empty striker",
         {200, ok + R"(,"userDetail":{"nickName":"   ","loginType":"ADMIN","strikerName":""}})"},
         kSeeded,
         false},
        {"OK with the coin only", {200, ok + R"(,"userDetail":{"coin":750}})"}, coinOnly, false},
        {"a 100 KB name",
         {200, ok + R"(,"userDetail":{"nickName":")" + std::string(100000, 'n') + "\"}}"},
         kSeeded,
         true},
        {"a name of NULs",
         {200, ok + R"(,"userDetail":{"nickName":")" + Repeated("\\u0000", 1000) + "\"}}"},
         kSeeded,
         true},
        {"negative coins", {200, ok + R"(,"userDetail":{"coin":-100}})"}, kSeeded, true},
        {"coins beyond an int", {200, ok + R"(,"userDetail":{"coin":1e12}})"}, kSeeded, true},
        {"300,000 gifts",
         {200, ok + R"(,"giftRewardData":[)" + Repeated("{}", 300000) + "]}"},
         kSeeded,
         true},
        {"307 to another host", Redirect(307, away), kSeeded, true},
        {"308 to another host", Redirect(308, away), kSeeded, true},
        {"302 to another host", Redirect(302, away), kSeeded, true},
        {"303 to another host", Redirect(303, away), kSeeded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = NewDevice(true);
        script_.Set("syncUserData", c.answer);
        device->Start();
        ASSERT_TRUE(device->Synced("syncUserData", 1));
        EXPECT_EQ(device->Sent("userLogin"), 0);
        EXPECT_EQ(device->Stored(), c.expected);
        EXPECT_EQ(strayRequests, 0) << "nothing, and no token, went to the other host";

        script_.Set("syncUserData", {200, kGoodSync});
        device->Advance(ServerSession::kRetrySeconds + 0.25);
        if (c.retried) {
            ASSERT_TRUE(device->Synced("syncUserData", 2));
            EXPECT_EQ(device->Stored(), kAfterGoodSync);
        } else {
            EXPECT_EQ(device->Sent("syncUserData"), 1) << "the next sync is the regular one";
        }
    }
}

// A device without an account signs in only on a valid "OK": nothing else stores a user id or a token.
TEST_F(HostileServerTest, OnlyAValidOkLoginSignsTheDeviceIn) {
    const char* const refused[] = {
        R"({"requestStatus":{"status":"FAIL"},"userLoginDetail":{"userId":5,"accessToken":"t"}})",
        R"({"requestStatus":{"status":"OK"},"userLoginDetail":{"userId":-1,"accessToken":"t"}})",
        R"({"requestStatus":{"status":"OK"},"userLoginDetail":{"userId":0,"accessToken":"t"}})",
        R"({"requestStatus":{"status":"OK"},"userLoginDetail":{"userId":5,"accessToken":""}})",
        R"({"requestStatus":{"status":"OK"},"userLoginDetail":{"userId":5}})",
        R"({"requestStatus":{"status":"OK"},"userLoginDetail":{"userId":5,"accessToken":"t"},)"
        R"("userDetail":{"coin":-20}})",
        R"({"requestStatus":{"status":"LOGOUT"},"userLoginDetail":{"userId":5,"accessToken":"t"}})",
        "garbage",
    };
    for (const char* answer : refused) {
        SCOPED_TRACE(answer);
        auto device = NewDevice(false);
        script_.Set("userLogin", {200, answer});
        device->Start();
        ASSERT_TRUE(device->Synced("userLogin", 1));
        EXPECT_FALSE(device->Prefs().IsLogin());
        EXPECT_EQ(device->Prefs().AccessToken(), "");
        EXPECT_EQ(device->Prefs().CoinBalance(), 0);
        // The login is asked again, and a valid answer signs in.
        script_.Set("userLogin", {200, kGoodLogin});
        device->Advance(ServerSession::kFollowUpSyncSeconds + 0.25);
        ASSERT_TRUE(device->Synced("userLogin", 2));
        EXPECT_EQ(device->Prefs().UserId(), 77);
        EXPECT_EQ(device->Prefs().AccessToken(), "server-token");
        EXPECT_EQ(device->Prefs().CoinBalance(), 500);
    }
}

// Trick-shot levels beyond what the game plays, or placed at no real position, are not stored: the
// levels the device had stay, in the file and on the screen.
TEST_F(HostileServerTest, RefusedTrickShotLevelsLeaveTheStoredOnes) {
    const std::string ok = R"({"requestStatus":{"status":"OK"},"trickShots":[)";
    const std::string answers[] = {
        ok + Repeated("{}", 1000000) + "]}",
        ok + Repeated("{}", 501) + "]}",
        ok + R"({"id":1,"trickShotMens":[{"menType":2,"xPosition":0.024e257}]}]})",
        ok + R"({"id":1,"trickShotMens":[)" + Repeated("{}", 40) + "]}]}",
    };
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.substr(0, 100));
        auto device = NewDevice(true);
        script_.Set("getTrickShortData", {200, answer});
        device->Start();
        ASSERT_TRUE(device->Pump([&] { return script_.Seen("getTrickShortData").size() == 1; }));
        ASSERT_TRUE(device->Synced("syncUserData", 1));
        device->Advance(0.5);
        EXPECT_EQ(device->Prefs().TrickShotData(), kLevels);
        ASSERT_EQ(device->Session().TrickShots.size(), 1u);
        EXPECT_EQ(device->Session().TrickShots[0].trickShotMens.size(), 1u);
        EXPECT_EQ(device->Sent("getTrickShortData"), 1);
    }
}

// A preference file the game may read but not write still holds the device's account: the game plays
// on with it and says once that changes are not kept, registers no second account, and leaves the
// file as it was.
TEST_F(HostileServerTest, AReadOnlyPreferenceFileKeepsItsAccountAndRegistersNoOther) {
    auto device = NewDevice(true);
    fs::permissions(device->PreferenceFile(), fs::perms::owner_read, fs::perm_options::replace);
    const std::string before = ReadAll(device->PreferenceFile());
    engine::testing::ObeyFileModes obey;
    ASSERT_TRUE(obey.Holds());
    device->Start();
    EXPECT_NE(device->problem.find("will not be kept"), std::string::npos) << device->problem;
    ASSERT_TRUE(device->Synced("syncUserData", 1));
    EXPECT_EQ(device->Sent("userLogin"), 0);
    const auto syncs = script_.Seen("syncUserData");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_NE(syncs[0].find("access_token=stored-token"), std::string::npos) << syncs[0];
    EXPECT_EQ(device->Stored(), kAfterGoodSync) << "this run plays with the server's figures";
    EXPECT_EQ(device->Toasts(), (std::vector<std::string>{std::string(ServerSession::kChangesNotKept)}));
    EXPECT_EQ(ReadAll(device->PreferenceFile()), before);
}

// A preference file with a damaged page: the account is read back from it before a fresh file starts,
// so the device goes on as itself, and the damaged copy stays beside the new one.
TEST_F(HostileServerTest, APreferenceFileWithADamagedPageKeepsItsAccount) {
    auto device = NewDevice(true);
    {
        auto store = engine::SqliteKeyValueStore::Open(device->PreferenceFile());
        ASSERT_TRUE(store);
        std::vector<engine::KeyValueWrite> padding;
        for (int i = 0; i < 200; ++i)
            padding.push_back({"zz-old-" + std::to_string(1000 + i), std::string(500, 'p')});
        ASSERT_TRUE(store.Value()->Apply(padding));
    }
    const auto size = fs::file_size(device->PreferenceFile());
    {
        std::fstream file(device->PreferenceFile(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size - 4096));
        const std::string garbage(4096, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    device->Start();
    EXPECT_NE(device->problem.find("moved aside"), std::string::npos) << device->problem;
    ASSERT_TRUE(device->Synced("syncUserData", 1));
    EXPECT_EQ(device->Sent("userLogin"), 0);
    const auto syncs = script_.Seen("syncUserData");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_NE(syncs[0].find("access_token=stored-token"), std::string::npos) << syncs[0];
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(device->PreferenceFile().parent_path()))
        aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_GE(aside, 1);
}

// In the order the game starts (the embedded server first, then the preferences and the device
// identifier), with the file modes the game asks for at start, everything created under the data and
// cache directories is private to its user, whichever part created it.
TEST(PrivateFilesTest, EverythingTheGameAndItsServerCreateIsPrivate) {
    struct RestoreMask {
        mode_t old = ::umask(022);  // the usual mask of a login shell
        ~RestoreMask() { ::umask(old); }
    } restore;
    engine::UsePrivateFileModes();
    const fs::path root =
        fs::temp_directory_path() / ("carrom-modes-" + std::to_string(std::random_device{}()));
    const fs::path data = root / "share" / "carrom";
    {
        GameServer::GameServerOptions options;
        options.settings.listen = "127.0.0.1:0";
        options.dataDir = (data / "server").string();
        options.log = [](const std::string&) {};
        std::string error;
        auto server = GameServer::GameServer::Open(std::move(options), error);
        ASSERT_TRUE(server) << error;
        engine::Application app;
        PreferenceManager::Install(app, data, [](std::string_view) { return std::nullopt; });
        PreferenceManager::Of(app).AccessToken("secret");
        quorvane::NativeUtilityOptions native;
        native.dataDir = data;
        EXPECT_EQ(quorvane::NativeUtility::Install(app, native).DeviceUniqueIdentifier().size(), 32u);
        int checked = 0;
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            const auto mode = entry.status().permissions() & fs::perms::all;
            const bool dir = entry.is_directory();
            EXPECT_EQ(mode, dir ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write)
                << entry.path();
            ++checked;
        }
        EXPECT_GE(checked, 5) << "the server's directory and database, the preferences, the device id";
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace Carrom
