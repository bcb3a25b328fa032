/*
 * Plays back a script of input, one slot of events per poll. The builder calls write into the slot
 * at the cursor and return the object for chaining. Poll takes the front slot, moves the cursor
 * back with it and replays the events in order through the sinks of Input.
 */
#include "engine/input/ScriptedInput.h"

#include <cassert>
#include <memory>

namespace engine {

ScriptedInput& ScriptedInput::Install(Application& app, Input& input) {
    ScriptedInput& s = app.services().Register<ScriptedInput>(std::make_shared<ScriptedInput>());
    input.AddSource(s);
    return s;
}

// Grows the timeline until the cursor's slot exists, so events can be added even after the script
// has run dry.
ScriptedInput& ScriptedInput::Add(Event e) {
    while (timeline_.size() <= cursor_) timeline_.emplace_back();
    timeline_[cursor_].push_back(std::move(e));
    return *this;
}

ScriptedInput& ScriptedInput::Press(Vec2 p) {
    return Add({Kind::Press, p, {}, {}});
}
ScriptedInput& ScriptedInput::Move(Vec2 p) {
    return Add({Kind::Move, p, {}, {}});
}
ScriptedInput& ScriptedInput::Release(Vec2 p) {
    return Add({Kind::Release, p, {}, {}});
}
ScriptedInput& ScriptedInput::Text(std::string utf8) {
    return Add({Kind::Text, {}, std::move(utf8), {}});
}
ScriptedInput& ScriptedInput::KeyDown(engine::Key key) {
    return Add({Kind::Key, {}, {}, key});
}

ScriptedInput& ScriptedInput::Scroll(Vec2 steps) {
    return Add({Kind::Scroll, steps, {}, {}});
}

ScriptedInput& ScriptedInput::Wait(int frames) {
    assert(frames >= 0);
    // The padding makes trailing waits count as frames: Press then Wait(2) leaves two slots, and
    // Idle() turns true once both are polled.
    cursor_ += static_cast<size_t>(frames);
    while (timeline_.size() < cursor_) timeline_.emplace_back();
    return *this;
}

ScriptedInput& ScriptedInput::Tap(Vec2 p) {
    return Press(p).Wait().Release(p).Wait();
}

ScriptedInput& ScriptedInput::Drag(Vec2 from, Vec2 to, int frames) {
    assert(frames >= 1);
    Press(from);
    for (int i = 1; i <= frames; ++i) {
        Wait();
        // From y 800 to 500 in 10 frames, the first move goes to 770; the last, at t = 1, shares
        // its slot with the release.
        Move(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
    }
    return Release(to).Wait();
}

void ScriptedInput::Clear() {
    timeline_.clear();
    cursor_ = 0;
}

void ScriptedInput::Poll(Application&, Input& input) {
    if (timeline_.empty()) return;
    std::vector<Event> events = std::move(timeline_.front());
    timeline_.pop_front();
    // The slots moved up by one, so the cursor follows to keep naming the same frame.
    if (cursor_ > 0) --cursor_;
    for (const Event& e : events) {
        switch (e.kind) {
            case Kind::Press:
                input.PointerPressed(e.position);
                break;
            case Kind::Move:
                input.PointerMoved(e.position);
                break;
            case Kind::Release:
                input.PointerReleased(e.position);
                break;
            case Kind::Text:
                input.TextTyped(e.text);
                break;
            case Kind::Key:
                input.KeyPressed(e.key);
                break;
            case Kind::Scroll:
                input.Scrolled(e.position);
                break;
        }
    }
}

}  // namespace engine
