// The camera's screen-to-world mapping and what the world drawables put into the frame's draw list.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/headless/HeadlessRenderer.h"

using namespace engine;

namespace {

// An application with a screen, a recording renderer and one camera, so that a test can step a
// frame and read the resulting list. The raw pointers lead to objects held by app and last no
// longer than it does.
struct Stage {
    explicit Stage(int w = 540, int h = 960) {
        screen = &app.services().Register<Screen>(std::make_shared<Screen>(w, h));
        renderer = std::make_shared<HeadlessRenderer>();
        RenderSystem::Install(app, renderer);
        camera = &app.world().CreateObject("Main Camera").AddComponent<Camera>();
    }
    // Steps a sixtieth of a second and returns the renderer's own copy of the list. The next frame
    // overwrites it, so pointers from FindSource must be used before then.
    const DrawList& Frame() {
        app.Frame(1.0 / 60);
        return renderer->last();
    }
    // The picture is 50 x 20 opaque white pixels, which is 0.5 x 0.2 world units at the default
    // 100 pixels per unit.
    SpriteRenderer& Sprite(const char* name, int order, Color color = Color::White()) {
        auto& s = app.world().CreateObject(name).AddComponent<SpriteRenderer>(
            Picture::Filled(name, 50, 20, {255, 255, 255, 255}));
        s.sortingOrder = order;
        s.color = color;
        return s;
    }
    Application app;
    Screen* screen;
    std::shared_ptr<HeadlessRenderer> renderer;
    Camera* camera;
};

}  // namespace

TEST(CameraMapping, ScreenToWorldFollowsSizePositionAndAspect) {
    struct Case {
        int width, height;
        float orthographicSize;
        Vec2 cameraAt;
        Vec2 pixel;
        Vec2 world;
    };
    // Half the visible height is orthographicSize, and half the width is that times width /
    // height: 5 * 540 / 960 = 2.8125. In the last row the camera at y -3 with size 2 puts the top
    // edge at -1.
    const Case cases[] = {
        {540, 960, 5, {0, 0}, {270, 480}, {0, 0}},          // the centre
        {540, 960, 5, {0, 0}, {270, 0}, {0, 5}},            // top edge: half the height, y up
        {540, 960, 5, {0, 0}, {0, 960}, {-2.8125f, -5}},    // bottom-left: width from the aspect
        {1080, 1920, 5, {0, 0}, {0, 960}, {-2.8125f, 0}},   // same aspect, more pixels, same world
        {960, 540, 5, {0, 0}, {0, 270}, {-8.8888889f, 0}},  // landscape sees wider
        {541, 961, 2, {1, -3}, {541, 0}, {1 + 2 * 541.f / 961, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Stage w(c.width, c.height);
        w.camera->orthographicSize = c.orthographicSize;
        w.camera->transform().SetPosition(c.cameraAt);
        const Vec2 p = w.camera->ScreenToWorld(c.pixel);
        EXPECT_NEAR(p.x, c.world.x, 1e-4);
        EXPECT_NEAR(p.y, c.world.y, 1e-4);
        // Mapping the result back must give the starting pixel, which ties the two directions to
        // each other.
        const Vec2 back = w.camera->WorldToScreen(p);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
        EXPECT_NEAR(w.camera->VisibleWidth(), 2 * c.orthographicSize * c.width / c.height, 1e-4);
    }

    // A window resize changes the mapping at once; Camera::Main is the first enabled camera.
    Stage w;
    // On a square screen half the width equals half the height, so the right edge lies at the
    // camera's default size of 5.
    w.screen->Resize(1000, 1000);
    EXPECT_NEAR(w.camera->ScreenToWorld({1000, 500}).x, 5, 1e-5);
    auto& second = w.app.world().CreateObject("Second").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(w.app), w.camera);
    w.camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(w.app), &second);
}

TEST(CameraMapping, ThePointerBecomesAWorldPoint) {
    Stage w;
    Input& input = Input::Install(w.app);
    ScriptedInput& script = ScriptedInput::Install(w.app, input);
    // Each Wait closes one frame's worth of input, so the press, the move and the release fall
    // into the three frames stepped below.
    script.Press({405, 240}).Wait().Move({135, 720}).Wait().Release({135, 720}).Wait();
    std::vector<std::tuple<bool, bool, bool>> states;
    std::vector<Vec2> points;
    for (int i = 0; i < 3; ++i) {
        w.Frame();
        states.emplace_back(input.GetPointerDown(), input.GetPointer(), input.GetPointerUp());
        points.push_back(Camera::Main(w.app)->ScreenToWorld(input.pointerPosition()));
    }
    // The down flag is true just in the frame of the press and the up flag just in that of the
    // release, where the held flag has already dropped.
    EXPECT_EQ(states[0], std::make_tuple(true, true, false));
    EXPECT_EQ(states[1], std::make_tuple(false, true, false));
    EXPECT_EQ(states[2], std::make_tuple(false, false, true));
    // At 96 pixels per unit the press lies (405 - 270) / 96 = 1.40625 right of the centre and (480
    // - 240) / 96 = 2.5 above it.
    EXPECT_NEAR(points[0].x, 1.40625f, 1e-5);
    EXPECT_NEAR(points[0].y, 2.5f, 1e-5);
    EXPECT_NEAR(points[2].x, -1.40625f, 1e-5);
    EXPECT_NEAR(points[2].y, -2.5f, 1e-5);
}

