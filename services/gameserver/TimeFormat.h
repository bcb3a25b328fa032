#pragma once
// The server's time texts (through the shared ServerTime codec) and its day boundaries. The server
// keeps UTC, so its offset is always +00:00.
#include <cstdint>
#include <string>

namespace Carrom::GameServer::TimeFormat {

inline constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// "yyyy-MM-dd HH:mm:ss +00:00".
std::string WithOffset(std::int64_t ms);
// "yyyy-MM-dd HH:mm:ss".
std::string WithoutOffset(std::int64_t ms);
// Midnight UTC at or after the next day boundary following ms.
inline std::int64_t NextUtcMidnight(std::int64_t ms) {
    return (ms / kDayMs + 1) * kDayMs;
}
// Monday 00:00 UTC following ms.
std::int64_t NextUtcMonday(std::int64_t ms);

}  // namespace Carrom::GameServer::TimeFormat
