#include "services/gameserver/TimeFormat.h"

#include "common/ServerTime.h"

namespace Carrom::GameServer::TimeFormat {

// The server's own clock stays within years 0001 to 9999, the only span the codec writes.
std::string WithoutOffset(std::int64_t ms) {
    return ServerTime::FormatWithoutOffset(ms).value_or("0001-01-01 00:00:00");
}

std::string WithOffset(std::int64_t ms) {
    return ServerTime::Format(ms).value_or("0001-01-01 00:00:00 +00:00");
}

std::int64_t NextUtcMonday(std::int64_t ms) {
    // 1970-01-01 was a Thursday: day d is a Monday when (d + 3) % 7 == 0.
    std::int64_t day = ms / kDayMs + 1;
    while ((day + 3) % 7 != 0) ++day;
    return day * kDayMs;
}

}  // namespace Carrom::GameServer::TimeFormat