TEST(WorldDrawing, SortingOrderThenEnableOrderWithTintAndSize) {
    Stage w;
    SpriteRenderer& board = w.Sprite("Board", 0);
    SpriteRenderer& man = w.Sprite("Man", 2, Color{1, 0, 0, 0.5f});
    SpriteRenderer& shadow = w.Sprite("Shadow", 1);
    SpriteRenderer& late = w.Sprite("Late", 0);
    man.transform().SetPosition(Vec2{1, 2});
    man.transform().SetRotation(30);
    man.transform().localScale = {2, -1, 1};
    man.pixelsPerUnit = 50;
    auto& aim = w.app.world().CreateObject("Aim").AddComponent<LineRenderer>();
    aim.SetPositions({0, 0}, {0, 3});
    aim.width = 0.05f;
    aim.sortingOrder = 3;
    auto& label = w.app.world().CreateObject("Score").AddComponent<TextMesh>();
    label.text = "50";
    label.sortingOrder = -1;

    const DrawList& list = w.Frame();
    std::vector<std::string> order;
    for (const DrawCommand& c : list.commands) order.push_back(c.source);
    // Board and Late share order 0 and keep the order in which they were enabled; the label at -1
    // comes before both although it was created last.
    EXPECT_EQ(order, (std::vector<std::string>{"Score", "Board", "Late", "Shadow", "Man", "Aim"}));
    ASSERT_TRUE(list.camera.has_value());
    // 960 pixels over a visible height of 2 * 5 units.
    EXPECT_FLOAT_EQ(list.camera->pixelsPerUnit, 96);

    const DrawCommand* m = list.FindSource("Man");
    EXPECT_EQ(m->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(m->center, (Vec2{1, 2}));
    EXPECT_NEAR(m->rotation, 30, 1e-4);
    EXPECT_EQ(m->size, (Vec2{2, 0.4f})) << "50x20 pixels at 50 per unit, scaled 2 and |-1|";
    // The negative y scale shows up as a flip, while the size above stays positive.
    EXPECT_TRUE(m->flipY);
    EXPECT_FALSE(m->flipX);
    const DrawCommand* a = list.FindSource("Aim");
    EXPECT_EQ(a->kind, DrawKind::Line);
    EXPECT_EQ(a->to, (Vec2{0, 3}));

    // A disabled or inactive drawable drops out; re-enabled it keeps its first place among equals.
    board.SetEnabled(false);
    shadow.gameObject().SetActive(false);
    EXPECT_EQ(w.Frame().FindSource("Board"), nullptr);
    EXPECT_EQ(w.renderer->last().FindSource("Shadow"), nullptr);
    board.SetEnabled(true);
    const DrawList& again = w.Frame();
    EXPECT_LT(again.IndexOf(again.FindSource("Board")), again.IndexOf(again.FindSource("Late")));
    (void)late;

    // Without a camera nothing of the world is drawn.
    w.camera->gameObject().Destroy();
    // The check reads the second frame after Destroy, so it does not depend on the destruction
    // taking effect within the first.
    w.Frame();
    EXPECT_TRUE(w.Frame().commands.empty());
}

TEST(WorldDrawing, TrailForgetsOldPointsAndFadesToItsEnd) {
    Stage w;
    GameObject& striker = w.app.world().CreateObject("Striker");
    auto& trail = striker.AddComponent<TrailRenderer>();
    trail.time = 0.1;
    trail.startColor = Color::White();
    trail.endColor = Color::White().WithAlpha(0);
    // Steps of 0.1 exceed the minimum vertex distance, so each frame adds a point, and the last
    // one lies at x = 1.1.
    for (int i = 0; i < 12; ++i) {
        striker.transform().SetPosition(Vec2{0.1f * static_cast<float>(i), 0});
        w.Frame();
    }
    // 0.1 s at 60 frames a second keeps seven points (now and six frames back).
    EXPECT_EQ(trail.points().size(), 7u);
    const auto segments = w.renderer->last().FindAllSource("Striker");
    // Seven points are joined by six segments, listed from the oldest to the newest.
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_NEAR(segments.back()->from.x, 1.1f, 1e-5) << "the newest segment ends at the striker";
    EXPECT_GT(segments.back()->color.a, segments.front()->color.a);
    // Resting, the trail shrinks to nothing.
    for (int i = 0; i < 10; ++i) w.Frame();
    EXPECT_EQ(trail.points().size(), 1u);
    EXPECT_TRUE(w.renderer->last().FindAllSource("Striker").empty());
}
