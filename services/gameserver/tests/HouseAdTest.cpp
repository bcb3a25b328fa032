// House ads, rewarded views and their tickets, the notification outbox and the analytics batches.
#include "services/gameserver/tests/ServerFixture.h"

#include "services/gameserver/HouseAdActions.h"

namespace Carrom::GameServer::Testing {
namespace {

using namespace std::chrono_literals;

// Plays client requests against the server and checks its answers, the coin balances and the
// messages waiting for a device. A rewarded clip goes through a fixed chain: getHouseAd hands out
// a view ticket, the fixture's clock moves on by the clip's length, completeAdView closes the
// view, and addCoin spends the ticket. The helpers wrap that chain so that a test can break it at
// one chosen step. Time moves only by clock.Advance, so no test waits for a real clip.
class HouseAdTest : public ServerFixture {
protected:
    nlohmann::json HouseAd(const Account& a, const std::string& placement) {
        return Call("getHouseAd", a, {{"ad_unit_type", placement}, {"ad_unit_id", "house-unit"}});
    }
    // A rewarded clip served and watched to its end on the server's clock.
    std::string WatchedTicket(const Account& a) {
        const auto ad = HouseAd(a, "RewardedVideoAd");
        const std::string ticket = ad["houseAd"]["viewTicket"].get<std::string>();
        // The length comes from the answer, so the helper fits any clip served. Without this step
        // completeAdView would refuse the view as unfinished.
        clock.Advance(std::chrono::seconds(ad["houseAd"]["clipSeconds"].get<int>()));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(StatusOf(Call("completeAdView", a, {{"view_ticket", ticket}})), "OK");
        return ticket;
    }
    // Claims day 1 at twice its calendar amount: a day worth 100 would be claimed as "200". The
    // ticket field is sent even when the ticket is empty.
    nlohmann::json DoubleDaily(const Account& a, const std::string& ticket) {
        const int day1 = Server().Content().dailyCalendar[0].coin;
        return Call("addCoin", a,
                    {{"coin", std::to_string(day1 * 2)},
                     {"source", "DAILY"},
                     {"current_day_id", "1"},
                     {"view_ticket", ticket}});
    }
};

TEST_F(HouseAdTest, EachPlacementGetsACreativeOfItsShapeAndOnlyTheVideoATicket) {
    const auto a = Guest();
    const struct {
        const char* placement;
        const char* shape;
        bool ticket;
    } cases[] = {{"TopBanner320x50", "/Banner", false},
                 {"BottomBanner320x50", "/Banner", false},
                 {"CenterBanner300x250", "/Rectangle", false},
                 {"InterstitialAd", "/FullScreen", false},
                 {"RewardedVideoAd", "/FullScreen", true}};
    for (const auto& c : cases) {
        const auto answer = HouseAd(a, c.placement);
        ASSERT_EQ(StatusOf(answer), "OK") << c.placement;
        const std::string picture = answer["houseAd"]["picture"];
        EXPECT_EQ(picture.rfind("HouseAds/", 0), 0u) << c.placement;
        EXPECT_NE(picture.find(c.shape), std::string::npos) << c.placement;
        // Both sides are booleans: a banner expects an empty ticket (true == true), the video a
        // filled one (false == false).
        EXPECT_EQ(answer["houseAd"]["viewTicket"].get<std::string>().empty(), !c.ticket) << c.placement;
    }
    // A placement outside the table is refused instead of getting a default picture.
    EXPECT_EQ(StatusOf(HouseAd(a, "RewardedInterstitialVideoAd")), "FAIL");
}

TEST_F(HouseAdTest, AVideoPaidClaimNeedsAFinishedViewOfItsOwnUserAndPaysOnce) {
    const auto a = Guest("Asha");
    const auto b = Guest("Ben");
    const int day1 = Server().Content().dailyCalendar[0].coin;
    const int start = Balance(a);

    // No ticket, a made-up one, an unfinished view, another player's finished view: nothing paid.
    EXPECT_EQ(MessageOf(DoubleDaily(a, "")), HouseAdActions::kWatchFirst);
    EXPECT_EQ(MessageOf(DoubleDaily(a, "1." + std::string(64, 'a'))), HouseAdActions::kWatchFirst);
    // This view is left open: 5 seconds on the server's clock are too few for the clip, so neither
    // completing it nor claiming with it works.
    const std::string early = HouseAd(a, "RewardedVideoAd")["houseAd"]["viewTicket"];
    clock.Advance(5s);
    EXPECT_EQ(MessageOf(Call("completeAdView", a, {{"view_ticket", early}})),
              "The video has not finished yet.");
    EXPECT_EQ(MessageOf(DoubleDaily(a, early)), HouseAdActions::kWatchFirst);
    EXPECT_EQ(MessageOf(DoubleDaily(a, WatchedTicket(b))), HouseAdActions::kWatchFirst);
    std::string forged = WatchedTicket(a);
    // Changes only the last character, and always to a different one: '0' becomes '1', anything
    // else becomes '0'. The view behind the ticket is finished, so the altered text alone causes
    // the refusal.
    forged.back() = forged.back() == '0' ? '1' : '0';
    EXPECT_EQ(MessageOf(DoubleDaily(a, forged)), HouseAdActions::kWatchFirst);
    EXPECT_EQ(Balance(a), start);

    // A finished view of its own pays, once: the same ticket pays no other video reward.
    const std::string ticket = WatchedTicket(a);
    // The five refusals above must not have used up the day 1 claim, or this one would fail too.
    ASSERT_EQ(StatusOf(DoubleDaily(a, ticket)), "OK");
    EXPECT_EQ(Balance(a), start + 2 * day1);
    const auto gift = Server().Content().gifts[1];
    // Claims a gift instead of the daily reward, so the refusal stems from the spent ticket and
    // not from a day already claimed.
    const auto again = Call("addCoin", a,
                            {{"coin", std::to_string(gift.rewardCoin)},
                             {"source", "GIFT"},
                             {"source_sub_type", gift.rewardType},
                             {"view_ticket", ticket}});
    EXPECT_EQ(MessageOf(again), "This video has paid its reward already.");
    EXPECT_EQ(Balance(a), start + 2 * day1);

    // The free rewards need no video.
    const auto free = Server().Content().gifts[0];
    // Ben has a finished view, but no ticket is sent here: this gift pays without one.
    EXPECT_EQ(StatusOf(Call("addCoin", b,
                            {{"coin", std::to_string(free.rewardCoin)},
                             {"source", "GIFT"},
                             {"source_sub_type", free.rewardType}})),
              "OK");
}

TEST_F(HouseAdTest, TheOutboxRepeatsAMessageUntilTheDeviceAcknowledgesIt) {
    const auto asha = Facebook("fb-asha", "Asha");
    const auto ben = Facebook("fb-ben", "Ben");
    ASSERT_EQ(StatusOf(Call("updateFacebookFriends", asha, {{"friend_fb_id", "fb-ben"}})), "OK");

    const auto first = Call("getNotifications", ben);
    ASSERT_EQ(first["notifications"].size(), 1u);
    // The payload is JSON text inside a JSON string, so it needs a second parse.
    const auto payload = nlohmann::json::parse(first["notifications"][0]["payload"].get<std::string>());
    EXPECT_EQ(payload["identifier"], "FRIEND_REQUEST");
    EXPECT_EQ(payload["extraData"]["senderId"], std::to_string(asha.id));
    // Only the receiver of the friend request gets a message; the sender's outbox stays empty.
    EXPECT_TRUE(Call("getNotifications", asha)["notifications"].empty());

    // A lost answer: the next call brings the same message; an acknowledged one never comes again.
    const auto id = first["notifications"][0]["id"].get<std::int64_t>();
    EXPECT_EQ(Call("getNotifications", ben)["notifications"][0]["id"], id);
    // The acknowledgement counts before the answer is built, so this same call already returns an
    // empty list.
    EXPECT_TRUE(
        Call("getNotifications", ben, {{"acknowledged_id", std::to_string(id)}})["notifications"].empty());
    EXPECT_TRUE(Call("getNotifications", ben)["notifications"].empty());
}

TEST_F(HouseAdTest, AnAnalyticsBatchIsTakenWholeOrRefusedWhole) {
    const auto a = Guest();
    const struct {
        const char* events;
        bool ok;
    } cases[] = {
        {R"([{"name":"ad_impression","parameters":{"ad_platform":"House","value":"0"}},{"name":"ad_show"}])",
         true},
        {"[]", false},
        {"not json", false},
        {R"([{"parameters":{}}])", false},
        {R"([{"name":"ok"},{"name":"bad","parameters":{"n":5}}])", false},
        {R"({"name":"ad_show"})", false},
    };
    // An event may leave out its parameters, but not its name. In the fifth case the first event
    // is good and the second carries the number 5 where the accepted batch has text, and the whole
    // batch fails.
    for (const auto& c : cases)
        EXPECT_EQ(StatusOf(Call("logAnalyticsEvents", a, {{"events", c.events}})), c.ok ? "OK" : "FAIL")
            << c.events;
    EXPECT_EQ(StatusOf(Call("reportCrash", a, {{"report", "signal 11 at frame 1200"}})), "OK");
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
