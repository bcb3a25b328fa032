// The advertising against the real game server, over the headless provider: the full-screen ads'
// frequency and switches, banners per screen, consent, and the impressions and clicks the server
// must receive (and that survive a failed send).
#include <gtest/gtest.h>

#include "ads/HeadlessAdProvider.h"
#include "ads/UserConsent.h"
#include "ads/tests/AdsFixture.h"
#include "engine/core/Application.h"
#include "server/ServerSession.h"
#include "server/Settings.h"

namespace Carrom::testing {
namespace {

class AdControllerTest : public AdsFixture {
protected:
    // A device whose interstitial has been preloaded after the consent step.
    HomeDevice& ReadyDevice(const std::shared_ptr<HeadlessAdProvider>& provider,
                            const std::string& consent = "AGREE") {
        HomeDevice& device = Device(provider, consent);
        EXPECT_TRUE(device.RunUntil([&] { return Ads(device).IsAdLoaded(AdUnitType::InterstitialAd); }));
        return device;
    }
    // One return home after `exit`; whether an interstitial came up (then closed again).
    bool ReturnHome(HomeDevice& device, HeadlessAdProvider& provider, MatchExit exit) {
        Ads(device).NoteMatchExit(exit);
        Ads(device).OnReturnToHome();
        // The show routine decides on its first frame and finds the preloaded ad at once.
        Idle(device, 3);
        if (!provider.fullScreen) return false;
        EXPECT_EQ(provider.fullScreen->unitId, "house-interstitial");
        provider.CloseFullScreen();
        // The spent ad is asked for again only once it has closed.
        EXPECT_TRUE(Ads(device).IsAdLoaded(AdUnitType::InterstitialAd));
        return true;
    }
};

TEST_F(AdControllerTest, InterstitialsComeEveryFrequencyOpportunitiesThatTheirSwitchesAllow) {
    GameServer::ServerSettings settings;
    settings.adsSettings = {true, false, true, false, true, 2};  // on win and on back, every second one
    StartServer(settings);
    auto provider = std::make_shared<HeadlessAdProvider>();
    HomeDevice& device = ReadyDevice(provider);
    const struct {
        MatchExit exit;
        bool shown;
    } run[] = {
        {MatchExit::Win, false},  {MatchExit::Loss, false}, {MatchExit::Win, true},  {MatchExit::Back, false},
        {MatchExit::Loss, false}, {MatchExit::Loss, false}, {MatchExit::Back, true}, {MatchExit::None, false},
        {MatchExit::None, true},  {MatchExit::Win, false},
    };
    int step = 0;
    for (const auto& r : run)
        EXPECT_EQ(ReturnHome(device, *provider, r.exit), r.shown) << "return " << ++step;
}

TEST_F(AdControllerTest, EachSwitchTurnedTheOtherWayGivesTheOtherAnswer) {
    GameServer::ServerSettings settings;
    settings.adsSettings = {true, false, false, true, false, 1};  // only on loss, every time
    StartServer(settings);
    auto provider = std::make_shared<HeadlessAdProvider>();
    HomeDevice& device = ReadyDevice(provider);
    EXPECT_FALSE(ReturnHome(device, *provider, MatchExit::Win));
    EXPECT_TRUE(ReturnHome(device, *provider, MatchExit::Loss));
    EXPECT_FALSE(ReturnHome(device, *provider, MatchExit::Back));
    EXPECT_TRUE(ReturnHome(device, *provider, MatchExit::None));
    // An ad-free player gets none, whatever the switches.
    device.Prefs().IsAdFreeUser(true);
    EXPECT_FALSE(ReturnHome(device, *provider, MatchExit::Loss));
}

TEST_F(AdControllerTest, TheTopBannerShowsWithItsScreensAndALateBannerIsHiddenAtOnce) {
    GameServer::ServerSettings settings;
    settings.adsSettings = {true, false, true, true, true, 1};
    StartServer(settings);
    auto provider = std::make_shared<HeadlessAdProvider>();
    HomeDevice& device = ReadyDevice(provider);
    EXPECT_TRUE(provider->visibleBanners.empty());

    device.Click("SettingsButton");
    EXPECT_TRUE(device.RunUntil([&] { return provider->visibleBanners.count("house-top") == 1; }));
    device.Click("SettingsBackButton");
    EXPECT_TRUE(device.RunUntil([&] { return provider->visibleBanners.empty(); }));

    // A banner whose load answers after its screen has closed never stays on screen.
    provider->RemoveAllBannerAd();
    provider->deferLoads = true;
    device.Click("SettingsButton");
    EXPECT_TRUE(device.RunUntil([&] { return device.Shown("SettingsBackButton"); }));
    Idle(device, 3);
    device.Click("SettingsBackButton");
    Idle(device, 3);
    provider->DeliverLoads();
    EXPECT_TRUE(provider->visibleBanners.empty());

    // The server's switch off: the home screens ask for no banner.
    ServerSession::Instance(device.app)->adsSetting.banner_ads_on_home = false;
    provider->deferLoads = false;
    device.Click("SettingsButton");
    Idle(device, 10);
    EXPECT_TRUE(provider->visibleBanners.empty());
}

TEST_F(AdControllerTest, ImpressionsAndClicksReachTheServerAndWaitOutAFailedSend) {
    GameServer::ServerSettings settings;
    settings.adsSettings = {true, false, true, true, true, 1};
    StartServer(settings);
    auto provider = std::make_shared<HeadlessAdProvider>();
    HomeDevice& device = ReadyDevice(provider);
    auto stored = [&] { return device.Prefs().GetAdsImpression().adsImprssions.size(); };
    auto impressions = [&] { return CountRows("SELECT COUNT(*) FROM ad_impressions"); };

    ASSERT_TRUE(ReturnHome(device, *provider, MatchExit::None));
    EXPECT_TRUE(device.RunUntil([&] { return impressions() == 1 && stored() == 0; }));

    // The server out of reach: the impression stays stored, and goes with the next report.
    Settings& serverSettings = device.app.Get<Settings>();
    const std::string reachable = serverSettings.serverBaseUrl;
    serverSettings.serverBaseUrl = "http://127.0.0.1:9/carrom/v1/";
    ASSERT_TRUE(ReturnHome(device, *provider, MatchExit::None));
    Idle(device, 60);
    EXPECT_EQ(stored(), 1u);
    serverSettings.serverBaseUrl = reachable;
    ASSERT_TRUE(ReturnHome(device, *provider, MatchExit::None));
    EXPECT_TRUE(device.RunUntil([&] { return impressions() == 3 && stored() == 0; }));

    // A stored list this version cannot read is kept as it is, not emptied.
    device.Prefs().AdsImpressionData("{\"adsImprssions\": 7}");
    ASSERT_TRUE(ReturnHome(device, *provider, MatchExit::None));
    Idle(device, 30);
    EXPECT_EQ(device.Prefs().AdsImpressionData(), "{\"adsImprssions\": 7}");

    device.Click("SettingsButton");
    ASSERT_TRUE(device.RunUntil([&] { return provider->visibleBanners.count("house-top") == 1; }));
    provider->ClickBanner("house-top");
    EXPECT_TRUE(device.RunUntil([&] {
        return CountRows("SELECT COUNT(*) FROM ad_clicks WHERE ad_id = 'house-top' AND ad_type = 'Banner'") ==
               1;
    }));
}

TEST_F(AdControllerTest, ARewardedVideoWhosePreloadFailedLoadsWhenAskedForAndTellsItsOwnerOnce) {
    StartServer();
    auto provider = std::make_shared<HeadlessAdProvider>();
    provider->failLoads = true;
    HomeDevice& device = Device(provider);
    ASSERT_TRUE(device.RunUntil([&] { return provider->loads.size() >= 2; }));
    EXPECT_FALSE(Ads(device).IsRewardedVideoLoaded());
    provider->failLoads = false;

    std::vector<std::pair<bool, std::string>> told;
    auto owner = [&](bool completed, std::string ticket) { told.push_back({completed, std::move(ticket)}); };
    Ads(device).ShowRewardedVideo("SPIN", owner);
    ASSERT_TRUE(device.RunUntil([&] { return provider->fullScreen.has_value(); }));
    EXPECT_EQ(device.Prefs().RewardVideoShowOn(), "SPIN");
    EXPECT_TRUE(told.empty());  // not while it plays
    provider->FinishVideo("ticket-1");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_pair(true, std::string("ticket-1")));

