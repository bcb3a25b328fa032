// The platform layer without a display: SDL events into Input, and the loop saving a frame to PNG.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/SdlEventSource.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/resources/PictureCodec.h"

using namespace engine;

namespace {

// Keeps SDL's event queue up for the length of a test. SDL counts subsystem starts, so the
// matching quit in the destructor leaves other users of the subsystem running. Declare it first in
// a test: locals are destroyed in reverse, so the window and app go before the queue does.
struct EventsStarted {
    EventsStarted() { ok = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0; }
    ~EventsStarted() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    bool ok;
};

// SDL copies the event into its queue, so passing a local is fine. It returns 1 when queued, 0
// when a filter dropped it and a negative value on error. The assertion only leaves this helper;
// the calling test carries on after a failure.
void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Fits both button-down and button-up, which share the `button` member of the event union. `which`
// 0 keeps the event apart from the mouse events SDL makes up from touches, which carry
// SDL_TOUCH_MOUSEID.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, not pixels: on the 200×400 target below,
// (0.5, 0.25) is pixel (100, 100).
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Time that moves only when the loop waits or a present takes some; a wait may overshoot, as sleeps do.
struct FakeClock : FrameClock {
    double now = 100;
    double overshoot = 0;
    int waits = 0;
    double NowSeconds() override { return now; }
    // Counts every call, even one whose deadline has passed and which leaves the time alone. Cases
    // that want no waits therefore need the loop not to call this at all.
    void WaitUntil(double seconds) override {
        ++waits;
        if (seconds > now) now = seconds + overshoot;
    }
};

// A present that returns after `seconds` of the fake clock (0: at once, as with no vsync).
struct TimedPresent : Renderer {
    FakeClock& clock;
    double seconds;
    std::vector<double> presentedAt;
    TimedPresent(FakeClock& c, double s) : clock(c), seconds(s) {}
    // Time moves on before it is noted, so presentedAt holds the moments at which presents
    // returned.
    void Present(const DrawList&) override {
        clock.now += seconds;
        presentedAt.push_back(clock.now);
    }
};

}  // namespace

