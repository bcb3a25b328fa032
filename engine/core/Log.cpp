#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace engine {
namespace {

constexpr const char* kNames[] = {"debug", "info", "warning", "error"};

// The threshold is the program's output setting, chosen once at start; it carries no game state, so
// two Applications in one process may share it.
std::atomic<int> threshold{static_cast<int>(LogLevel::Info)};

}  // namespace

void SetLogThreshold(LogLevel lowest) {
    threshold.store(static_cast<int>(lowest), std::memory_order_relaxed);
}

LogLevel LogThreshold() {
    return static_cast<LogLevel>(threshold.load(std::memory_order_relaxed));
}

bool LogEnabled(LogLevel level) {
    return static_cast<int>(level) >= threshold.load(std::memory_order_relaxed);
}

std::optional<LogLevel> ParseLogLevel(std::string_view word) {
    for (int i = 0; i < 4; ++i)
        if (word == kNames[i]) return static_cast<LogLevel>(i);
    return std::nullopt;
}

void Log(LogLevel level, std::string_view message) {
    if (!LogEnabled(level)) return;
    std::string line = std::string("[") + kNames[static_cast<int>(level)] + "] ";
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine
