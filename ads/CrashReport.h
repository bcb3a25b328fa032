#pragma once
// A crash leaves a report in the data directory ("crash-report.txt": the signal and the moment);
// at the next start the game offers to send it ("reportCrash") once the home scene has synced.
// Sent or declined, the file goes; a failed send keeps it for the next start.
//
// InstallHandler sets the process's handlers of the fatal signals: the program calls it once from
// main, never a test (a signal handler belongs to the process, not to one Application). What the
// handler does is async-signal-safe: it opens the path prepared in advance, writes one line, then
// lets the signal take its course.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace Carrom {

class CrashReport : public engine::Component {
public:
    static constexpr const char* kFileName = "crash-report.txt";
    static constexpr const char* kOffer =
        "The game closed unexpectedly last time. Send a report to help us fix it?";
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // False (and logged) when the report file cannot be prepared.
    static bool InstallHandler(const std::filesystem::path& dataDir);
    // The report left by a crash, if any (cut to kMaxBytes).
    static std::optional<std::string> Pending(const std::filesystem::path& dataDir);

protected:
    void Update() override;

private:
    void Send(const std::string& report);
    bool offered_ = false;
};

}  // namespace Carrom
