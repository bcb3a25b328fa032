#pragma once
// Facts and services of the device the game runs on: version code and name, SDK level, the device
// identifier and description, toasts, the clipboard, opening addresses and the share sheet. On the
// desktop the version comes from the build (CARROM_VERSION_CODE / CARROM_VERSION_NAME), there is no
// SDK level (0), the share sheet copies the text to the clipboard and says so with a toast.
//
// One NativeUtility per Application (Install / Of); the clipboard and opener are injected backends
// (NativePlatform.h). Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/NativePlatform.h"

namespace engine {
class Application;
}

namespace quorvane {

struct NativeUtilityOptions {
    std::filesystem::path dataDir;  // where the device identifier is kept; empty: a new one every run
    std::shared_ptr<PlatformClipboard> clipboard;  // null: an in-memory one
    std::shared_ptr<PlatformOpener> opener;        // null: addresses are recorded, not opened
    // 16 random bytes for a new device identifier; null: the operating system's entropy.
    std::function<std::string()> randomBytes;
    std::string deviceName = "Desktop";
    std::string operatingSystem = "Linux";
};

class NativeUtility {
public:
    static constexpr const char* kDeviceIdFile = "device_id";
    static constexpr const char* kShareToast = "Text copied to the clipboard";

    NativeUtility(engine::Application& app, NativeUtilityOptions options);
    static NativeUtility& Install(engine::Application& app, NativeUtilityOptions options);
    static NativeUtility& Of(engine::Application& app);

    // The package's version code as sent in "version"; VersionName is "android_version"/"ios_version".
    static int VersionCode();
    static std::string VersionName();
    static int SDKInt() { return 0; }

    // 32 lower-case hex digits, made once and kept in the data directory (0600, the directory 0700);
    // a damaged file is replaced.
    const std::string& DeviceUniqueIdentifier();
    // The device description sent as "device_info": JSON of deviceId, deviceName, deviceModel,
    // operatingSystem, deviceType and processorType, in that order.
    std::string DeviceInfo();

    // A long toast over the current screen.
    void ShowToast(std::string_view message);
    // Every toast of this run, oldest first (what a headless run has shown).
    const std::vector<std::string>& ToastsShown() const { return toasts_; }

    bool SetClipboardText(std::string_view text);
    std::string GetClipboardText() const;
    // Opens an http, https or mailto address with the system's opener; anything else is refused
    // (logged, false).
    bool OpenURL(std::string_view address);
    // The share sheet: the message goes to the clipboard (packageName and imagePath have no meaning
    // on the desktop) and a toast says so.
    void Share(std::string_view message, std::string_view packageName = {}, std::string_view imagePath = {});

private:
    engine::Application& app_;
    NativeUtilityOptions options_;
    std::string deviceId_;
    std::vector<std::string> toasts_;
};

}  // namespace quorvane
