// What travels through the room: the board snapshot, read back bit for bit and refused when it is
// not one; every event checked against its code; the readers' defaults for keys never written.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "online/TurnExtensions.h"

namespace CarromOnline {
namespace {

// Compares bytes because == calls -0.0f and 0.0f equal, which would hide a lost sign.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Checks the written text at its start and the whole snapshot by a round trip, so the written form
// of awkward floats is free to vary as long as it reads back to the same bits.
TEST(RoomData, WritesItsFieldsInOrderAndReadsBackBitForBit) {
    RoomData data;
    data.senderId = 41;
    data.currentTurn = 42;
    // Values that a careless number format loses: a fraction with no exact binary form, negative
    // zero, a tiny value, the largest float and the smallest subnormal.
    const float awkward[] = {0.1f,       -0.0f, 1e-30f, FLT_MAX, std::numeric_limits<float>::denorm_min(),
                             -0.3333333f};
    // Each y is the negated next value, wrapping at the end: man 0 gets y = 0.0f from -0.0f, and
    // man 5 gets y = -0.1f from index 0. Man 0 alone has kind 2 and no owner, and man 2 alone has
    // a collector and status 1, so a mixed-up field shows.
    for (int i = 0; i < 6; ++i)
        data.carromMenRawDatas.push_back({i,
                                          i == 0 ? 0 : 41,
                                          i == 2 ? 42 : 0,
                                          i == 0 ? 2 : 1,
                                          i == 2 ? 1 : 0,
                                          {awkward[i], -awkward[(i + 1) % 6], i == 0 ? 0.f : 1.f}});
    const std::string text = data.ToJson();
    // rfind with position 0 can match only at the very start, so this is a prefix test. It pins
    // the key order up to the first coordinate and leaves the number's digits open.
    EXPECT_EQ(
        text.rfind("{\"senderId\":41,\"currentTurn\":42,\"carromMenRawDatas\":[{\"viewId\":0,\"ownerId\":0,"
                   "\"collectorId\":0,\"menType\":2,\"menStatus\":0,\"localPosition\":{\"x\":",
                   0),
        0u)
        << text;
    std::string error;
    const auto back = RoomData::FromJson(text, error);
    // Asserted rather than expected, since the lines below dereference the result.
    ASSERT_TRUE(back) << error;
    // Stops here on a different count; the loop indexes both lists by the sent one's size.
    ASSERT_EQ(back->carromMenRawDatas.size(), data.carromMenRawDatas.size());
    for (size_t i = 0; i < data.carromMenRawDatas.size(); ++i) {
        const auto& a = data.carromMenRawDatas[i];
        const auto& b = back->carromMenRawDatas[i];
        EXPECT_TRUE(SameBits(a.localPosition.x, b.localPosition.x) &&
                    SameBits(a.localPosition.y, b.localPosition.y) &&
                    SameBits(a.localPosition.z, b.localPosition.z))
            << "man " << i;
        EXPECT_EQ(a.collectorId, b.collectorId);
        EXPECT_EQ(a.menStatus, b.menStatus);
    }
}

// Refusals cover the text as JSON, the outer fields, and then the men within an otherwise valid
// snapshot. The valid man built first serves both as material for the broken lists and as the
// accepted case at the end.
TEST(RoomData, RefusesWhatIsNotASnapshot) {
    const std::string man =
        R"({"viewId":1,"ownerId":41,"collectorId":0,"menType":0,"menStatus":0,"localPosition":{"x":0.5,"y":-1.2,"z":1}})";
    // Wraps the men's text in a valid sender and turn, so that a refusal comes from the men.
    const auto snapshot = [](const std::string& men) {
        return R"({"senderId":41,"currentTurn":42,"carromMenRawDatas":[)" + men + "]}";
    };
    // The numeric cases sit just past a limit or far beyond it: 4294967296 is 2 to the 32nd, one
    // more than 32 bits can hold; viewId 13 follows the last accepted 12; and 1e300 fits a double
    // but not a float, whose largest value is about 3.4e38.
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"not JSON", "{senderId"},
        {"not an object", "[1,2]"},
        {"no sender", R"({"currentTurn":42,"carromMenRawDatas":[]})"},
        {"a text for a number", R"({"senderId":"41","currentTurn":42,"carromMenRawDatas":[]})"},
        {"a sender past 32 bits", R"({"senderId":4294967296,"currentTurn":42,"carromMenRawDatas":[]})"},
        {"men not a list", R"({"senderId":41,"currentTurn":42,"carromMenRawDatas":{}})"},
        {"a man past 12",
         snapshot(
             R"({"viewId":13,"ownerId":0,"collectorId":0,"menType":0,"menStatus":0,"localPosition":{"x":0,"y":0,"z":0}})")},
        {"a man twice", snapshot(man + "," + man)},
        {"an unknown kind",
         snapshot(
             R"({"viewId":1,"ownerId":0,"collectorId":0,"menType":3,"menStatus":0,"localPosition":{"x":0,"y":0,"z":0}})")},
        {"an unknown status",
         snapshot(
             R"({"viewId":1,"ownerId":0,"collectorId":0,"menType":0,"menStatus":-1,"localPosition":{"x":0,"y":0,"z":0}})")},
        {"a position without z",
         snapshot(
             R"({"viewId":1,"ownerId":0,"collectorId":0,"menType":0,"menStatus":0,"localPosition":{"x":0,"y":0}})")},
        {"a position past float",
         snapshot(
             R"({"viewId":1,"ownerId":0,"collectorId":0,"menType":0,"menStatus":0,"localPosition":{"x":1e300,"y":0,"z":0}})")},
        {"fourteen men",
         [&] {
             std::string men;
             // The comma goes before every man but the first, which keeps the list valid JSON.
             for (int i = 0; i < 14; ++i) men += (i ? "," : "") + man;
             return snapshot(men);
         }()},
    };
    // A refusal has two parts: no value, and a reason in error. The string is new for each case,
    // so a reason left by an earlier one cannot satisfy the check.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RoomData::FromJson(c.text, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    // The same helpers must also yield an accepted snapshot; otherwise a slip in the shared text
    // could make the refusals above pass for the wrong reason.
    std::string error;
    EXPECT_TRUE(RoomData::FromJson(snapshot(man), error)) << error;
}

