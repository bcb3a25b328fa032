// Trick-shot levels and progress, and the advertising reports.
#include "services/gameserver/tests/ServerFixture.h"

namespace Carrom::GameServer::Testing {
namespace {

// Builds progress reports in which the claimed stars and the stars earned by the replay can
// differ, so tests can tell which of the two the server believes.
class TrickShotAndAdsTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        replayer = std::make_shared<StandInReplayer>();
    }
    // Reports the levels with the stars claimed; each level's log replays to `replayed` stars (the
    // claimed figure when -1).
    nlohmann::json Report(const Account& a, const std::vector<std::pair<int, int>>& levelsAndStars,
                          int replayed = -1) {
        TrickShotData data;
        nlohmann::json logs = nlohmann::json::object();
        for (const auto& [id, star] : levelsAndStars) {
            TrickShot level;
            level.id = id;
            level.star = star;
            level.winCoin = 1000000;  // what the device claims is not what it gets
            data.trickShots.push_back(level);
            // A level with no stars to show gets no log. When an id comes twice, the first entry's
            // log stays: {1, 3} followed by {1, 0} sends one log, worth three stars.
            const int shots = replayed >= 0 ? replayed : star;
            if (shots > 0 && !logs.contains(std::to_string(id)))
                logs[std::to_string(id)] = nlohmann::json::parse(ShotLogText(shots));
        }
        return Call("updateTrickShortData", a,
                    {{"trick_short_data", RecordToText(data)}, {"shot_logs", logs.dump()}});
    }
    // Gives -1 for a level that is absent from the answer, which keeps it apart from a listed
    // level with 0 stars.
    static int Stars(const nlohmann::json& answer, int id) {
        for (const auto& level : answer["trickShots"])
            if (level["id"] == id) return level["star"];
        return -1;
    }
};

// Later levels may ask for and pay the same as the one before, but never less. The last loop
// counts three stars for each earlier level, so the level at index 2 may require at most 6.
TEST_F(TrickShotAndAdsTest, LevelsRunFromEasyToHard) {
    // User 0 with an empty token is no account, yet the list is served, with no stars on any
    // level.
    const auto levels = Client().Post("getTrickShortData", {{"user_id", "0"}, {"access_token", ""}});
    ASSERT_EQ(StatusOf(levels), "OK");
    const auto& list = levels["trickShots"];
    ASSERT_GE(list.size(), 30u);
    EXPECT_EQ(list[0]["requiredStar"], 0);
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_GE(list[i]["requiredStar"].get<int>(), list[i - 1]["requiredStar"].get<int>()) << i;
        EXPECT_GE(list[i]["winCoin"].get<int>(), list[i - 1]["winCoin"].get<int>()) << i;
        EXPECT_GT(list[i]["maxTime"].get<int>(), 0);
        EXPECT_EQ(list[i]["star"], 0);
    }
    EXPECT_LT(list.front()["trickShotMens"].size(), list.back()["trickShotMens"].size());
    // Every level can be unlocked with the stars of the levels before it.
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_LE(list[i]["requiredStar"].get<std::size_t>(), 3 * i) << i;
}

TEST_F(TrickShotAndAdsTest, ProgressKeepsTheBestStarsAndPaysEachLevelOnce) {
    const auto a = Guest();
    // The list is indexed from 0 and the ids from 1, so levels[2] is level 3.
    const auto& levels = Server().Content().trickShots;
    // Level 3 needs 2 stars: won right after level 1 in the same report, it is unlocked.
    const auto first = Report(a, {{1, 2}, {3, 2}, {30, 3}});
    ASSERT_EQ(StatusOf(first), "OK") << first.dump();
    EXPECT_EQ(Stars(first, 1), 2);
    EXPECT_EQ(Stars(first, 3), 2);
    EXPECT_EQ(Stars(first, 30), 0);  // locked: skipped
    // A guest starts with 1000 coins. The payment comes from the server's own level data, not from
    // the million that Report claims for each level.
    EXPECT_EQ(Balance(a), 1000 + levels[0].winCoin + levels[2].winCoin);

    // Level 1 improves from 2 to 3 stars, and the entry with 0 stars after it does not lower the
    // result. Neither that improvement nor repeating level 3 pays again.
    const auto again = Report(a, {{1, 3}, {1, 0}, {3, 2}});
    EXPECT_EQ(Stars(again, 1), 3);
    EXPECT_EQ(Balance(a), 1000 + levels[0].winCoin + levels[2].winCoin);
    // A separate request shows that the stars were stored and not merely echoed in the reply.
    EXPECT_EQ(Stars(Call("getTrickShortData", a), 1), 3);

    // The replay decides: a claim of three stars whose shots earn one changes nothing here.
    EXPECT_EQ(Stars(Report(a, {{2, 3}}, 1), 2), 1);
    // One star is enough to win level 2 and earn its full payment.
    EXPECT_EQ(Balance(a), 1000 + levels[0].winCoin + levels[1].winCoin + levels[2].winCoin);

    // Three stars are the most a level can have, so a claim of four is refused outright, not cut
    // down to three.
    EXPECT_EQ(StatusOf(Report(a, {{1, 4}})), "FAIL");
    EXPECT_EQ(StatusOf(Call("updateTrickShortData", a, {{"trick_short_data", "{not json"}})), "FAIL");
    // The message gives the path to the wrong value inside the nested JSON, with the list position
    // counted from 0.
    EXPECT_EQ(MessageOf(Call("updateTrickShortData", a,
                             {{"trick_short_data", R"({"trickShots":[{"id":"one"}]})"}})),
              "field trick_short_data: trickShots[0].id: expected integer, got string");
}

TEST_F(TrickShotAndAdsTest, ImpressionsAreKeptOncePerRequestIdAndClicksAreRecorded) {
    const auto a = Guest();
    AdsImpression report;
    report.adsImprssions.resize(2);
    report.adsImprssions[0].impressionRequestId = "2024-03-04 10:00:01 +05:30";
    report.adsImprssions[0].revenue = "0.002";
    report.adsImprssions[1].impressionRequestId = "2024-03-04 10:00:09 +05:30";
    const auto text = RecordToText(report);
    const Fields fields = {{"ad_impressions", text}, {"time_offset", "05:30:00"}, {"app_instance_id", "i"}};
    EXPECT_EQ(StatusOf(Call("updateAdImpressionNew", a, fields)), "OK");
    // Sending the same report again is accepted, so a device may repeat it after a lost reply; the
    // row count at the end shows that nothing was stored twice.
    EXPECT_EQ(StatusOf(Call("updateAdImpressionNew", a, fields)), "OK");
    report.adsImprssions[1].impressionRequestId = "";
    EXPECT_EQ(StatusOf(Call("updateAdImpressionNew", a, {{"ad_impressions", RecordToText(report)}})), "FAIL");

    EXPECT_EQ(StatusOf(Call("adClick", a,
                            {{"ad_id", "unit"},
                             {"ad_type", "Interstitial"},
                             {"ad_network_type", "AdMob"},
                             {"date", "2024-03-04 10:00:01 +05:30"}})),
              "OK");
    EXPECT_EQ(MessageOf(Call("adClick", a, {{"ad_id", "unit"}})), "missing field ad_type");

    // Reports are bookkeeping, read straight from the database.
    auto count = [&](const char* sql) { return databases.QueryNumber(serverDatabase, sql); };
    // Two request ids were each sent twice and make two rows; the refused report added none. The
    // click without ad_type left no row either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ad_impressions"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ad_clicks"), 1);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