TEST(SdlEvents, MouseFirstFingerTextAndQuitReachTheApp) {
    EventsStarted events;
    ASSERT_TRUE(events.ok) << SDL_GetError();
    std::string error;
    auto target = SdlWindow::Offscreen(200, 400, error);
    ASSERT_NE(target, nullptr) << error;
    Application app;
    Input& input = Input::Install(app);
    SdlEventSource::Install(app, input, *target);

    // Events are queued first and reach Input during the next Frame, so each step pushes, runs one
    // frame and then checks.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 20, 30));
    app.Frame(1.0 / 60);
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.pointerPosition(), (Vec2{20, 30}));
    Push(Mouse(SDL_MOUSEBUTTONUP, 25, 35));
    app.Frame(1.0 / 60);
    EXPECT_TRUE(input.GetPointerUp());

    // The first finger is the pointer; a second one changes nothing until the first lifts.
    Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    // This finger lands at pixel (180, 360), so the position check below would show it if it took
    // over the pointer.
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    app.Frame(1.0 / 60);
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 100}));
    Push(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    Push(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    app.Frame(1.0 / 60);
    EXPECT_TRUE(input.GetPointer());
    EXPECT_FALSE(input.GetPointerUp());
    // Lifting also moves the pointer: (0.5, 0.5) becomes (100, 200), though no motion event was
    // sent for this finger.
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    app.Frame(1.0 / 60);
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_EQ(input.pointerPosition(), (Vec2{100, 200}));

    // Typed text only counts while something wants it.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ab", sizeof(text.text.text));
    Push(text);
    app.Frame(1.0 / 60);
    EXPECT_EQ(input.inputString(), "");
    input.SetTextInputWanted(true);
    // A whole frame passes between asking for text and pushing it, so the test does not depend on
    // the request working within the same frame.
    app.Frame(1.0 / 60);
    Push(text);
    app.Frame(1.0 / 60);
    EXPECT_EQ(input.inputString(), "ab");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    app.Frame(1.0 / 60);
    EXPECT_TRUE(app.quitRequested());
}

TEST(WindowLoop, RunsFramesAndSavesTheLastOneAsPng) {
    std::string error;
    auto target = SdlWindow::Offscreen(90, 160, error);
    ASSERT_NE(target, nullptr) << error;
    Application app;
    // Registered before anything calls Screen::Of, which would otherwise install the default
    // 540×960 size and change the camera's scale.
    app.services().Register<Screen>(std::make_shared<Screen>(90, 160));
    auto sdl = std::make_shared<SdlRenderer>(target->renderer());
    RenderSystem::Install(app, sdl);
    auto& camera = app.world().CreateObject("Camera").AddComponent<Camera>();
    camera.backgroundColor = Color::Rgb(0, 0, 255);
    auto& sprite = app.world().CreateObject("Box").AddComponent<SpriteRenderer>();
    // With the default orthographicSize of 5, a height of 160 gives 160 / 10 = 16 pixels per unit.
    // The box is thus 32×32 pixels around the centre (45, 80), which leaves the corner pixel (2,
    // 2) to the background.
    sprite.size = Vec2{2, 2};
    sprite.color = Color::Rgb(255, 0, 0);

    const auto file = std::filesystem::path(::testing::TempDir()) / "window_loop_frame.png";
    // A file left by an earlier run would let the checks below pass without a save.
    std::filesystem::remove(file);
    int saved = 0;
    EXPECT_EQ(RunWindowLoop(app, {.maxFrames = 2, .fixedFrameSeconds = 1.0 / 60}), 2);
    // Adding `ok` tells the outcomes apart: a failed or missing callback leaves 0, and a second
    // success would make 2.
    SaveNextFrame(*sdl, file, [&](bool ok) { saved += ok; });
    EXPECT_EQ(RunWindowLoop(app, {.maxFrames = 1, .fixedFrameSeconds = 1.0 / 60}), 1);
    EXPECT_EQ(saved, 1);
    // The app counts frames across separate runs of the loop: 2 + 1.
    EXPECT_EQ(app.time().frameCount, 3u);
    auto picture = LoadPictureFile("frame", file);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 90);
    EXPECT_EQ(picture->At(45, 80), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(picture->At(2, 2), (std::array<uint8_t, 4>{0, 0, 255, 255}));

    // The default options set no frame limit, so this call returns only because the quit request
    // is seen before a first frame.
    app.RequestQuit();
    EXPECT_EQ(RunWindowLoop(app), 0);
}

TEST(WindowLoop, PacesItselfWhenPresentsReturnSoonerThanTheRefresh) {
    struct Case {
        const char* name;
        double pacingHz;
        double presentSeconds;
        double overshootSeconds;
        double fixedFrameSeconds;
        double wantSpacing;  // seconds between presents after the first
        bool wantsWaits;
    };
    const Case cases[] = {
        {"instant presents, unknown display: 60 Hz", 0, 0, 0, 0, 1.0 / 60, true},
        {"instant presents on a 144 Hz display", 144, 0, 0, 0, 1.0 / 144, true},
        {"presents taking part of the frame", 60, 0.005, 0, 0, 1.0 / 60, true},
        {"sleeps overshoot, the rate holds", 60, 0, 0.003, 0, 1.0 / 60, true},
        {"presents slower than the refresh are not delayed", 60, 0.025, 0, 0, 0.025, false},
        {"unpaced", -1, 0.001, 0, 0, 0.001, false},
        {"a fixed frame step runs unpaced", 60, 0.001, 0, 1.0 / 60, 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own clock and app, so no time or waits carry over. The clock is
        // declared before the app and the present because TimedPresent keeps a reference to it.
        FakeClock clock;
        clock.overshoot = c.overshootSeconds;
        Application app;
        auto present = std::make_shared<TimedPresent>(clock, c.presentSeconds);
        RenderSystem::Install(app, present);
        WindowLoopStats stats;
        constexpr int kFrames = 30;
        ASSERT_EQ(RunWindowLoop(app, {.maxFrames = kFrames,
                                      .fixedFrameSeconds = c.fixedFrameSeconds,
                                      .pacingHz = c.pacingHz,
                                      .clock = &clock,
                                      .stats = &stats}),
                  kFrames);
        // Fatal on a mismatch, since the loop below indexes presentedAt up to kFrames - 1.
        ASSERT_EQ(present->presentedAt.size(), static_cast<size_t>(kFrames));
        // Overshoot delays the second frame once; from there on the deadlines keep the rate.
        for (int i = 2; i < kFrames; ++i)
            EXPECT_NEAR(present->presentedAt[i] - present->presentedAt[i - 1], c.wantSpacing, 1e-9) << i;
        // The 25 ms present overruns the 16.7 ms frame, so its deadline has passed and no wait may
        // be asked for.
        EXPECT_EQ(clock.waits > 0, c.wantsWaits);
        // With a fixed step the app is given that step (1/60) while presents are 1 ms apart, so
        // the two are compared only for measured time.
        if (c.fixedFrameSeconds == 0) {
            EXPECT_NEAR(app.time().unscaledDeltaTime, c.wantSpacing, 1e-9);
        }
        EXPECT_EQ(stats.frames, kFrames);
        EXPECT_EQ(stats.steadyFrames, kFrames - 1);
        // Waits must not count as work: 5 ms presents give 29 × 0.005 = 0.145 s, although the
        // steady frames span about 0.483 s.
        EXPECT_NEAR(stats.steadyBusySeconds, (kFrames - 1) * c.presentSeconds, 1e-9);
    }
}
