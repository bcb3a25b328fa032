/*
 * Turns server time texts into instants and back, runs a server clock and writes count-down texts.
 * ServerTimeAtStartup takes the seconds since start-up off a server time, and CurrntMilliSecond
 * adds them again to the stored text, so both must be given the same running clock. ServerTime
 * does the reading and writing of texts, and MinValue stands in wherever it fails. The two
 * count-down writers share SpanOf and differ only in their separators and letters.
 */
#include "server/DateUtility.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/ServerTime.h"
#include "engine/core/Application.h"
#include "server/PreferenceManager.h"

namespace Carrom {
namespace {
using namespace std::chrono;

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days from 1970-01-01 to the civil date; ok false for an impossible one.
bool DaysFromCivil(int y, unsigned m, unsigned d, std::int64_t& days) {
    const year_month_day ymd{year{y}, month{m}, day{d}};
    // Returns before days is written, so 2023-02-29 leaves the caller's value as it was.
    if (!ymd.ok()) return false;
    days = sys_days{ymd}.time_since_epoch().count();
    return true;
}

// Two digits are the minimum, not a limit: 7 gives "07" and 123 gives "123". The sign is dropped.
std::string TwoDigits(std::int64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value < 0 ? -value : value));
    return buffer;
}

struct Span {
    std::int64_t days, hours, minutes, seconds;
};

// For 93,784,000 ms the total is 93,784 s, which splits into 1 day, 2 hours, 3 minutes and 4
// seconds. Swapping the arguments gives the same span.
Span SpanOf(std::int64_t startMs, std::int64_t lastMs) {
    std::int64_t total = (lastMs - startMs) / 1000;
    if (total < 0) total = -total;  // components are shown as positive numbers
    return {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
}

}  // namespace

DateTime DateUtility::MinValue() {
    std::int64_t days = 0;
    DaysFromCivil(1, 1, 1, days);
    return {days * kMsPerDay, 0};
}

bool DateUtility::ConvertToDateTime(std::string_view text, std::string_view format, DateTime& dateTime) {
    // Set first so that each failing return leaves MinValue behind; CurrntMilliSecond relies on
    // this, as it ignores the returned bool.
    dateTime = MinValue();
    if (format == kServerTimeFormat) {
        const auto instant = ServerTime::Parse(text);
        if (!instant) return false;
        dateTime = {instant->utcMs, instant->offsetMinutes};
        return true;
    }
    if (format != "yyyy-MM-dd HH:mm:ss") return false;
    const auto utcMs = ServerTime::ParseWithoutOffset(text);
    if (!utcMs) return false;
    dateTime = {*utcMs, 0};
    return true;
}

std::string DateUtility::ConvertStringFromDateTime(const DateTime& dateTime, std::string_view format) {
    // A time outside what the codec writes (years 1 to 9999, offsets to ±14:00) is written as the
    // earliest time, what a failed read gives too.
    if (format == kServerTimeFormat)
        return ServerTime::Format(dateTime.utcMs, dateTime.offsetMinutes)
            .value_or(*ServerTime::Format(MinValue().utcMs, 0));
    // This form has no room for an offset, so the local wall time is written: +330 minutes adds
    // 19,800,000 ms. Read back, the text is taken as UTC and gives a different instant.
    const std::int64_t localMs = dateTime.utcMs + dateTime.offsetMinutes * 60'000LL;
    return ServerTime::FormatWithoutOffset(localMs).value_or(
        *ServerTime::FormatWithoutOffset(MinValue().utcMs));
}

std::int64_t DateUtility::CurrntMilliSecond(const PreferenceManager& prefs, double realtimeSinceStartup) {
    DateTime start;
    // A stored text that does not parse leaves the clock counting from the year 1.
    ConvertToDateTime(prefs.ServerTime(), kServerTimeFormat, start);
    return start.utcMs + static_cast<std::int64_t>(realtimeSinceStartup * 1000.0);
}

std::int64_t DateUtility::CurrntMilliSecond(engine::Application& app) {
    return CurrntMilliSecond(PreferenceManager::Of(app), app.time().realtimeSinceStartup);
}

std::string DateUtility::ServerTimeAtStartup(std::string_view serverTime, double realtimeSinceStartup) {
    DateTime now;
    if (!ConvertToDateTime(serverTime, kServerTimeFormat, now)) return {};
    now.utcMs -= static_cast<std::int64_t>(realtimeSinceStartup * 1000.0);
    // The format keeps whole seconds; rounding down here makes 10:00:00 less 90.5 s read 09:58:29.
    now.utcMs -= ((now.utcMs % 1000) + 1000) % 1000;
    // The offset is still the one the server wrote, so only the time of day and date move.
    return ConvertStringFromDateTime(now, kServerTimeFormat);
}

// Division rounds toward zero: 1,999 ms passed gives 1, and a time 500 ms ahead gives 0. Times
// further ahead give negative seconds.
std::int64_t DateUtility::GetTimePassed(const DateTime& dateTime, std::int64_t nowUtcMs) {
    return (nowUtcMs - dateTime.utcMs) / 1000;
}

std::string DateUtility::UpateTimerValue(std::int64_t startMs, std::int64_t lastMs) {
    const Span s = SpanOf(startMs, lastMs);
    // The largest unit above zero picks the form, and smaller units are shown even at zero:
    // 3,600,000 ms gives "01: 00: 00" and 65,000 ms gives "01: 05".
    if (s.days > 0)
        return TwoDigits(s.days) + ": " + TwoDigits(s.hours) + " : " + TwoDigits(s.minutes) + ": " +
               TwoDigits(s.seconds);
    if (s.hours > 0) return TwoDigits(s.hours) + ": " + TwoDigits(s.minutes) + ": " + TwoDigits(s.seconds);
    return TwoDigits(s.minutes) + ": " + TwoDigits(s.seconds);
}

std::string DateUtility::TimmerCountTONextRankDayCalculate(std::int64_t startMs, std::int64_t lastMs) {
    const Span s = SpanOf(startMs, lastMs);
    if (s.days > 0)
        return TwoDigits(s.days) + "d : " + TwoDigits(s.hours) + "h : " + TwoDigits(s.minutes) +
               "m : " + TwoDigits(s.seconds) + "s";
    if (s.hours > 0)
        return TwoDigits(s.hours) + "h : " + TwoDigits(s.minutes) + "m : " + TwoDigits(s.seconds) + "s";
    return TwoDigits(s.minutes) + "m : " + TwoDigits(s.seconds) + "s";
}

int DateUtility::DeviceOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC and includes daylight saving at this moment; 19,800
    // gives 330.
    return static_cast<int>(local.tm_gmtoff / 60);
}

// Follows the device's clock settings, unlike CurrntMilliSecond, so the two must not be mixed in
// one difference.
std::int64_t DateUtility::DeviceNowMs() {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Carrom
