#include "server/records/ServerRecords.h"

#include <gtest/gtest.h>

namespace Carrom {
namespace {

TEST(RecordsTest, DecodingKeepsDefaultsIgnoresUnknownKeysAndNeverLeavesNestedRecordsNull) {
    struct Case {
        const char* text;
        const char* expectedStatus;
        int expectedCoin;
    };
    const Case cases[] = {
        {"{}", "", 0},
        {R"({"requestStatus":null,"userDetail":null})", "", 0},
        {R"({"requestStatus":{"status":"OK","extra":[1,2]},"unknown":{"deep":true}})", "OK", 0},
        {R"({"requestStatus":{"status":"FAIL"},"userDetail":{"coin":1500,"nickName":null}})", "FAIL", 1500},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseRecord<LoginResponse>(c.text);
        ASSERT_TRUE(parsed.value) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.value->requestStatus.status, c.expectedStatus) << c.text;
        EXPECT_EQ(parsed.value->userDetail.coin, c.expectedCoin) << c.text;
        EXPECT_TRUE(parsed.value->userDetail.isAdjustEnabled) << "a new record has it true";
        EXPECT_TRUE(parsed.value->userDetail.isTenjinEnabled);
    }

    const auto level = ParseRecord<TrickShot>(R"({"id":4})");
    ASSERT_TRUE(level.value);
    EXPECT_EQ(level.value->threeStarMinTime, 30);
    EXPECT_EQ(level.value->twoStarMinTime, 70);
    EXPECT_EQ(level.value->maxTime, 120);
}

TEST(RecordsTest, WrongTypesAreRefusedWithThePathOfTheBadKey) {
    struct Case {
        const char* text;
        const char* expectedInError;
    };
    const Case cases[] = {
        {R"({"trickShots":[{"id":1},{"id":"two"}]})", "trickShots[1].id: expected integer, got string"},
        {R"({"trickShots":[{"id":1,"star":2.5}]})", "trickShots[0].star: expected integer, got number"},
        {R"({"trickShots":{"id":1}})", "trickShots: expected array, got object"},
        {R"({"trickShots":[{"trickShotMens":[{"xPosition":"left"}]}]})",
         "trickShots[0].trickShotMens[0].xPosition: expected number"},
        {R"({"trickShots":[{"id":99999999999}]})", "trickShots[0].id: integer out of range"},
        {R"([1,2])", "expected object"},
        {R"({"trickShots":[)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseRecord<TrickShotData>(c.text);
        EXPECT_FALSE(parsed.value) << c.text;
        EXPECT_NE(parsed.error.find(c.expectedInError), std::string::npos)
            << c.text << " gave: " << parsed.error;
    }
    EXPECT_FALSE(ParseRecord<MatchResult>(R"({"id":true})").value);
    EXPECT_FALSE(ParseRecord<RequestResult>(R"({"useAdMobAdManager":1})").value);
    EXPECT_FALSE(ParseRecord<MatchResult>(std::string(100, '[') + std::string(100, ']')).value);
}

TEST(RecordsTest, EncodingWritesEveryFieldInDeclarationOrderAndRoundTrips) {
    MatchResult winner{7, "Asha"};
    EXPECT_EQ(RecordToText(winner), R"({"id":7,"name":"Asha"})");

    PlayingMatchData snapshot;
    snapshot.activeTurn = 7;
    snapshot.carromMens.push_back({3, "QUEEN", "NOT_POCKED", {0.5f, -0.25f, 1.0f}});
    snapshot.CarromMenSelf.push_back({1, "WHITE", "POCKED", {}});
    const std::string text = RecordToText(snapshot);
    EXPECT_EQ(text.find("\"activeTurn\""), 1u);
    EXPECT_LT(text.find("\"carromMens\""), text.find("\"CarromMenSelf\""));
    const auto back = ParseRecord<PlayingMatchData>(text);
    ASSERT_TRUE(back.value) << back.error;
    EXPECT_EQ(RecordToText(*back.value), text);

    // Computed totals are not keys.
    OnlineClub club;
    club.winAmounts = {60, 30};
    EXPECT_EQ(club.TotalPrize(), 90);
    EXPECT_EQ(RecordToText(club).find("total"), RecordToText(club).find("totalOnlinePlayer"));

    TrickShotResponse levels;
    EXPECT_EQ(levels.TotalStarCollected(), 0);
    levels.trickShots.resize(3);
    levels.trickShots[0].star = 3;
    levels.trickShots[2].star = 2;
    EXPECT_EQ(levels.TotalStarCollected(), 5);
}

}  // namespace
}  // namespace Carrom
