#pragma once
// Server clock and timer texts. A DateTime is an instant (milliseconds since 1970 UTC) together with
// the UTC offset it was written in, so that a time read from "yyyy-MM-dd HH:mm:ss zzz" is written
// back with the same date and offset. Pure functions: the current time is always handed in.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Application;
}

namespace Carrom {

class PreferenceManager;

struct DateTime {
    std::int64_t utcMs = 0;
    int offsetMinutes = 0;  // east of UTC, e.g. +330 for +05:30
    bool operator==(const DateTime&) const = default;
};

struct DateUtility {
    static constexpr std::string_view kServerTimeFormat = "yyyy-MM-dd HH:mm:ss zzz";
    // The earliest representable date (0001-01-01 00:00:00 +00:00), what a failed parse yields.
    static DateTime MinValue();

    // Exact parse of "yyyy-MM-dd HH:mm:ss zzz" or "yyyy-MM-dd HH:mm:ss" (then UTC); false and MinValue
    // when the text does not have that form or names an impossible date.
    static bool ConvertToDateTime(std::string_view text, std::string_view format, DateTime& dateTime);
    // Writes a DateTime in one of the two formats above; the fraction of a second is dropped.
    static std::string ConvertStringFromDateTime(const DateTime& dateTime, std::string_view format);

    // The server's clock now: "ServerTime" plus the real seconds since start-up (which the device's
    // clock settings do not move), in milliseconds since 1970 UTC.
    static std::int64_t CurrntMilliSecond(const PreferenceManager& prefs, double realtimeSinceStartup);
    static std::int64_t CurrntMilliSecond(engine::Application& app);
    // "ServerTime" for a sync answer's `serverTime`: that time less the real seconds since start-up.
    // Empty when the answer's time does not parse.
    static std::string ServerTimeAtStartup(std::string_view serverTime, double realtimeSinceStartup);

    // Whole seconds from `dateTime` to `nowUtcMs`.
    static std::int64_t GetTimePassed(const DateTime& dateTime, std::int64_t nowUtcMs);
    // Spinner count-down: "DD: HH : MM: SS", "HH: MM: SS" or "MM: SS" of last - start (both in ms).
    static std::string UpateTimerValue(std::int64_t startMs, std::int64_t lastMs);
    // Leaderboard count-down: "DDd : HHh : MMm : SSs", "HHh : MMm : SSs" or "MMm : SSs".
    static std::string TimmerCountTONextRankDayCalculate(std::int64_t startMs, std::int64_t lastMs);

    // The device's UTC offset now, in minutes east of UTC.
    static int DeviceOffsetMinutes();
    static std::int64_t DeviceNowMs();
};

}  // namespace Carrom
