/*
 * Pins down what the record decoder accepts, refuses and reports, and what the encoder writes.
 * Most checks feed JSON text to ParseRecord and look at the decoded fields or at a fragment of the
 * error; the encoding test goes the other way, through RecordToText and back. The tests share no
 * state, only the Repeated helper that builds long lists. Bounds, defaults and message wording are
 * repeated here as literals, so changing them in the records means changing them here too.
 */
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
        // ASSERT rather than EXPECT, because the lines below read through the optional, which is
        // undefined when it is empty. A failure ends the whole test, so the later cases do not
        // run.
        ASSERT_TRUE(parsed.value) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.value->requestStatus.status, c.expectedStatus) << c.text;
        EXPECT_EQ(parsed.value->userDetail.coin, c.expectedCoin) << c.text;
        // None of the four texts names these two flags, so they must survive a userDetail that is
        // absent, null or partly filled.
        EXPECT_TRUE(parsed.value->userDetail.isAdjustEnabled) << "a new record has it true";
        EXPECT_TRUE(parsed.value->userDetail.isTenjinEnabled);
    }

    // An absent number keeps its member initialiser, which need not be zero.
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
        // A substring match lets a case state only the part that matters: the xPosition one leaves
        // off the type that was found.
        EXPECT_NE(parsed.error.find(c.expectedInError), std::string::npos)
            << c.text << " gave: " << parsed.error;
    }
    // Booleans and integers do not stand in for each other: true is not read as 1 here, nor 1 as
    // true below.
    EXPECT_FALSE(ParseRecord<MatchResult>(R"({"id":true})").value);
    EXPECT_FALSE(ParseRecord<RequestResult>(R"({"useAdMobAdManager":1})").value);
    // The brackets balance, so depth is what stops this text: the scan gives up at the 33rd
    // opening bracket, before the parser runs.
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
    // Position 1 is right after the opening brace, so activeTurn is the first key.
    EXPECT_EQ(text.find("\"activeTurn\""), 1u);
    // Sorted keys would put CarromMenSelf first, as upper case sorts before lower case in ASCII.
    // This order holds only while the encoder uses ordered_json.
    EXPECT_LT(text.find("\"carromMens\""), text.find("\"CarromMenSelf\""));
    const auto back = ParseRecord<PlayingMatchData>(text);
    ASSERT_TRUE(back.value) << back.error;
    // Comparing the two texts covers every encoded field at once, nested men included.
    EXPECT_EQ(RecordToText(*back.value), text);

    // Computed totals are not keys.
    OnlineClub club;
    club.winAmounts = {60, 30};
    EXPECT_EQ(club.TotalPrize(), 90);
    // The first "total" in the text must be the start of totalOnlinePlayer; a computed key
    // beginning with that word and written ahead of it would part the two positions.
    EXPECT_EQ(RecordToText(club).find("total"), RecordToText(club).find("totalOnlinePlayer"));

    TrickShotResponse levels;
    EXPECT_EQ(levels.TotalStarCollected(), 0);
    // The new levels start with no stars, and the middle one stays that way: 3 + 0 + 2 = 5.
    levels.trickShots.resize(3);
    levels.trickShots[0].star = 3;
    levels.trickShots[2].star = 2;
    EXPECT_EQ(levels.TotalStarCollected(), 5);
}

// Joins copies with commas and leaves none at the end, which JSON would refuse: Repeated("{}", 3)
// gives {},{},{} and a count of 0 gives an empty text.
std::string Repeated(std::string_view item, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::string(item);
    return out;
}

