#include "services/gameserver/TimeFormat.h"

#include <cstdio>
#include <ctime>

namespace Carrom::GameServer::TimeFormat {

namespace {
std::tm Utc(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return tm;
}
}  // namespace

std::string WithoutOffset(std::int64_t ms) {
    const std::tm tm = Utc(ms);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::string WithOffset(std::int64_t ms) {
    return WithoutOffset(ms) + " +00:00";
}

std::int64_t ParseWithOffset(const std::string& text) {
    int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
    char sign = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %c%2d:%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &sign, &offsetHours, &offsetMinutes, &consumed) != 9 ||
        consumed != static_cast<int>(text.size()) || (sign != '+' && sign != '-'))
        return -1;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
        offsetHours > 14 || offsetMinutes > 59)
        return -1;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    const std::int64_t local = static_cast<std::int64_t>(timegm(&tm));
    const std::int64_t offset = (offsetHours * 60 + offsetMinutes) * 60 * (sign == '-' ? -1 : 1);
    return (local - offset) * 1000;
}

std::int64_t NextUtcMonday(std::int64_t ms) {
    // 1970-01-01 was a Thursday: day d is a Monday when (d + 3) % 7 == 0.
    std::int64_t day = ms / kDayMs + 1;
    while ((day + 3) % 7 != 0) ++day;
    return day * kDayMs;
}

}  // namespace Carrom::GameServer::TimeFormat
