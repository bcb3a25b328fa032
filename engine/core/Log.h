#pragma once
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// Lines go to stderr, prefixed with the level. Stateless, so any thread may log.
void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) {
    Log(LogLevel::Info, m);
}
inline void LogWarning(std::string_view m) {
    Log(LogLevel::Warning, m);
}
inline void LogError(std::string_view m) {
    Log(LogLevel::Error, m);
}

}  // namespace engine
