// What a start brings along, against the real game server: the carrom:// link that started the
// first run is the install referrer, reported until a login succeeds and never again, and it opens
// its room; analytics go out in batches only with consent; a crash's report is offered and sent.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/AnalyticsBatcher.h"
#include "ads/CrashReport.h"
#include "ads/HeadlessAdProvider.h"
#include "ads/InstallAds.h"
#include "ads/LinkHandler.h"
#include "ads/tests/AdsFixture.h"
#include "engine/core/Application.h"
#include "server/ServerSession.h"
#include "server/Utility.h"
#include "shell/HomeScene.h"

namespace Carrom::testing {
namespace {

class StartUpTest : public AdsFixture {};

TEST_F(StartUpTest, TheFirstStartsLinkIsTheInstallReferrerReportedOnceAndOpened) {
    StartServer();
    const std::string first = "carrom://room/AB12";
    startLink_ = CarromLink::Parse(first).link;
    const std::string encoded = Utility::Base64Encode(first);
    auto reported = [&] {
        return CountRows("SELECT COUNT(*) FROM app_visits WHERE install_referrer = '" + encoded + "'");
    };
    {
        HomeDevice& device = Device(std::make_shared<HeadlessAdProvider>(), "AGREE", "player");
        EXPECT_TRUE(device.RunUntil([&] { return reported() == 1; }));
        EXPECT_EQ(CountRows("SELECT COUNT(*) FROM users WHERE install_referrer = '" + encoded + "'"), 1);
        EXPECT_TRUE(device.Prefs().IsInstallReferrerUrlSend());
        // Opened once the home scene had synced: the room code's join.
        EXPECT_TRUE(device.RunUntil([&] { return device.joinByCodeOpens == 1; }));
        EXPECT_EQ(device.Prefs().JoinRoomCode(), "AB12");
        EXPECT_EQ(device.Prefs().GameType(), "FRIEND");
    }
    devices_.clear();

    // The next start, with another link: the referrer stays the first one and is not sent again.
    startLink_ = CarromLink::Parse("carrom://room/ZZ99").link;
    HomeDeviceOptions options;
    options.serverBaseUrl = BaseUrl();
    options.dataDir = dir_ / "player";
    devices_.push_back(std::make_unique<HomeDevice>(options));
    HomeDevice& again = *devices_.back();
    InstallAds(again.app, again.app.Get<HomeScene>(), startLink_);
    again.app.scenes().LoadSceneAsync("Home");
    const auto visits = CountRows("SELECT COUNT(*) FROM app_visits");
    EXPECT_TRUE(again.RunUntil([&] { return CountRows("SELECT COUNT(*) FROM app_visits") > visits; }));
    EXPECT_EQ(reported(), 1);
    EXPECT_EQ(again.Prefs().ReferrerUrl(), first);
    EXPECT_TRUE(again.RunUntil([&] { return again.joinByCodeOpens == 1; }));
    EXPECT_EQ(again.Prefs().JoinRoomCode(), "ZZ99");
}

TEST_F(StartUpTest, AnalyticsGoInBatchesOnlyWithConsent) {
    GameServer::ServerSettings settings;
    settings.adsSettings = {true, false, true, true, true, 1};
    StartServer(settings);
    auto events = [&] { return CountRows("SELECT COUNT(*) FROM analytics_events"); };

    auto declined = std::make_shared<HeadlessAdProvider>();
    HomeDevice& no = Device(declined, "DISAGREE", "no");
    EXPECT_TRUE(no.RunUntil([&] { return declined->loads.size() >= 2; }));
    EXPECT_FALSE(AnalyticsBatcher::Of(no.app)->LogEvent("ad_event", {{"action", "show"}}));
    AnalyticsBatcher::Of(no.app)->Flush();
    Idle(no, 30);
    EXPECT_EQ(events(), 0);

    auto agreed = std::make_shared<HeadlessAdProvider>();
    HomeDevice& yes = Device(agreed, "AGREE", "yes");
    EXPECT_TRUE(yes.RunUntil([&] { return AnalyticsBatcher::Of(yes.app)->Waiting() >= 2; }));  // two loads
    // A batch is sent in one go when it is full, and every kFlushSeconds otherwise.
    for (std::size_t i = 0; i < AnalyticsBatcher::kBatchSize; ++i)
        AnalyticsBatcher::Of(yes.app)->LogEvent("ad_event", {{"action", "test"}, {"n", std::to_string(i)}});
    EXPECT_TRUE(
        yes.RunUntil([&] { return events() >= static_cast<std::int64_t>(AnalyticsBatcher::kBatchSize); }));
    EXPECT_TRUE(yes.RunUntil([&] { return AnalyticsBatcher::Of(yes.app)->Waiting() == 0; },
                             static_cast<int>(60 * (AnalyticsBatcher::kFlushSeconds + 5))));
    EXPECT_EQ(
        CountRows("SELECT COUNT(*) FROM analytics_events WHERE name = 'ad_event' AND parameters_json LIKE "
                  "'%\"action\":\"loaded\"%'"),
        2);
}

TEST_F(StartUpTest, ACrashReportIsOfferedAtTheNextStartAndSent) {
    StartServer();
    std::filesystem::create_directories(dir_ / "crashed");
    std::ofstream(dir_ / "crashed" / CrashReport::kFileName) << "carrom stopped by signal 11\n";
    HomeDevice& device = Device(std::make_shared<HeadlessAdProvider>(), "AGREE", "crashed");
    ASSERT_TRUE(device.RunUntil([&] { return !device.DrawnText("unexpectedly").empty(); }));
    device.Click("PositiveButton");
    EXPECT_TRUE(device.RunUntil([&] {
        return CountRows("SELECT COUNT(*) FROM crash_reports WHERE report LIKE '%signal 11%'") == 1 &&
               !std::filesystem::exists(dir_ / "crashed" / CrashReport::kFileName);
    }));
}

}  // namespace
}  // namespace Carrom::testing
