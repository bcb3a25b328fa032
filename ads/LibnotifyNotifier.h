#pragma once
// The desktop notification service (freedesktop, through libnotify), with an "Open" action that
// clicks through to the game. The service's answers arrive through GLib's default main context,
// which Poll() turns once per frame on the main thread, so clicks reach the game there. Without a
// notification daemon (a bare X server, CI) the first Show fails, is logged once, and every later
// one is skipped.
#include <memory>

#include "ads/DesktopNotifier.h"

namespace Carrom {

class LibnotifyNotifier final : public DesktopNotifier {
public:
    // Null when libnotify cannot start (logged once).
    static std::unique_ptr<LibnotifyNotifier> Create(const char* appName);
    ~LibnotifyNotifier() override;

    void Show(const std::string& title, const std::string& body, std::function<void()> onOpen) override;
    void Poll() override;

private:
    LibnotifyNotifier() = default;
    bool broken_ = false;
};

}  // namespace Carrom