    // Closed early: told once, without a ticket; a second request before the first ends tells the
    // first owner it is over.
    ASSERT_TRUE(device.RunUntil([&] { return Ads(device).IsRewardedVideoLoaded(); }));
    Ads(device).ShowRewardedVideo("DAILY", owner);
    ASSERT_TRUE(device.RunUntil([&] { return provider->fullScreen.has_value(); }));
    provider->CloseFullScreen();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], std::make_pair(false, std::string()));
    Ads(device).ShowRewardedVideo("DAILY", owner);
    Ads(device).ShowRewardedVideo("SPIN", owner);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_FALSE(told[2].first);
}

TEST_F(AdControllerTest, ConsentIsAskedOnceAndEveryRequestCarriesItsAnswer) {
    StartServer();
    const struct {
        const char* answer;
        bool personalised;
    } cases[] = {{"NONE", false}, {"AGREE", true}, {"DISAGREE", false}};
    for (const auto& c : cases) {
        auto provider = std::make_shared<HeadlessAdProvider>();
        HomeDevice& device = Device(provider, c.answer, std::string("consent-") + c.answer);
        if (std::string(c.answer) == "NONE") {
            // Unanswered, the popup stays up and nothing is loaded; the start carried "NONE".
            EXPECT_TRUE(device.RunUntil([&] { return device.Shown("UserConsent"); }));
            Idle(device, 180);
            EXPECT_TRUE(provider->loads.empty());
            ASSERT_FALSE(provider->consents.empty());
        } else {
            EXPECT_TRUE(device.RunUntil([&] { return provider->loads.size() >= 2; }));
            ASSERT_GE(provider->consents.size(), 2u);  // the start's, then the answer's
            EXPECT_EQ(provider->consents.front().status, "NONE");
        }
        for (const AdConsent& consent : {provider->consents.back()}) {
            EXPECT_EQ(consent.status, c.answer);
            EXPECT_EQ(consent.personalised, c.personalised) << c.answer;
            EXPECT_EQ(consent.Npa(), c.personalised ? "0" : "1") << c.answer;
            // COPPA is stored "true": both tags, whatever the consent.
            EXPECT_TRUE(consent.childDirected && consent.underAgeOfConsent) << c.answer;
        }
        for (const AdRequest& load : provider->loads) EXPECT_EQ(load.consent.status, c.answer);
        // NONE is never personalised; the first start's consent was NONE too.
        EXPECT_FALSE(provider->consents.front().personalised);
    }
    // Asked once: the answered device's next home scene does not ask again.
    HomeDevice& answered = *devices_[1];
    answered.app.scenes().LoadSceneAsync("Home");
    Idle(answered, 120);
    EXPECT_FALSE(answered.Shown("UserConsent"));
}

}  // namespace
}  // namespace Carrom::testing
