// Trick-shot progress between the device and the game server, both real: the session on libcurl
// against the server on a loopback port (behind a proxy that can refuse), the server replaying the
// claimed shots on the game's own scene (GameShotReplayer). Wins before the server answers travel in
// one list; a refused update is kept for the next start; coins come once, from the server's replay.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameShotReplayer.h"
#include "engine/core/Application.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "play/CarromPlayerBase.h"
#include "server/CallRestAPI.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "server/records/RecordParse.h"
#include "services/gameserver/GameServer.h"
#include "trickshot/LoggedShotSource.h"
#include "trickshot/PlayManager.h"
#include "trickshot/ShippedLevels.h"
#include "trickshot/TrickShotScene.h"
#include "trickshot/WinLosePopUp.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;
using engine::testing::TestHttpServer;

// HTTP client for the device under test: requests go straight to libcurl, and their transfers move
// on when BeginFrame polls it, so a test has to keep running frames for an answer to arrive.
class PollingHttp final : public engine::HttpClient, public engine::FrameSystem {
public:
    std::shared_ptr<engine::HttpTransfer> Send(engine::HttpRequest request) override {
        return curl.Send(std::move(request));
    }
    // The answer is fixed because loopback works without any outside network.
    bool IsNetworkReachable() const override { return true; }
    void BeginFrame(engine::Application&) override { curl.Poll(); }
    engine::CurlHttpClient curl;
};

// One start of the game on the device: its own Application over the same data folder.
struct Device {
    engine::Application app;
    // Borrowed from the application, which holds the client; valid as long as app is.
    PollingHttp* http = nullptr;

    // Installs what the session relies on (settings, preferences, HTTP, the REST client) before
    // the session itself. The Home scene is registered with an empty builder, so the start runs
    // without drawing or building a menu. Two Devices made from equal settings share a data
    // folder, which is how a later start finds what an earlier one left pending.
    explicit Device(const Settings& settings) {
        app.services().Register(std::make_shared<Settings>(settings));
        PreferenceManager::Install(app, settings.dataDir, [](std::string_view) { return std::nullopt; });
        quorvane::NativeUtilityOptions native;
        native.dataDir = settings.dataDir;
        quorvane::NativeUtility::Install(app, native);
        http = &engine::InstallHttpClient(app, std::make_shared<PollingHttp>());
        RestClientOptions rest;
        rest.versionCode = quorvane::NativeUtility::VersionCode();
        rest.probeUrl = settings.probeUrl;
        rest.cacheDir = settings.cacheDir;
        rest.probeTimeoutSeconds = 2;
        app.services().Register(std::make_shared<CallRestAPI>(app, rest));
        app.scenes().Register("Home", [](engine::Application&) {});
        InstallServerSession(app);
        app.scenes().LoadSceneAsync("Home");
    }
    ServerSession& Session() { return *ServerSession::Instance(app); }
    PreferenceManager& Prefs() { return PreferenceManager::Of(app); }
    // Zero-length frames until `done`, bounded in wall time.
    bool Pump(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            app.Frame(0);
            if (done()) return true;
            // Sleeps until a socket has something to do or 5 ms pass, so the loop neither spins
            // nor delays an answer.
            http->curl.WaitForActivity(std::chrono::milliseconds(5));
        }
        // One last look, in case the deadline passed during the wait.
        return done();
    }
};

class TrickShotSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("carrom-trickshot-sync-" + std::to_string(std::random_device{}()));
        std::ifstream in(CARROM_LEVELS_FILE);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto levels = CarromTrickShot::ParseShippedLevels(text.str(), error);
        ASSERT_TRUE(levels) << error;
        shipped_ = std::move(*levels);

        GameServer::GameServerOptions options;
        options.settings.listen = "127.0.0.1:0";
        options.settings.threads = 2;
        options.dataDir = (dir_ / "server").string();
        options.log = [](const std::string&) {};
        // The replayer is built from the server content's own levels, while the device plays the
        // level parsed from the file above. The coins expected at the end rest on the two
        // agreeing.
        options.shotReplayer =
            std::make_shared<GameShotReplayer>(GameServer::MakeDefaultGameContent().trickShots);
        server_ = GameServer::GameServer::Open(std::move(options), error);
        ASSERT_TRUE(server_) << error;
        // Stands between session and server and passes requests on by a direct call to Handle. An
        // update is recorded before the refusal is decided, so Updates() counts refused ones too.
        // A refused update never reaches the server, which therefore cannot pay for it.
        proxy_ = std::make_unique<TestHttpServer>([this](const engine::testing::TestRequest& r) {
            const bool update = r.target.ends_with("action=updateTrickShortData");
            if (r.target.ends_with("action=getTrickShortData")) ++gets_;
            if (update) {
                std::lock_guard lock(mutex_);
                updates_.push_back(Field(r.body, "trick_short_data"));
            }
            if (update && refuseUpdates_) return engine::testing::TestResponse{503, "busy", "text/plain"};
            const GameServer::HttpReply reply = server_->Handle({r.method, r.target, r.contentType, r.body});
            return engine::testing::TestResponse{static_cast<int>(reply.status), reply.body,
                                                 reply.contentType};
        });
        settings_.serverBaseUrl = proxy_->Origin() + "/carrom/v1/";
        settings_.probeUrl =
            "http://127.0.0.1:" + std::to_string(engine::testing::ClosedLoopbackPort()) + "/";
        settings_.dataDir = dir_ / "game";
        settings_.cacheDir = dir_ / "cache";
    }
    void TearDown() override {
        // The proxy goes first: its handler calls server_ and uses gets_, mutex_ and updates_,
        // which are declared after proxy_ and would otherwise be destroyed before it. The folder
        // goes last, once the server that keeps its data there is closed.
        proxy_.reset();
        server_.reset();
        fs::remove_all(dir_);
    }

    // Returns the decoded value of the first form field named key, or an empty string when there
    // is none. The prefix includes the equals sign, so a longer key that merely starts the same
    // does not match. For example, key b in "a=1&b=x%2Cy+z" skips the pair "a=1", then turns %2C
    // into a comma and the plus into a space, giving "x,y z".
    static std::string Field(std::string_view body, std::string_view key) {
        const std::string prefix = std::string(key) + "=";
        for (size_t at = 0; at < body.size();) {
            // The last pair has no ampersand after it: find gives npos, and min brings that back
            // to the end of the body.
            const size_t amp = std::min(body.find('&', at), body.size());
            const std::string_view pair = body.substr(at, amp - at);
            if (pair.starts_with(prefix)) {
                std::string out;
                for (size_t i = prefix.size(); i < pair.size(); ++i) {
                    if (pair[i] == '+')
                        out.push_back(' ');
                    else if (pair[i] == '%' && i + 2 < pair.size()) {
                        out.push_back(
                            static_cast<char>(std::stoi(std::string(pair.substr(i + 1, 2)), nullptr, 16)));
                        // Together with the loop's own step this passes the percent sign and both
                        // digits. An escape cut short at the end of the pair fails the length test
                        // above and is copied as it stands.
                        i += 2;
                    } else
                        out.push_back(pair[i]);
                }
                return out;
            }
            at = amp + 1;
        }
        return {};
    }
    size_t Gets() const { return gets_; }
    size_t Updates() {
        std::lock_guard lock(mutex_);
        return updates_.size();
    }
    // The level id and stars of each win in the newest update, in the order sent; empty if the
    // update does not parse. Call it only after an update has been recorded, because back() needs
    // an element.
    std::vector<std::pair<int, int>> LastUpdate() {
        std::lock_guard lock(mutex_);
        const auto parsed = ParseRecord<TrickShotData>(updates_.back());
        std::vector<std::pair<int, int>> out;
        if (parsed.value)
            for (const auto& l : parsed.value->trickShots) out.emplace_back(l.id, l.star);
        return out;
    }
    int Coins(int userId) {
        // Stays -1 for an unknown user, which keeps that apart from an empty purse.
        int coin = -1;
        server_->Store().Read([&](GameServer::GameStoreReader& r) {
            if (auto user = r.FindUser(userId)) coin = static_cast<int>(user->coin);
        });
        return coin;
    }
    // Plays the first shipped level on `device` with its solution (again, from its result card, when
    // it is played already) and waits for the update it sends to be answered.
    void WinFirstLevel(Device& device) {
        const auto& first = shipped_.front();
        const size_t before = Updates();
        // The source is made before the first scene exists, so its clock looks manager_ up at each
        // call and reads 0 until the scene has set it.
        auto source = std::make_unique<CarromTrickShot::LoggedShotSource>(
            first.solution->shots, [this] { return manager_ ? manager_->ClockSeconds() : 0.0; });
        if (!manager_) {
            scene_ = CarromTrickShot::BuildTrickShotScene(device.app, &first.level, std::move(source), false);
            manager_ = scene_.manager;
            manager_->player.id = device.Prefs().UserId();
            manager_->onAttemptEnded = [this](const CarromTrickShot::AttemptResult& r) {
                won_ = r.cleared && r.stars == 3;
            };
        } else {
            // The fresh shots are put in place before the click on the result card, so the new
            // attempt has the whole solution to play. The onAttemptEnded handler from the first
            // call stays in use.
            manager_->CarromPlayer1->shotSource = std::move(source);
            scene_.winLosePopUp->OnClick(1);
        }
        // Cleared before any frame runs, or the previous win would end the wait below at once.
        won_ = false;
        ASSERT_TRUE(device.app.RunUntil([&] { return won_; }, 60 * 60));
        // Both halves are needed: the count rises when the proxy receives the update, before the
        // device has its answer, and the request flag alone could be false because nothing was
        // sent yet.
        ASSERT_TRUE(
            device.Pump([&] { return Updates() > before && !device.Session().trickShotRequestOut(); }));
    }

    fs::path dir_;
    std::vector<CarromTrickShot::ShippedLevel> shipped_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::unique_ptr<TestHttpServer> proxy_;
    // Starts out refusing, so the wins of the first start stay pending. Atomic, like gets_,
    // because the proxy's handler reads it while the test runs.
    std::atomic<bool> refuseUpdates_{true};
    std::atomic<size_t> gets_{0};
    std::mutex mutex_;
    std::vector<std::string> updates_;
    Settings settings_;
    CarromTrickShot::TrickShotSceneObjects scene_;
    // Points into the scene of the current Device; null makes WinFirstLevel build a new scene.
    CarromTrickShot::PlayManager* manager_ = nullptr;
    bool won_ = false;
};

TEST_F(TrickShotSyncTest, WinsTravelInOneListARefusalIsKeptAndTheServerPaysOnceByItsReplay) {
    int userId = 0, coinsBefore = 0;
    {
        Device device(settings_);
        manager_ = nullptr;
        // Wait for the account and the level list, since the wins below are credited to that user
        // and change that list.
        ASSERT_TRUE(device.Pump(
            [&] { return device.Prefs().UserId() != 0 && !device.Session().TrickShots.empty(); }));
        userId = device.Prefs().UserId();
        coinsBefore = Coins(userId);

        WinFirstLevel(device);
        EXPECT_EQ(LastUpdate(), (std::vector<std::pair<int, int>>{{1, 3}}));
        WinFirstLevel(device);
        // The second win goes with the first, still unacknowledged.
        EXPECT_EQ(LastUpdate(), (std::vector<std::pair<int, int>>{{1, 3}, {1, 3}}));
        EXPECT_FALSE(device.Prefs().TrickShotCompletedData().empty());
        EXPECT_FALSE(device.Prefs().TrickShotCompletedShotLogs().empty());
        EXPECT_EQ(device.Session().TrickShots.front().star, 3);
        EXPECT_EQ(Coins(userId), coinsBefore);  // nothing paid on a refused update

        // The server still says 0 stars for the level; what was won here and waits is kept.
        const size_t gets = Gets();
        device.Session().GetTrickShotDataFromServer();
        ASSERT_TRUE(device.Pump([&] { return Gets() > gets && !device.Session().trickShotRequestOut(); }));
        EXPECT_EQ(device.Session().TrickShots.front().star, 3);
        // The manager dies with this Device at the end of the block, so the pointer must not
        // outlive it.
        manager_ = nullptr;
    }

    // The next start sends what is pending; the server replays the shots and pays once.
    refuseUpdates_ = false;
    const size_t before = Updates();
    Device device(settings_);
    // The pending record is emptied only after an accepted answer, so this waits for the server's
    // verdict and not just for the sending.
    ASSERT_TRUE(
        device.Pump([&] { return Updates() > before && device.Prefs().TrickShotCompletedData().empty(); }));
    EXPECT_EQ(LastUpdate(), (std::vector<std::pair<int, int>>{{1, 3}, {1, 3}}));
    EXPECT_EQ(device.Prefs().TrickShotCompletedShotLogs(), "");
    ASSERT_TRUE(device.Pump([&] { return !device.Session().TrickShots.empty(); }));
    EXPECT_EQ(device.Session().TrickShots.front().star, 3);
    // The list names level 1 twice with 3 stars, yet the balance rises by one winCoin, not two.
    EXPECT_EQ(Coins(userId), coinsBefore + shipped_.front().level.winCoin);
}

}  // namespace
}  // namespace Carrom
