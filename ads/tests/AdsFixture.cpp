/*
 * Runs a real game server and home-scene devices for the ad tests, with the server's data and each
 * device's under one temporary directory. StartServer comes before Device, because BaseUrl needs
 * the server's port, unless serverBaseUrl_ names another address. CountRows reads the database
 * file the server writes, so tests can check what arrived there. Devices stay owned by the fixture
 * until TearDown.
 */
#include "ads/tests/AdsFixture.h"

#include <random>

#include "ads/InstallAds.h"
#include "ads/UserConsent.h"
#include "engine/core/Application.h"
#include "engine/storage/SqliteDatabase.h"
#include "server/ServerSession.h"
#include "shell/HomeScene.h"

namespace Carrom::testing {

namespace fs = std::filesystem;

void AdsFixture::SetUp() {
    // The random suffix keeps separate runs from sharing data; the path is only composed here.
    dir_ = fs::temp_directory_path() / ("carrom-ads-" + std::to_string(std::random_device{}()));
}

void AdsFixture::TearDown() {
    // Devices go first, while the server they talk to still exists; the directory goes last, after
    // its users.
    devices_.clear();
    server_.reset();
    fs::remove_all(dir_);
}

AdData AdsFixture::HouseAdData() {
    AdData data;
    data.adNetworkType = "AdMob";
    data.appId = "house";
    data.centerBanner300x250 = "house-centre";
    data.topBanner320x50 = "house-top";
    data.bottomBanner320x50 = "house-bottom";
    data.interstitialAdId = "house-interstitial";
    data.rewardedAdId = "house-rewarded";
    return data;
}

void AdsFixture::StartServer(GameServer::ServerSettings settings) {
    GameServer::GameServerOptions options;
    // Port 0 lets the system pick a free port, which BaseUrl reads back. Listen address and thread
    // counts override whatever the test passed.
    settings.listen = "127.0.0.1:0";
    settings.threads = 2;
    settings.handlerThreads = 4;
    if (settings.adData.appId.empty()) settings.adData = HouseAdData();
    options.settings = std::move(settings);
    options.dataDir = (dir_ / "server").string();
    options.log = [](const std::string&) {};
    // manualClock_ must be set before this call. The clock starts at the present time in
    // milliseconds, and ownedClock_ keeps it alive for the server.
    if (manualClock_) {
        ownedClock_ = std::make_unique<GameServer::ManualServerClock>(
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count());
        clock_ = ownedClock_.get();
        options.clock = clock_;
    }
    std::string error;
    server_ = GameServer::GameServer::Open(std::move(options), error);
    // A failed ASSERT leaves only this function; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(server_) << error;
    ASSERT_TRUE(server_->Listen(error)) << error;
}

std::string AdsFixture::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(server_->Port()) + "/carrom/v1/";
}

HomeDevice& AdsFixture::Device(std::shared_ptr<AdProvider> provider, const std::string& consent,
                               const std::string& name) {
    // Capturing by reference is enough, as the factory is called before this call returns.
    return Device([&provider](engine::Application&) { return provider; }, consent, name);
}

HomeDevice& AdsFixture::Device(const ProviderFactory& makeProvider, const std::string& consent,
                               const std::string& name) {
    HomeDeviceOptions options;
    options.serverBaseUrl = serverBaseUrl_.empty() ? BaseUrl() : serverBaseUrl_;
    options.dataDir = dir_ / name;
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    devices_.push_back(std::make_unique<HomeDevice>(options));
    HomeDevice& device = *devices_.back();
    // A factory may return null; then no provider is registered.
    if (auto provider = makeProvider(device.app))
        device.app.services().Register<AdProvider>(std::move(provider));
    InstallAds(device.app, device.app.Get<HomeScene>(), startLink_);
    if (beforeSignIn_) beforeSignIn_(device);
    EXPECT_TRUE(device.SignInAsGuest());
    if (consent != "NONE") {
        EXPECT_TRUE(device.RunUntil([&] { return device.Shown("UserConsent"); }));
        device.Click(consent == "AGREE" ? "ConsentAgreeButton" : "ConsentDisagreeButton");
        // Waits for the stored answer, so the caller's next step starts after consent is recorded.
        EXPECT_TRUE(device.RunUntil([&] { return device.Prefs().UserConsentStatus() == consent; }));
    }
    return device;
}

AdController& AdsFixture::Ads(HomeDevice& device) {
    AdController* ads = AdController::Of(device.app);
    EXPECT_NE(ads, nullptr);
    return *ads;
}

void AdsFixture::Idle(HomeDevice& device, int frames) {
    // The condition is never true, so the whole frame count is used up.
    device.RunUntil([] { return false; }, frames);
}

std::int64_t AdsFixture::CountRows(const std::string& sql) {
    auto db =
        engine::SqliteDatabase::Open((dir_ / "server" / GameServer::GameServer::kDatabaseFile).string());
    // Failures and an empty result give -1, which no real count equals, so a polling test simply
    // keeps waiting.
    if (!db) return -1;
    auto st = db.Value().Prepare(sql);
    if (!st) return -1;
    auto step = st.Value().Step();
    if (!step || !step.Value()) return -1;
    return st.Value().ColumnInt64(0);
}

}  // namespace Carrom::testing
