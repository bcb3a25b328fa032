/*
 * Converts between millisecond instants and fixed-width date text using integer arithmetic and
 * chrono calendar types, with no shared state. Writing adds the offset to the UTC count, then
 * splits the local sum into a day and a time of day. Reading checks fixed character positions,
 * rebuilds the local count and subtracts the offset. A refusal at any step reaches the caller as
 * nullopt.
 */
#include "common/ServerTime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Carrom {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMsPerDay = 86'400'000;

// Accepts digits only, so signs and spaces, which a library number parser might let through, are
// refused.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// "yyyy-MM-dd HH:mm:ss" at the start of text, as milliseconds of that civil time counted like UTC.
std::optional<std::int64_t> ReadLocal(std::string_view text) {
    int y, mo, d, h, mi, s;
    // The separators are indexed without a bounds check, so callers must test the length first, as
    // both parse methods do.
    if (!ReadDigits(text, 0, 4, y) || text[4] != '-' || !ReadDigits(text, 5, 2, mo) || text[7] != '-' ||
        !ReadDigits(text, 8, 2, d) || text[10] != ' ' || !ReadDigits(text, 11, 2, h) || text[13] != ':' ||
        !ReadDigits(text, 14, 2, mi) || text[16] != ':' || !ReadDigits(text, 17, 2, s))
        return std::nullopt;
    if (y < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // This must precede the sys_days conversion, which would roll 2024-02-30 over to 1 March
    // instead of failing.
    if (!date.ok()) return std::nullopt;
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    return days * kMsPerDay + ((h * 60 + mi) * 60 + s) * 1000LL;
}

std::optional<std::string> WriteLocal(std::int64_t localMs) {
    std::int64_t days = localMs / kMsPerDay;
    std::int64_t msOfDay = localMs % kMsPerDay;
    // Division truncates towards zero, so an instant before 1970 needs a step back: -1 gives day 0
    // and remainder -1, corrected to day -1 and 86399999, which is 23:59:59 on 1969-12-31.
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    const int y = static_cast<int>(date.year());
    if (y < 1 || y > 9999) return std::nullopt;
    const std::int64_t second = msOfDay / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", y, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return std::string(text);
}

}  // namespace

std::optional<std::string> ServerTime::Format(std::int64_t utcMs, int offsetMinutes) {
    if (std::abs(offsetMinutes) > kMaxOffsetMinutes) return std::nullopt;
    auto text = WriteLocal(utcMs + offsetMinutes * 60'000LL);
    if (!text) return std::nullopt;
    // The sign is written separately because dividing a negative offset would put a minus in both
    // parts; -270 becomes "-04:30".
    const int magnitude = std::abs(offsetMinutes);
    char offset[16];
    std::snprintf(offset, sizeof offset, " %c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return *text + offset;
}

std::optional<std::string> ServerTime::FormatWithoutOffset(std::int64_t utcMs) {
    return WriteLocal(utcMs);
}

std::optional<ServerTime::Instant> ServerTime::Parse(std::string_view text) {
    if (text.size() != 26) return std::nullopt;
    const auto local = ReadLocal(text);
    int oh, om;
    if (!local || text[19] != ' ' || (text[20] != '+' && text[20] != '-') || !ReadDigits(text, 21, 2, oh) ||
        text[23] != ':' || !ReadDigits(text, 24, 2, om) || om > 59)
        return std::nullopt;
    // The sign covers hours and minutes together, so "-04:30" is -270.
    const int offset = (oh * 60 + om) * (text[20] == '-' ? -1 : 1);
    if (std::abs(offset) > kMaxOffsetMinutes) return std::nullopt;
    return Instant{*local - offset * 60'000LL, offset};
}

std::optional<std::int64_t> ServerTime::ParseWithoutOffset(std::string_view text) {
    if (text.size() != 19) return std::nullopt;
    return ReadLocal(text);
}

}  // namespace Carrom
