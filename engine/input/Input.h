#pragma once
// Pointer, text and key state of one frame. The pointer is the mouse or the first finger on the
// screen; positions are window pixels, origin top-left, y down (Camera::ScreenToWorld turns them into
// world points). Sources are polled in BeginFrame, so every component sees the same state all frame.
//
// Within one frame a press and its release may both arrive (a quick tap): then GetPointerDown() and
// GetPointerUp() are both true and GetPointer() is false. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Math.h"

namespace engine {

enum class Key { Backspace, Return, Escape };

class Input;

// Something that produces pointer, text and key events: the SDL event pump, a scripted test run.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame in BeginFrame; reports what happened since the last call through `input`.
    virtual void Poll(Application& app, Input& input) = 0;
};

class Input : public FrameSystem {
public:
    // Registers an Input service and adds it as a frame system (add it before anything reading it).
    static Input& Install(Application& app);

    void AddSource(InputSource& source);  // the source must outlive its use
    void RemoveSource(InputSource& source);

    bool GetPointerDown() const { return down_; }  // pressed this frame
    bool GetPointer() const { return held_; }      // held at the end of this frame
    bool GetPointerUp() const { return up_; }      // released this frame
    Vec2 pointerPosition() const { return position_; }
    Vec2 pointerDownPosition() const { return downPosition_; }  // where the last press happened
    Vec2 pointerUpPosition() const { return upPosition_; }      // where the last release happened
    const std::string& inputString() const { return text_; }    // UTF-8 typed this frame
    bool GetKeyDown(Key key) const;                             // pressed this frame
    Vec2 scrollDelta() const { return scroll_; }  // wheel steps this frame, +y away from the user

    // Whether something (a focused input field) wants typed text; the window source turns the
    // platform's text input (the on-screen keyboard) on and off by it.
    bool textInputWanted() const { return textInputWanted_; }
    void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }

    // Event sinks for sources.
    void PointerPressed(Vec2 position);
    void PointerMoved(Vec2 position);
    void PointerReleased(Vec2 position);
    void TextTyped(std::string_view utf8) { text_.append(utf8); }
    void KeyPressed(Key key);
    void Scrolled(Vec2 steps) { scroll_ += steps; }

    void BeginFrame(Application& app) override;

private:
    std::vector<InputSource*> sources_;
    bool down_ = false, held_ = false, up_ = false;
    Vec2 position_{}, downPosition_{}, upPosition_{};
    std::string text_;
    unsigned keys_ = 0;
    Vec2 scroll_{};
    bool textInputWanted_ = false;
};

}  // namespace engine
