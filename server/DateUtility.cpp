#include "server/DateUtility.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/Application.h"
#include "server/PreferenceManager.h"

namespace Carrom {
namespace {
using namespace std::chrono;

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days from 1970-01-01 to the civil date; ok false for an impossible one.
bool DaysFromCivil(int y, unsigned m, unsigned d, std::int64_t& days) {
    const year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return false;
    days = sys_days{ymd}.time_since_epoch().count();
    return true;
}

bool ReadDigits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

std::string TwoDigits(std::int64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value < 0 ? -value : value));
    return buffer;
}

struct Span {
    std::int64_t days, hours, minutes, seconds;
};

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
    dateTime = MinValue();
    const bool withOffset = format == kServerTimeFormat;
    if (!withOffset && format != "yyyy-MM-dd HH:mm:ss") return false;
    if (text.size() != (withOffset ? 26u : 19u)) return false;
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, 0, 4, y) || text[4] != '-' || !ReadDigits(text, 5, 2, mo) || text[7] != '-' ||
        !ReadDigits(text, 8, 2, d) || text[10] != ' ' || !ReadDigits(text, 11, 2, h) || text[13] != ':' ||
        !ReadDigits(text, 14, 2, mi) || text[16] != ':' || !ReadDigits(text, 17, 2, s))
        return false;
    if (h > 23 || mi > 59 || s > 59 || y < 1) return false;
    int offset = 0;
    if (withOffset) {
        int oh, om;
        if (text[19] != ' ' || (text[20] != '+' && text[20] != '-') || !ReadDigits(text, 21, 2, oh) ||
            text[23] != ':' || !ReadDigits(text, 24, 2, om) || oh > 14 || om > 59)
            return false;
        offset = (oh * 60 + om) * (text[20] == '-' ? -1 : 1);
    }
    std::int64_t days = 0;
    if (!DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), days)) return false;
    const std::int64_t localMs = days * kMsPerDay + ((h * 60 + mi) * 60 + s) * 1000LL;
    dateTime = {localMs - offset * 60'000LL, offset};
    return true;
}

std::string DateUtility::ConvertStringFromDateTime(const DateTime& dateTime, std::string_view format) {
    const std::int64_t localMs = dateTime.utcMs + dateTime.offsetMinutes * 60'000LL;
    std::int64_t days = localMs / kMsPerDay, msOfDay = localMs % kMsPerDay;
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    const std::int64_t secondOfDay = msOfDay / 1000;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    std::string out = buffer;
    if (format == kServerTimeFormat) {
        const int offset = dateTime.offsetMinutes;
        out += offset < 0 ? " -" : " +";
        out += TwoDigits(std::abs(offset) / 60) + ":" + TwoDigits(std::abs(offset) % 60);
    }
    return out;
}

std::int64_t DateUtility::CurrntMilliSecond(const PreferenceManager& prefs, double realtimeSinceStartup) {
    DateTime start;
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
    return ConvertStringFromDateTime(now, kServerTimeFormat);
}

std::int64_t DateUtility::GetTimePassed(const DateTime& dateTime, std::int64_t nowUtcMs) {
    return (nowUtcMs - dateTime.utcMs) / 1000;
}

std::string DateUtility::UpateTimerValue(std::int64_t startMs, std::int64_t lastMs) {
    const Span s = SpanOf(startMs, lastMs);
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
    return static_cast<int>(local.tm_gmtoff / 60);
}

std::int64_t DateUtility::DeviceNowMs() {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Carrom
