#pragma once
// The time text the game server and the game exchange: "yyyy-MM-dd HH:mm:ss zzz", where zzz is the
// writer's UTC offset as +hh:mm or -hh:mm (the server always writes +00:00). One strict codec for
// both ends, so a text one side writes is exactly what the other side reads.
//
//   ServerTime::Format(1709546400000)            == "2024-03-04 10:00:00 +00:00"
//   ServerTime::Format(1709546400000, 330)       == "2024-03-04 15:30:00 +05:30"
//   ServerTime::Parse("2024-03-04 15:30:00 +05:30")->utcMs == 1709546400000
//
// Pure functions, any thread. Years 0001 to 9999; whole seconds (a fraction of a second is dropped
// when writing, and none is accepted when reading).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Carrom {

class ServerTime {
public:
    static constexpr std::string_view kFormat = "yyyy-MM-dd HH:mm:ss zzz";
    // The widest offset the codec accepts either way, in minutes (UTC+14:00 is the furthest zone).
    static constexpr int kMaxOffsetMinutes = 14 * 60;

    struct Instant {
        std::int64_t utcMs = 0;  // milliseconds since 1970-01-01 00:00:00 UTC
        int offsetMinutes = 0;   // east of UTC, as the text was written (+05:30 is 330)
        bool operator==(const Instant&) const = default;
    };

    // The text of the instant as seen at the offset; nullopt when the offset is out of range or the
    // local date falls outside years 0001 to 9999.
    static std::optional<std::string> Format(std::int64_t utcMs, int offsetMinutes = 0);
    // The instant the text names; nullopt unless the text has exactly the form above and names a
    // real date and time ("2024-02-31", hour 24, second 60, offset +15:00 and "+5:30" are refused).
    static std::optional<Instant> Parse(std::string_view text);
    // The same reading without the offset part ("yyyy-MM-dd HH:mm:ss", taken as UTC).
    static std::optional<std::int64_t> ParseWithoutOffset(std::string_view text);
    static std::optional<std::string> FormatWithoutOffset(std::int64_t utcMs);
};

}  // namespace Carrom
