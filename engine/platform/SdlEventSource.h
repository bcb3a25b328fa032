#pragma once
// Feeds SDL's events to Input once per frame: the mouse, or the first finger on the screen (later
// fingers are ignored until it lifts), typed text while an input field wants it, the keys the game uses
// (Backspace, Return, Escape as the phone's back key), the wheel, window resizes (into the Screen) and
// the request to close (Application::RequestQuit). A window that was exposed, shown, restored or resized
// tells the app's renderer to draw the next frame in full.
#include <cstdint>

#include "engine/input/Input.h"

namespace engine {

class SdlWindow;

class SdlEventSource : public InputSource {
public:
    explicit SdlEventSource(SdlWindow& window) : window_(window) {}
    // Registers the source as a service and attaches it to the app's Input.
    static SdlEventSource& Install(Application& app, Input& input, SdlWindow& window);

    void Poll(Application& app, Input& input) override;

private:
    SdlWindow& window_;
    int64_t fingerId_ = -1;  // the finger acting as the pointer, or -1
    bool textInput_ = false;
};

}  // namespace engine
