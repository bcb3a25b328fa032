#pragma once
// A headless input source: a timeline of events, one slot per frame. Calls append at the cursor
// (the frame the next event goes to, counted from the next poll); Wait moves the cursor on. Each poll
// delivers the first slot and the timeline moves up by one frame.
//
//   scripted.Tap({270, 480});            // press this frame, release the next
//   scripted.Drag({100, 800}, {100, 500}, 10);
//   app.RunUntil([&] { return scripted.Idle(); }, 100);
#include <deque>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    // Registers a ScriptedInput service and attaches it to the app's Input.
    static ScriptedInput& Install(Application& app, Input& input);

    ScriptedInput& Press(Vec2 position);
    ScriptedInput& Move(Vec2 position);
    ScriptedInput& Release(Vec2 position);
    ScriptedInput& Text(std::string utf8);
    ScriptedInput& KeyDown(Key key);
    ScriptedInput& Scroll(Vec2 steps);
    ScriptedInput& Wait(int frames = 1);

    // Press, one frame, release, one frame.
    ScriptedInput& Tap(Vec2 position);
    // Press at `from`, moves spread over `frames` frames ending at `to`, release there, one frame.
    ScriptedInput& Drag(Vec2 from, Vec2 to, int frames);

    bool Idle() const { return timeline_.empty(); }  // everything delivered
    void Clear();

    void Poll(Application& app, Input& input) override;

private:
    enum class Kind { Press, Move, Release, Text, Key, Scroll };
    struct Event {
        Kind kind;
        Vec2 position{};
        std::string text;
        engine::Key key = engine::Key::Return;
    };
    ScriptedInput& Add(Event e);

    std::deque<std::vector<Event>> timeline_;
    size_t cursor_ = 0;
};

}  // namespace engine