// Runs a table of payloads through the parser, with valid and invalid ones side by side, then
// looks at the parsed values of the one event whose key depends on its own content.
TEST(CarromEvent, EachCodeIsCheckedAgainstItsPayload) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const RoomVec3 here{0.5f, -1.2f, 1};
    const struct {
        const char* why;
        // Kept as int for readable rows and narrowed to 8 bits at the call; the largest code here,
        // 200, still fits.
        int code;
        RoomTable payload;
        bool accepted;
    } cases[] = {
        {"a popup", 1, {{"messagePopUpId", 4}}, true},
        {"an unknown popup", 1, {{"messagePopUpId", 15}}, false},
        {"a knob", 2, {{"position", here}, {"isStop", false}}, true},
        {"a knob at NaN", 2, {{"position", RoomVec3{nan, 0, 0}}}, false},
        {"a drag", 3, {{"direction", here}, {"dragDistance", 0.5f}}, true},
        {"an endless drag", 3, {{"direction", here}, {"dragDistance", inf}}, false},
        {"a striker", 4, {{"position", here}}, true},
        {"a man",
         5,
         {{"messageId", 3}, {"viewId", 12}, {"ownerId", 41}, {"position", here}, {"isFinalPosition", false}},
         true},
        {"a man past 12", 5, {{"messageId", 3}, {"viewId", 13}, {"ownerId", 41}, {"position", here}}, false},
        {"a man below 0", 7, {{"viewId", -1}}, false},
        {"a man at infinity",
         5,
         {{"messageId", 3}, {"viewId", 2}, {"ownerId", 41}, {"position", RoomVec3{0, inf, 0}}},
         false},
        {"a penalty", 6, {{"viewId", 2}, {"carromPlayerId", 41}}, true},
        {"a penalty without a player", 6, {{"viewId", 2}}, false},
        {"a collection with a text id", 8, {{"viewId", 2}, {"carromPlayerId", std::string("41")}}, false},
        {"a chat line",
         10,
         {{"chatPlayerId", 41}, {"message", std::string("gg")}, {"isChatMesage", true}},
         true},
        {"a result", 11, {{"Winner", 41}, {"Looser", 42}}, true},
        {"turns left for 1234", 12, {{"_PlayerId", 1234}, {"1234_PlayerId", 2}}, true},
        {"turns left under another key", 12, {{"_PlayerId", 1234}, {"1235_PlayerId", 2}}, false},
        {"code 0", 0, {{"viewId", 2}}, false},
        {"code 13", 13, {{"viewId", 2}}, false},
        {"code 200", 200, {{"viewId", 2}}, false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto e = ParseCarromEvent(static_cast<std::uint8_t>(c.code), c.payload, error);
        // Comparing with the expected flag covers both directions, and the parser's reason is
        // printed if a valid payload is refused.
        EXPECT_EQ(e.has_value(), c.accepted) << c.why << ": " << error;
        if (!c.accepted) {
            EXPECT_FALSE(error.empty()) << c.why;
        }
    }
    std::string error;
    // The second key is built from the first value: _PlayerId 1234 means the count is looked up
    // under 1234_PlayerId, which gives 2. The table's row with 1235_PlayerId is refused because no
    // key matches the named player.
    const auto turns = ParseCarromEvent(12, {{"_PlayerId", 1234}, {"1234_PlayerId", 2}}, error);
    ASSERT_TRUE(turns);
    EXPECT_EQ(turns->playerId, 1234);
    EXPECT_EQ(turns->remaining, 2);
}

