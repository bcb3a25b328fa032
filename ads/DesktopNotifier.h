#pragma once
// A notification outside the game's window (the desktop's notification service). `onOpen` runs on
// the main thread when the player clicks it (a notifier without clicks never calls it). A notifier
// that cannot reach its service says so once in the log and shows nothing more: the game never
// depends on it. Registered in the Application's services as DesktopNotifier; none is fine.
#include <functional>
#include <string>
#include <vector>

namespace Carrom {

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void Show(const std::string& title, const std::string& body, std::function<void()> onOpen) = 0;
    // Called once per frame on the main thread: delivers the clicks that arrived.
    virtual void Poll() {}
};

// Keeps what it was asked to show; a test clicks them (Open).
class HeadlessDesktopNotifier final : public DesktopNotifier {
public:
    struct Shown {
        std::string title, body;
        std::function<void()> onOpen;
    };
    void Show(const std::string& title, const std::string& body, std::function<void()> onOpen) override {
        shown.push_back({title, body, std::move(onOpen)});
    }
    void Open(std::size_t index) {
        if (index < shown.size() && shown[index].onOpen) shown[index].onOpen();
    }
    std::vector<Shown> shown;
};

}  // namespace Carrom
