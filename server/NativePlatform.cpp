/*
 * Decides which addresses may be opened and hands the accepted ones to an opener program as a
 * separate process. Open runs the check itself, so a caller that skipped it still cannot start the
 * program with another kind of address.
 */
#include "server/NativePlatform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace quorvane {

bool IsOpenableAddress(std::string_view address) {
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    std::string lower;
    for (const char c : address.substr(0, 8))
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower.starts_with("mailto:")) return address.size() > 7;
    for (std::string_view scheme : {"https://", "http://"}) {
        if (!lower.starts_with(scheme)) continue;
        const std::string_view rest = address.substr(scheme.size());
        const auto hostEnd = rest.find_first_of("/?#");
        const std::string_view host = rest.substr(0, hostEnd);
        return !host.empty() && host.front() != '-' && host.find('@') == std::string_view::npos;
    }
    return false;
}

bool SpawnOpener::Open(const std::string& address) {
    if (!IsOpenableAddress(address)) return false;
    std::string program = program_;
    std::string argument = address;
    // posix_spawnp wants writable strings and a null at the end, hence the local copies.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int status = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // Zero means only that the process was started, not that the address was shown.
    if (status != 0) {
        engine::LogWarning("could not start " + program_ + " for " + address);
        return false;
    }
    // The opener hands the address to a browser and exits; reaping it off the main thread keeps the
    // frame loop from waiting and leaves no zombie behind.
    std::thread([pid] {
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }).detach();
    return true;
}

}  // namespace quorvane