// The same expectations run on two rooms, one empty and one whose keys hold unusable values, so a
// bad value must read exactly like a missing one.
TEST(TurnExtensions, AbsentOrMistypedKeysReadAsTheirDefaults) {
    // Types are not converted: the text "3" is no status, and the integer 3 under TimeRemaining
    // reads as 0 although a float could hold it.
    for (const RoomTable& room : {RoomTable{}, RoomTable{{"RoomStatus", std::string("3")},
                                                         {"Turn", 1.5f},
                                                         {"TurnStartTimestamp", true},
                                                         {"TimeRemaining", 3},
                                                         {"PlayMode", 7},
                                                         {"StartMatchRoomStatus", 5},
                                                         {"GamePlayType", 1}}}) {
        EXPECT_EQ(TurnExtensions::GetRoomStatus(room), RoomStatus::None);
        EXPECT_EQ(TurnExtensions::GetTurn(room), -1);
        EXPECT_EQ(TurnExtensions::GetTurnStartTimestamp(room), 0);
        EXPECT_EQ(TurnExtensions::GetRemaingTime(room), 0.f);
        EXPECT_EQ(TurnExtensions::GetPlayMode(room), 0);
        EXPECT_EQ(TurnExtensions::GetPlayingRoomStatus(room), OnStartMatchRoomStatus::None);
        EXPECT_EQ(TurnExtensions::GetPlayingMatchType(room), "");
        EXPECT_EQ(TurnExtensions::GetPlayerStatus(room), PlayerStatus::None);
        std::string error;
        // A missing snapshot gives no value and no error, so callers can tell it from a broken
        // one, which does set an error below.
        EXPECT_FALSE(TurnExtensions::GetRoomData(room, error));
        EXPECT_EQ(error, "");
    }
    // The right type is not enough: 99 names no status and falls back to None, while 6 is a known
    // one.
    EXPECT_EQ(TurnExtensions::GetRoomStatus({{"RoomStatus", 99}}), RoomStatus::None);
    EXPECT_EQ(TurnExtensions::GetRoomStatus({{"RoomStatus", 6}}), RoomStatus::TurnContinue);
    std::string error;
    EXPECT_FALSE(TurnExtensions::GetRoomData({{"RawData", std::string("not json")}}, error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace CarromOnline
