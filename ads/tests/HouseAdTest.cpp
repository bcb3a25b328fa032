// The desktop's house ads against the real game server: a rewarded clip watched to its end pays
// once with its ticket, one closed early pays nothing, and a full-screen ad reports its close (and
// is asked for again) only when it has really left the screen.
#include <gtest/gtest.h>

#include "ads/HouseAdOverlay.h"
#include "ads/HouseAdProvider.h"
#include "ads/tests/AdsFixture.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "rewards/RewardScreens.h"
#include "rewards/RewardedVideo.h"
#include "server/GameUtility.h"
#include "server/ServerSession.h"
#include "shell/HomeScene.h"

namespace Carrom::testing {
namespace {

using namespace std::chrono_literals;

class HouseAdClientTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        manualClock_ = true;
        GameServer::ServerSettings settings;
        settings.adsSettings = {true, false, true, true, true, 1};
        settings.rewardedClipSeconds = 5;
        StartServer(settings);
    }
    HomeDevice& HouseDevice() {
        HomeDevice& device = Device(
            [this](engine::Application& app) {
                auto provider = std::make_shared<HouseAdProvider>(app);
                provider_ = provider.get();
                return provider;
            },
            "AGREE", "house");
        EXPECT_TRUE(device.RunUntil([&] { return Ads(device).IsRewardedVideoLoaded(); }));
        return device;
    }
    // Frames of 1/60 s, the server's clock moving along with the device's.
    bool Play(HomeDevice& device, const std::function<bool()>& done, int maxFrames = 1500) {
        return device.RunUntil(
            [&] {
                clock_->Advance(17ms);
                return done();
            },
            maxFrames);
    }
    bool DoubleDaily(HomeDevice& device, const std::string& ticket) {
        bool answered = false, ok = false;
        const int coins = server_->Content().dailyCalendar[0].coin * 2;
        ServerSession::Instance(device.app)
            ->AddCoin(
                coins, "DAILY", "", "1",
                [&](const ServerAnswer<AllCoinRewards>& answer) {
                    answered = true;
                    ok = answer.IsOk();
                },
                {}, -1, ticket);
        EXPECT_TRUE(device.RunUntil([&] { return answered; }));
        return ok;
    }
    struct Outcome {
        bool called = false;
        bool completed = false;
        std::string ticket;
    };

    HouseAdProvider* provider_ = nullptr;
};

TEST_F(HouseAdClientTest, AWatchedClipPaysOnceAndAnAbandonedOneNothing) {
    HomeDevice& device = HouseDevice();
    const int start = device.Prefs().CoinBalance();

    // Closed after two of its five seconds: no reward, and nothing to claim it with.
    Outcome abandoned;
    Ads(device).ShowRewardedVideo(Constant::CollectedCoinSource::DAILY,
                                  [&](bool completed, std::string ticket) {
                                      abandoned = {true, completed, std::move(ticket)};
                                  });
    ASSERT_TRUE(Play(device, [&] { return provider_->OverlayOf("house-rewarded") != nullptr; }));
    Idle(device, 2);
    EXPECT_EQ(device.DrawnText("Reward in"), "Reward in 5");
    Play(device, [&] { return provider_->OverlayOf("house-rewarded")->SecondsLeft() <= 3; });
    device.Click("HouseAdCloseButton");
    ASSERT_TRUE(device.RunUntil([&] { return abandoned.called; }));
    EXPECT_FALSE(abandoned.completed);
    EXPECT_TRUE(abandoned.ticket.empty());
    EXPECT_FALSE(DoubleDaily(device, abandoned.ticket));

    // Watched to its end: the ticket pays the doubled daily reward, once.
    ASSERT_TRUE(device.RunUntil([&] { return Ads(device).IsRewardedVideoLoaded(); }));
    Outcome watched;
    Ads(device).ShowRewardedVideo(Constant::CollectedCoinSource::DAILY,
                                  [&](bool completed, std::string ticket) {
                                      watched = {true, completed, std::move(ticket)};
                                  });
    ASSERT_TRUE(Play(device, [&] { return provider_->OverlayOf("house-rewarded") != nullptr; }));
    ASSERT_TRUE(Play(device, [&] { return provider_->OverlayOf("house-rewarded")->Rewarded(); }));
    EXPECT_FALSE(watched.called);  // told when the clip has gone, not before
    Idle(device, 2);
    EXPECT_EQ(device.DrawnText("Reward"), "Reward earned!");
    device.Click("HouseAdCloseButton");
    ASSERT_TRUE(device.RunUntil([&] { return watched.called; }));
    EXPECT_TRUE(watched.completed);
    ASSERT_FALSE(watched.ticket.empty());
    EXPECT_EQ(device.Prefs().RewardVideoShowOn(), "DAILY");
    EXPECT_TRUE(DoubleDaily(device, watched.ticket));
    EXPECT_EQ(device.Prefs().CoinBalance(), start + 2 * server_->Content().dailyCalendar[0].coin);
    EXPECT_FALSE(DoubleDaily(device, watched.ticket));
}

// The rewards' video choices play the house clips: the daily double-up's claim carries the view's
// ticket, which the server takes as the proof.
TEST_F(HouseAdClientTest, TheDailyDoubleUpPlaysAHouseClipWhoseTicketPaysIt) {
    HomeDevice& device = HouseDevice();
    ASSERT_NE(RewardedVideoOf(device.app), nullptr);
    // The reward screens come with the next home scene, after the consent's. The day's rewards
    // reached the first home, which had no screens to open them; the player opens them with the
    // home page's button.
    ASSERT_TRUE(
        device.RunUntil([&] { return !ServerSession::Instance(device.app)->DailyRewards.rewards.empty(); }));
    InstallRewardScreens(device.app, device.app.Get<HomeScene>());
    GameUtility::Instance(device.app)->LoadScene("Home", true, ViewId::HOME);
    device.Click("DailyRewardButton");
    ASSERT_TRUE(
        device.RunUntil([&] { return device.Shown("DailyPanel") && device.Shown("DailyDoubleButton"); }));
    const int start = device.Prefs().CoinBalance();
    // The return home's interstitial and the welcome offer, shown over the daily reward, go first.
    if (device.Shown("HouseAdCloseButton")) {
        device.Click("HouseAdCloseButton");
        ASSERT_TRUE(device.RunUntil([&] { return !device.Shown("HouseAdCloseButton"); }));
    }
    if (device.Shown("PromoPanel")) {
        device.Click("PromoCloseButton");
        ASSERT_TRUE(device.RunUntil([&] { return !device.Shown("PromoPanel"); }));
    }
    device.Click("DailyDoubleButton");
    ASSERT_EQ(device.Prefs().RewardVideoShowOn(), "DAILY");
    ASSERT_TRUE(Play(device, [&] { return provider_->OverlayOf("house-rewarded") != nullptr; }));
    ASSERT_TRUE(Play(device, [&] { return provider_->OverlayOf("house-rewarded")->Rewarded(); }));
    device.Click("HouseAdCloseButton");
    const int doubled = 2 * server_->Content().dailyCalendar[0].coin;
    EXPECT_TRUE(Play(device, [&] { return device.Prefs().CoinBalance() == start + doubled; }));
    EXPECT_EQ(CountRows("SELECT COUNT(*) FROM ad_views WHERE claimed_ms > 0"), 1);
}

TEST_F(HouseAdClientTest, AnInterstitialClosesWhenItLeavesTheScreenAndIsThenAskedForAgain) {
    HomeDevice& device = HouseDevice();
    ASSERT_TRUE(device.RunUntil([&] { return Ads(device).IsAdLoaded(AdUnitType::InterstitialAd); }));
    auto served = [&] {
        return CountRows(
            "SELECT COALESCE(SUM(served), 0) FROM house_ad_serves WHERE placement = 'InterstitialAd'");
    };
    EXPECT_EQ(served(), 1);
    Ads(device).OnReturnToHome();
    ASSERT_TRUE(device.RunUntil([&] { return device.Shown("HouseAdCloseButton"); }));
    Idle(device, 2);
    EXPECT_EQ(device.DrawnText("Ad"), "Ad");
    // Seen (an impression went to the server) but not closed: no reload yet.
    EXPECT_TRUE(device.RunUntil([&] { return CountRows("SELECT COUNT(*) FROM ad_impressions") == 1; }));
    Idle(device, 60);
    EXPECT_EQ(served(), 1);
    device.Click("HouseAdPicture");
    EXPECT_TRUE(device.RunUntil(
        [&] { return CountRows("SELECT COUNT(*) FROM ad_clicks WHERE ad_type = 'Interstitial'") == 1; }));
    device.Click("HouseAdCloseButton");
    EXPECT_TRUE(
        device.RunUntil([&] { return served() == 2 && Ads(device).IsAdLoaded(AdUnitType::InterstitialAd); }));
    EXPECT_FALSE(device.Shown("HouseAdCloseButton"));
}

}  // namespace
}  // namespace Carrom::testing
