// Per-frame pointer state from a scripted source: what every reader sees during one frame.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;

// The four script lines fill five slots, one per waited frame. The sixth row of the table runs on
// an empty timeline and shows that the position persists while the press and release flags clear.
TEST(PointerFrames, PressHoldReleaseQuickTapsAndStrayReleases) {
    Application app;
    Input& input = Input::Install(app);
    ScriptedInput& script = ScriptedInput::Install(app, input);
    script.Release({1, 1}).Wait();                    // began outside the window: ignored
    // No Wait between the two, so they share a slot: the press sets down and held, the release
    // sets up and clears held, and the position ends at {12, 22}.
    script.Press({10, 20}).Release({12, 22}).Wait();  // press and release in one frame
    script.Press({30, 40}).Text("a").KeyDown(Key::Return).Scroll({0, 2}).Wait(2);
    script.Release({35, 45}).Wait();

    struct Frame {
        bool down, held, up;
        Vec2 position;
        std::string text;
        bool returnKey;
        float scrollY;
    };
    const Frame expected[] = {
        {false, false, false, {0, 0}, "", false, 0},
        {true, false, true, {12, 22}, "", false, 0},
        {true, true, false, {30, 40}, "a", true, 2},
        {false, true, false, {30, 40}, "", false, 0},  // held: nothing new, this frame's text cleared
        {false, false, true, {35, 45}, "", false, 0},
        {false, false, false, {35, 45}, "", false, 0},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // Polls the next slot, so row i sees exactly what slot i delivered.
        app.Frame(1.0 / 60);
        const Frame& e = expected[i];
        EXPECT_EQ(input.GetPointerDown(), e.down);
        EXPECT_EQ(input.GetPointer(), e.held);
        EXPECT_EQ(input.GetPointerUp(), e.up);
        EXPECT_EQ(input.pointerPosition(), e.position);
        EXPECT_EQ(input.inputString(), e.text);
        EXPECT_EQ(input.GetKeyDown(Key::Return), e.returnKey);
        EXPECT_EQ(input.scrollDelta().y, e.scrollY);
    }
    EXPECT_TRUE(script.Idle());
    // The quick tap's positions were overwritten by the later press and release.
    EXPECT_EQ(input.pointerDownPosition(), (Vec2{30, 40}));
    EXPECT_EQ(input.pointerUpPosition(), (Vec2{35, 45}));
}
