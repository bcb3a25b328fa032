#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace engine {

void Log(LogLevel level, std::string_view message) {
    static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
    std::string line = std::string("[") + kNames[static_cast<int>(level)] + "] ";
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine
