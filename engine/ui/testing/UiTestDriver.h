#pragma once
// Drives interface controls by object through the scripted input, the way a finger would: press at the
// element's centre, release there, and run the frames that takes. For tests and headless runs.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Application;
class GameObject;
class ScriptedInput;

class UiTestDriver {
public:
    // Uses the app's ScriptedInput service (installs Input, ScriptedInput and EventSystem if missing).
    explicit UiTestDriver(Application& app);

    // The window point at the centre of an element.
    static Vec2 CenterOf(const GameObject& element);
    // Taps the element's centre and runs frames until the tap is delivered (two frames).
    void Click(const GameObject& element);
    // Clicks the object found by name among active objects; asserts it exists.
    void Click(std::string_view objectName);
    // Types text into whatever has focus and runs one frame.
    void Type(std::string_view utf8);
    // Drags from one element's centre by `windowPixels` over `frames` frames.
    void Drag(const GameObject& element, Vec2 windowPixels, int frames = 8);

    ScriptedInput& input() const { return input_; }

private:
    void RunUntilDelivered();
    Application& app_;
    ScriptedInput& input_;
};

}  // namespace engine
