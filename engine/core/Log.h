#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// Lines go to stderr, prefixed with the level. Any thread may log.
//
// A program sets the lowest level it writes once, at start, from its settings or command line
// (`SetLogThreshold`); lines below it are dropped. Build costly lines only after `LogEnabled` says
// they will be written.
void Log(LogLevel level, std::string_view message);
void SetLogThreshold(LogLevel lowest);
LogLevel LogThreshold();
bool LogEnabled(LogLevel level);
// "debug", "info", "warning", "error"; nullopt for any other word.
std::optional<LogLevel> ParseLogLevel(std::string_view word);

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
