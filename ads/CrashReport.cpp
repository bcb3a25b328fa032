#include "ads/CrashReport.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "ads/AdController.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "server/AlertDialog.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "shell/HomeController.h"

namespace Carrom {

namespace {

// Set once by InstallHandler before any handler can run, read only by the handler: the one piece of
// process-wide state here, because a signal handler has no other way to reach its file.
char gReportPath[4096];

void OnFatalSignal(int signal) {
    // Opened only now: a file made in advance would read as a crash at every start.
    const int fd = open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        char line[96] = "carrom " CARROM_VERSION_NAME " stopped by signal ";
        std::size_t n = std::strlen(line);
        char digits[12];
        int d = 0;
        for (int s = signal; s > 0 && d < 11; s /= 10) digits[d++] = static_cast<char>('0' + s % 10);
        while (d > 0 && n + 2 < sizeof line) line[n++] = digits[--d];
        line[n++] = '\n';
        (void)!write(fd, line, n);
        close(fd);
    }
    // The default action (a core, the exit status) goes on as if nothing had caught it.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

bool CrashReport::InstallHandler(const std::filesystem::path& dataDir) {
    const std::string path = (dataDir / kFileName).string();
    if (path.size() + 1 > sizeof gReportPath) {
        engine::LogWarning("crash reports are off: the data directory's path is too long");
        return false;
    }
    std::memcpy(gReportPath, path.c_str(), path.size() + 1);
    for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(s, &action, nullptr);
    }
    return true;
}

std::optional<std::string> CrashReport::Pending(const std::filesystem::path& dataDir) {
    std::ifstream file(dataDir / kFileName, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text(kMaxBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text.empty() ? std::optional<std::string>(std::string("(empty report)")) : std::optional(text);
}

void CrashReport::Update() {
    if (offered_) return;
    const ServerSession* session = ServerSession::Instance(app());
    const Settings* settings = app().Find<Settings>();
    if (!session || !settings || session->LastSyncServerTime.empty() || !HomeController::Of(app())) return;
    // One question at a time: the ads' consent popup comes first.
    if (const AdController* ads = AdController::Of(app());
        ads && ads->IsInitialized() && !ads->ConsentStepDone())
        return;
    offered_ = true;
    const auto report = Pending(settings->dataDir);
    if (!report) return;
    const std::filesystem::path file = settings->dataDir / kFileName;
    AlertDialog::Show(
        app(), std::string("Sorry!"), kOffer, "Send", "No",
        [this, text = *report](AlertDialog& dialog) {
            Send(text);
            dialog.Dismiss();
        },
        [file](AlertDialog& dialog) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
            dialog.Dismiss();
        });
}

void CrashReport::Send(const std::string& report) {
    const Settings* settings = app().Find<Settings>();
    if (!settings) return;
    const std::filesystem::path file = settings->dataDir / kFileName;
    SendAction(*this, "reportCrash", ServerActions::ReportCrash(ClientFields::Of(app()), report),
               [file](const std::string& action, const Payload&, int code,
                      const std::optional<std::string>& body, const std::string&) {
                   if (!DecodeAnswer<RequestResult>(action, code, body).IsOk()) return;
                   std::error_code ec;
                   std::filesystem::remove(file, ec);
               });
}

}  // namespace Carrom