// What a hostile server sends beyond what the game can use is refused whole, with the key that broke
// the bound; at the bound itself the answer is taken.
TEST(RecordsTest, ValuesBeyondTheirBoundsAreRefusedAndValuesAtThemTaken) {
    // The six characters of the JSON escape, which the parser turns into a real NUL. A raw NUL
    // byte would be invalid inside a JSON string, and the decoder's own check would not be
    // reached.
    const std::string nul = "\\u0000";
    struct Case {
        std::string text;
        bool decodes;
        const char* expectedInError;
    };
    const std::string okStatus = R"("requestStatus":{"status":"OK"})";
    // The three large numbers take different paths. 0.024e257 fits a double but not the float
    // field, so the decoder refuses it; 1e400 fits no double, so parsing itself fails; -3.4e38
    // lies just inside the float range and is taken.
    const Case levels[] = {
        {"{" + okStatus + R"(,"trickShots":[)" + Repeated("{}", 500) + "]}", true, ""},
        {"{" + okStatus + R"(,"trickShots":[)" + Repeated("{}", 501) + "]}", false,
         "trickShots: more than 500 items"},
        {R"({"trickShots":[{"trickShotMens":[)" + Repeated("{}", 33) + "]}]}", false,
         "trickShots[0].trickShotMens: more than 32 items"},
        {R"({"trickShots":[{"trickShotMens":[{"xPosition":0.024e257}]}]})", false,
         "trickShots[0].trickShotMens[0].xPosition: number out of range"},
        {R"({"trickShots":[{"trickShotMens":[{"xPosition":1e400}]}]})", false, "not valid JSON"},
        {R"({"trickShots":[{"trickShotMens":[{"xPosition":-3.4e38}]}]})", true, ""},
        {R"({"requestStatus":{"message":")" + std::string(1025, 'm') + R"("}})", false,
         "requestStatus.message: more than 1024 bytes"},
        {R"({"requestStatus":{"message":")" + std::string(1024, 'm') + R"("}})", true, ""},
        {R"({"requestStatus":{"title":"a)" + nul + R"(b"}})", false, "requestStatus.title: text holds a NUL"},
    };
    for (const Case& c : levels) {
        const auto parsed = ParseRecord<TrickShotResponse>(c.text);
        EXPECT_EQ(parsed.value.has_value(), c.decodes) << c.text.substr(0, 80) << ": " << parsed.error;
        // An empty fragment is found in any string, so for the accepted cases the check above is
        // the one that decides.
        EXPECT_NE(parsed.error.find(c.expectedInError), std::string::npos) << parsed.error;
    }
    // The two bad coins fail at different steps. -1 fits an int and is caught by the field's own
    // range, which the message quotes; 2147483648 is one more than an int holds and is refused
    // earlier, by the type check.
    const Case accounts[] = {
        {R"({"userDetail":{"nickName":")" + std::string(81, 'n') + R"("}})", false,
         "userDetail.nickName: more than 80"},
        {R"({"userDetail":{"nickName":")" + std::string(80, 'n') + R"("}})", true, ""},
        {R"({"userDetail":{"coin":-1}})", false, "userDetail.coin: -1 is outside 0 to 2147483647"},
        {R"({"userDetail":{"coin":2147483648}})", false, "userDetail.coin: integer out of range"},
        {R"({"userLoginDetail":{"userId":-1,"accessToken":"t"}})", false,
         "userLoginDetail.userId: -1 is outside"},
        {R"({"userLoginDetail":{"accessToken":")" + std::string(257, 't') + R"("}})", false,
         "userLoginDetail.accessToken: more than 256 bytes"},
        {R"({"userDetail":{"nickName":")" + nul + R"("}})", false, "text holds a NUL"},
    };
    for (const Case& c : accounts) {
        const auto parsed = ParseRecord<LoginResponse>(c.text);
        EXPECT_EQ(parsed.value.has_value(), c.decodes) << c.text.substr(0, 80) << ": " << parsed.error;
        EXPECT_NE(parsed.error.find(c.expectedInError), std::string::npos) << parsed.error;
    }
    // A million empty levels is a 2 MB answer that would be a hundred times that once stored.
    EXPECT_FALSE(ParseRecord<TrickShotResponse>(R"({"trickShots":[)" + Repeated("{}", 1000000) + "]}").value);
    // One more than the 300 countries the record allows.
    EXPECT_FALSE(
        ParseRecord<CountryStateCityData>(R"({"countryStateList":[)" + Repeated("{}", 301) + "]}").value);
    // One more than kMaxListItems, the bound of a list whose record states none.
    EXPECT_FALSE(ParseRecord<SyncResponse>(R"({"giftRewardData":[)" + Repeated("{}", 257) + "]}").value);
    EXPECT_FALSE(ParseRecord<SyncResponse>(std::string(25000, '[') + std::string(25000, ']')).value);
}

// Here an empty optional means the answer said nothing about a field, which a plain record could
// not tell from a default value.
TEST(RecordsTest, AProfileUpdateTellsAbsentAndNullFromValues) {
    const auto absent = ParseRecord<UserDetailAnswer>(R"({"userDetail":{"nickName":null}})");
    ASSERT_TRUE(absent.value) << absent.error;
    EXPECT_FALSE(absent.value->userDetail.nickName);
    EXPECT_FALSE(absent.value->userDetail.coin);
    // Each value given equals what a default-made field would hold, so only the optional shows
    // that it was sent.
    const auto given =
        ParseRecord<UserDetailAnswer>(R"({"userDetail":{"nickName":"","coin":0,"isAdFreeUser":false}})");
    ASSERT_TRUE(given.value) << given.error;
    // An empty optional never equals a plain value, so these comparisons also prove that the
    // fields are present.
    EXPECT_EQ(given.value->userDetail.nickName, "");
    EXPECT_EQ(given.value->userDetail.coin, 0);
    EXPECT_EQ(given.value->userDetail.isAdFreeUser, false);
    // Being optional does not lift a bound: the decoder hands the field's limit on to the value
    // inside.
    EXPECT_FALSE(ParseRecord<UserDetailAnswer>(R"({"userDetail":{"coin":-5}})").value);
}

}  // namespace
}  // namespace Carrom
