// The server time codec: what both ends write and read, and the texts it must refuse.
#include "common/ServerTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace Carrom {
namespace {

// 2024-03-04 10:00:00 UTC.
constexpr std::int64_t kMonday = 1709546400000;

// Runs each case in both directions, so a mistake made alike in writing and reading still shows
// against the literal text.
TEST(ServerTimeTest, WritesAndReadsBackTheSameInstant) {
    struct Case {
        std::int64_t utcMs;
        int offsetMinutes;
        const char* text;
    };
    // The rows cover both offset signs and the edges: at +14:00, ten in the morning becomes
    // midnight of the next day, -1000 lies one second before the epoch, and the last row is the
    // final second the codec can write.
    const std::vector<Case> cases = {
        {kMonday, 0, "2024-03-04 10:00:00 +00:00"},
        {kMonday, 330, "2024-03-04 15:30:00 +05:30"},
        {kMonday, -240, "2024-03-04 06:00:00 -04:00"},
        {kMonday, 14 * 60, "2024-03-05 00:00:00 +14:00"},
        {0, 0, "1970-01-01 00:00:00 +00:00"},
        {-1000, 0, "1969-12-31 23:59:59 +00:00"},
        {1709164800000, 0, "2024-02-29 00:00:00 +00:00"},  // a leap day
        {253402300799000, 0, "9999-12-31 23:59:59 +00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ServerTime::Format(c.utcMs, c.offsetMinutes), c.text);
        const auto parsed = ServerTime::Parse(c.text);
        // An ASSERT leaves the test here on failure, before the empty optional would be
        // dereferenced below.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->utcMs, c.utcMs);
        EXPECT_EQ(parsed->offsetMinutes, c.offsetMinutes);
    }
    // A fraction of a second is dropped, towards the earlier second also before 1970.
    EXPECT_EQ(ServerTime::Format(kMonday + 999), "2024-03-04 10:00:00 +00:00");
    // Plain truncation would give 1970-01-01 00:00:00 here, so this pins the rounding down to the
    // previous day.
    EXPECT_EQ(ServerTime::Format(-1), "1969-12-31 23:59:59 +00:00");
    EXPECT_EQ(ServerTime::FormatWithoutOffset(kMonday), "2024-03-04 10:00:00");
    EXPECT_EQ(ServerTime::ParseWithoutOffset("2024-03-04 10:00:00"), kMonday);
}

// Nearly every text departs from a valid one in a single respect, so an acceptance points at the
// check that let it through.
TEST(ServerTimeTest, RefusesImpossibleAndMalformedTexts) {
    const std::vector<const char*> refused = {
        "2024-02-30 10:00:00 +00:00",  // no such day
        "2023-02-29 10:00:00 +00:00",  // not a leap year
        "2024-04-31 10:00:00 +00:00",  "2024-13-01 10:00:00 +00:00",   "2024-00-10 10:00:00 +00:00",
        "2024-03-00 10:00:00 +00:00",  "0000-03-04 10:00:00 +00:00",   "2024-03-04 24:00:00 +00:00",
        "2024-03-04 25:00:00 +00:00",  "2024-03-04 10:60:00 +00:00",   "2024-03-04 10:00:60 +00:00",
        "2024-03-04 10:00:00 +15:00",  // no zone is that far east
        "2024-03-04 10:00:00 +14:30",  "2024-03-04 10:00:00 -14:01",   "2024-03-04 10:00:00 +05:60",
        "2024-03-04 10:00:00 +5:30",   "2024-03-04 10:00:00 05:30",    "2024-03-04 10:00:00 Z",
        "2024-03-04 10:00:00",         "2024-03-04T10:00:00 +00:00",   "2024-3-4 10:00:00 +00:00",
        "2024-03-04 10:00:00 +00:00 ", " 2024-03-04 10:00:00 +00:00",  "2024-03-04 10:00:0x +00:00",
        "+024-03-04 10:00:00 +00:00",  "2024-03-04 10:00:00.5 +00:00", "",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ServerTime::Parse(text));
    }
    EXPECT_FALSE(ServerTime::ParseWithoutOffset("2024-02-31 10:00:00"));
    // The form without an offset refuses a longer text outright instead of reading its first 19
    // characters.
    EXPECT_FALSE(ServerTime::ParseWithoutOffset("2024-03-04 10:00:00 +00:00"));
    EXPECT_FALSE(ServerTime::Format(kMonday, 15 * 60));
    // One second after the last instant accepted above; a five-digit year would break the fixed
    // width.
    EXPECT_FALSE(ServerTime::Format(253402300800000));  // year 10000
}

}  // namespace
}  // namespace Carrom
