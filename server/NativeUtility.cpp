/*
 * Gathers what the game needs to know and ask of the device: build version, a lasting identifier,
 * a description, toasts, the clipboard and opening addresses. The constructor fills in missing
 * backends, so the other methods use them without null checks. The identifier is settled on first
 * use, from memory, then the file, then fresh random bytes, and DeviceInfo draws on it as well.
 * Share is built from the clipboard and toast methods.
 */
#include "server/NativeUtility.h"

#include <sys/utsname.h>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/PrivateFiles.h"
#include "server/ToastView.h"

namespace quorvane {
namespace fs = std::filesystem;

namespace {

// Two steps are needed: the inner macro alone would give the name of its argument, while the outer
// one expands it first. A build value of 0100 becomes "0100", which stoi reads as 100.
#define CARROM_NATIVE_STRINGIZE_(x) #x
#define CARROM_NATIVE_STRINGIZE(x) CARROM_NATIVE_STRINGIZE_(x)

// Accepts exactly what Hex makes of 16 bytes; upper-case digits are refused.
bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string OsEntropy() {
    std::random_device device;
    std::string bytes;
    // Four draws of four bytes, low byte first, give the 16 bytes an identifier needs.
    for (int i = 0; i < 4; ++i) {
        const unsigned value = device();
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((value >> (8 * b)) & 0xff));
    }
    return bytes;
}

std::string Hex(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast keeps bytes above 0x7f from turning negative before the shift; 0xaf gives "af".
        out.push_back(kHex[(static_cast<unsigned char>(c) >> 4) & 0xf]);
        out.push_back(kHex[static_cast<unsigned char>(c) & 0xf]);
    }
    return out;
}

}  // namespace

NativeUtility::NativeUtility(engine::Application& app, NativeUtilityOptions options)
    : app_(app), options_(std::move(options)) {
    if (!options_.clipboard) options_.clipboard = std::make_shared<MemoryClipboard>();
    if (!options_.opener) options_.opener = std::make_shared<RecordingOpener>();
    if (!options_.randomBytes) options_.randomBytes = OsEntropy;
}

NativeUtility& NativeUtility::Install(engine::Application& app, NativeUtilityOptions options) {
    return app.services().Register(std::make_shared<NativeUtility>(app, std::move(options)));
}

NativeUtility& NativeUtility::Of(engine::Application& app) {
    return app.Get<NativeUtility>();
}

int NativeUtility::VersionCode() {
#ifdef CARROM_VERSION_CODE
    // Bare digits that may start with 0 ("0100"): read as decimal text, not as an octal literal.
    return std::stoi(CARROM_NATIVE_STRINGIZE(CARROM_VERSION_CODE));
#else
    return 0;
#endif
}

std::string NativeUtility::VersionName() {
#ifdef CARROM_VERSION_NAME
    return CARROM_VERSION_NAME;
#else
    return "0.0.0";
#endif
}

const std::string& NativeUtility::DeviceUniqueIdentifier() {
    if (!deviceId_.empty()) return deviceId_;
    // An empty path switches off both the reading and the writing below.
    const fs::path file = options_.dataDir.empty() ? fs::path() : options_.dataDir / kDeviceIdFile;
    if (!file.empty()) {
        std::ifstream in(file);
        std::string stored;
        // getline drops the newline written below, so a good file gives 32 characters. Anything
        // else falls through and is overwritten.
        if (in && std::getline(in, stored) && IsDeviceId(stored)) return deviceId_ = stored;
    }
    std::string bytes = options_.randomBytes();
    // Whatever length the source returns, the identifier comes out as 32 digits, the form
    // IsDeviceId accepts on the next run.
    bytes.resize(16, '\0');
    deviceId_ = Hex(bytes);
    if (!file.empty()) {
        engine::StorageStatus status = engine::MakePrivateDirectory(options_.dataDir);
        if (status) status = engine::WritePrivateFile(file, deviceId_ + '\n');
        // A failed write is only logged: the identifier holds for this run, and the next run makes
        // another if it finds no valid file.
        if (!status)
            engine::LogWarning("could not keep the device identifier in " + file.string() + ": " +
                               status.Error().message);
    }
    return deviceId_;
}

std::string NativeUtility::DeviceInfo() {
    std::string model = "PC", processor = "unknown";
    utsname names{};
    if (uname(&names) == 0) {
        model = names.nodename;
        processor = names.machine;
    }
    nlohmann::ordered_json info;
    info["deviceId"] = DeviceUniqueIdentifier();
    info["deviceName"] = options_.deviceName;
    info["deviceModel"] = model;
    info["operatingSystem"] = options_.operatingSystem;
    info["deviceType"] = "Desktop";
    info["processorType"] = processor;
    // The host name may hold bytes that are not UTF-8; with the default handler dump would throw
    // on them. The ordered type keeps the fields in the order they were added.
    return info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void NativeUtility::ShowToast(std::string_view message) {
    toasts_.emplace_back(message);
    Carrom::ToastView::Show(app_, std::string(message));
}

bool NativeUtility::SetClipboardText(std::string_view text) {
    return options_.clipboard->SetText(std::string(text));
}

std::string NativeUtility::GetClipboardText() const {
    return options_.clipboard->GetText();
}

bool NativeUtility::OpenURL(std::string_view address) {
    // The check stands here as well because the opener is injected and may not check, as
    // RecordingOpener does not.
    if (!IsOpenableAddress(address)) {
        engine::LogWarning("refused to open \"" + std::string(address) +
                           "\": only http, https and mailto addresses");
        return false;
    }
    return options_.opener->Open(std::string(address));
}

void NativeUtility::Share(std::string_view message, std::string_view, std::string_view) {
    // No toast appears when the clipboard refused the text, so the message is not shown for a copy
    // that failed.
    if (SetClipboardText(message)) ShowToast(kShareToast);
}

}  // namespace quorvane
