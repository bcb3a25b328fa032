// The hand-written sync answer against the record encoder the devices' decoder mirrors.
#include "server/records/RecordParse.h"
#include "services/gameserver/ActionContext.h"
#include "services/gameserver/SyncAnswer.h"
#include "services/gameserver/tests/ServerFixture.h"

namespace Carrom::GameServer::Testing {
namespace {

// Fills a part with values that are easy to write wrongly. The user id is the largest signed
// 32-bit number, and dailyRewardTime is 2^53 + 1, which a double cannot hold: passed through one
// it would end in 992 instead of 993.
SyncUserPart PartFor(const std::string& name, const std::string& state, std::size_t tables) {
    SyncUserPart part;
    part.userDetail.userId = 2147483647;
    part.userDetail.nickName = name;
    part.userDetail.state = state;
    part.userDetail.countryName = "India";
    part.userDetail.coin = 0;
    part.userDetail.rank = 1;
    part.userDetail.isAdFreeUser = true;
    part.matches = {{3, 2, 1}, {0, 0, 0}};
    part.spinRewardCoin = 500;
    part.spinRewardTime = 1709546400000;
    part.giftRewardData = {{50, -1, "FREE_GIFT"}, {100, 0, "ADS_REWARD_GIFT_1"}};
    part.dailyRewardId = 7;
    part.dailyRewardTime = 9007199254740993;
    // Gives the first `tables` tables the counts 0, 1000, 2000 and so on, so a count written to
    // the wrong table shows.
    for (std::size_t i = 0; i < tables; ++i) part.tablePlayers.push_back(static_cast<int>(i * 1000));
    part.serverTime = "2024-03-04 10:00:00 +00:00";
    return part;
}

TEST(SyncAnswerTest, WritesExactlyWhatTheRecordEncoderWrites) {
    struct Case {
        const char* what;
        std::string name;
        std::string state;
        bool oddSettings;
        bool noTables;
    };
    // The texts aim at escaping: quotes, backslashes, control characters, multi-byte UTF-8, and
    // the byte 0xff, which is not valid UTF-8 anywhere. Both writers must treat each of them
    // alike.
    const std::vector<Case> cases = {
        {"plain", "Player", "", false, false},
        {"quotes and backslashes", "The \"best\" \\ player", "Tamil Nadu", false, false},
        {"control characters", "tab\there\nnew\x01line\x7f", "", false, false},
        {"UTF-8 and a broken byte", "J\xc3\xa9r\xc3\xb4me \xe2\x9c\x93 \xff", "\xe0\xa4\x95", false, false},
        {"empty strings everywhere", "", "", false, true},
        {"operator texts that need escaping", "Player", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServerSettings settings;
        GameContent content = MakeDefaultGameContent();
        if (c.oddSettings) {
            settings.adsSettings.interstitial_ads_frequency = 3;
            settings.adData.appId = "ca-app-pub-1/2 \"quoted\"";
            settings.adData.meditationInfo.adColonyInfo.zoneIds = {"z1", "z\xc3\xa9"};
            settings.appUpdateData.message = "Update now!\nNew tables \xe2\x80\x94 more coins.";
            settings.appUpdateData.isForceUpdate = true;
        }
        // PartFor() gets its table count from the same list below, so this case has neither tables
        // nor player counts.
        if (c.noTables) content.onlineClubs.clear();
        const SyncAnswer answer(settings, content);
        // Expected in each case, including the one whose operator texts need escaping.
        EXPECT_TRUE(answer.Fast());
        auto part = PartFor(c.name, c.state, content.onlineClubs.size());
        part.userDetail.referMsg = settings.referMessage;
        // The two sides take different routes from the same part: Write() produces the text
        // itself, while Complete() builds the full record for the general encoder. The comparison
        // is byte for byte, so field order and escaping count too.
        EXPECT_EQ(answer.Write(part), RecordToText(Ok(answer.Complete(part))));
    }
}

TEST(SyncAnswerTest, TablesWithoutACountKeepTheContentFigure) {
    GameContent content = MakeDefaultGameContent();
    ASSERT_GE(content.onlineClubs.size(), 2u);
    content.onlineClubs[1].totalOnlinePlayer = 42;
    const ServerSettings settings;
    const SyncAnswer answer(settings, content);
    // One table means tablePlayers is just {0}. The first club must therefore show the given 0,
    // and the second, which has no entry, must keep the 42 from the content. A given 0 is a real
    // count and not a missing one.
    auto part = PartFor("Player", "", 1);
    const auto decoded = ParseRecord<SyncResponse>(answer.Write(part));
    ASSERT_TRUE(decoded.value) << decoded.error;
    EXPECT_EQ(decoded.value->onlineClubs[0].totalOnlinePlayer, 0);
    EXPECT_EQ(decoded.value->onlineClubs[1].totalOnlinePlayer, 42);
    EXPECT_EQ(answer.Write(part), RecordToText(Ok(answer.Complete(part))));
}

class SyncOverHttpTest : public ServerFixture {};

TEST_F(SyncOverHttpTest, TheServedAnswerIsTheEncodingOfTheRecordItDecodesTo) {
    const auto a = Guest("Ann \"the striker\" \xc3\x85");
    for (int i = 0; i < 2; ++i) {
        // The first sync after a minute writes "last seen"; the second is a pure read.
        clock.Advance(std::chrono::milliseconds(61 * 1000 * (1 - i)));
        // Uses Send() to get the raw body, because parsed JSON would lose the exact bytes that are
        // compared below.
        const auto reply = Client().Send(
            "POST", "/carrom/v1/json?action=syncUserData",
            FormEncode({{"access_token", a.token}, {"device_id", "dev"}, {"platform", "ANDROID"}}));
        ASSERT_EQ(reply.status, 200u);
        const auto decoded = ParseRecord<SyncResponse>(reply.body);
        ASSERT_TRUE(decoded.value) << decoded.error;
        // Decoding and encoding again must give back the same bytes. A field that the record does
        // not know, or one written in another order or format, would be lost or changed on the way
        // and fail here.
        EXPECT_EQ(RecordToText(*decoded.value), reply.body);
        EXPECT_EQ(decoded.value->requestStatus.status, "OK");
        EXPECT_EQ(decoded.value->userDetail.nickName, "Ann \"the striker\" \xc3\x85");
        // Balance() reads the store directly, so this checks the served figure against the saved
        // one.
        EXPECT_EQ(decoded.value->userDetail.coin, Balance(a));
        EXPECT_EQ(decoded.value->spinRewards.rewards, Server().Content().spinnerSegments);
        EXPECT_EQ(decoded.value->dailyRewards.rewards.size(), Server().Content().dailyCalendar.size());
        EXPECT_EQ(decoded.value->onlineClubs.size(), Server().Content().onlineClubs.size());
    }
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
