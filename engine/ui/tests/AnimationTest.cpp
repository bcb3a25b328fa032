// Frame animations counted in frames and tweens timed in game or real time.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/PictureCodec.h"
#include "engine/resources/Resources.h"
#include "engine/ui/FrameAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"
#include "engine/ui/tests/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// Names the pictures F0, F1 and so on, so a test can tell from a draw command which one is shown.
std::vector<std::shared_ptr<const Picture>> Frames(int n) {
    std::vector<std::shared_ptr<const Picture>> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Picture::Filled("F" + std::to_string(i), 2, 2, {static_cast<uint8_t>(i), 0, 0, 255}));
    return out;
}

}  // namespace

TEST(FrameAnimation, AdvancesEveryNFramesThenLoopsStopsOrDestroys) {
    struct Case {
        bool loop, destroyOnEnd;
        std::vector<int> shown;  // picture index drawn in each frame from the first
        bool aliveAfter;
    };
    // Three pictures at two frames each make a pass of six frames. After that the looping case
    // returns to picture 0 and the second case holds picture 2. The third lists just six entries,
    // because its object is gone in the seventh frame.
    const Case cases[] = {
        {true, false, {0, 0, 1, 1, 2, 2, 0, 0, 1}, true},
        {false, false, {0, 0, 1, 1, 2, 2, 2, 2, 2}, true},
        {false, true, {0, 0, 1, 1, 2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "loop " << c.loop << " destroy " << c.destroyOnEnd);
        UiTestScene scene;
        Image& image = UiFactory::CreateImage(scene.root(), "Sparkle");
        auto& anim = image.gameObject().AddComponent<FrameAnimation>();
        anim.pictures = Frames(3);
        anim.framesPerPicture = 2;
        anim.loop = c.loop;
        anim.destroyOnEnd = c.destroyOnEnd;
        int ends = 0;
        anim.onEnd.AddListener([&] { ++ends; });
        // Each entry costs exactly one Frame call, so an animation that starts a frame late or
        // early fails at once.
        for (size_t f = 0; f < c.shown.size(); ++f) {
            const DrawCommand* drawn = scene.Frame().FindSource("Sparkle");
            ASSERT_NE(drawn, nullptr) << "frame " << f;
            EXPECT_EQ(drawn->picture->name, "F" + std::to_string(c.shown[f])) << "frame " << f;
        }
        // One frame past the list: the object that destroys itself must have disappeared by now,
        // and the one that merely stops must not report its end again.
        scene.Frame();
        EXPECT_EQ(scene.app.world().Find("Sparkle") != nullptr, c.aliveAfter);
        EXPECT_EQ(ends, c.loop ? 0 : 1);
    }
}

TEST(FrameAnimation, PlaysAPictureFolderInNaturalOrderOnASprite) {
    const auto root = std::filesystem::path(testing::TempDir()) / "frame_animation_assets";
    // Pictures left by an earlier run would join the animation and change the sequence.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Fx" / "Burst");
    // Written out of order, with 10 among them, since sorting the names as plain text would put 10
    // before 2.
    for (int i : {10, 2, 1})
        ASSERT_TRUE(SavePng(*Picture::Filled("x", 3, 3, {static_cast<uint8_t>(i), 0, 0, 255}),
                            root / "Fx" / "Burst" / (std::to_string(i) + ".png")));
    UiTestScene scene;
    Resources::Install(scene.app, {root});
    // The sprite stands in the world, not on the canvas, so it takes a camera to draw it.
    scene.app.world().CreateObject("Camera").AddComponent<Camera>();
    auto& sprite = scene.app.world().CreateObject("Burst").AddComponent<SpriteRenderer>();
    auto& anim = sprite.gameObject().AddComponent<FrameAnimation>();
    anim.folder = "Fx/Burst";
    anim.loop = false;
    std::vector<std::string> seen;
    // Five frames for three pictures, so the last one must be held. A frame that draws nothing
    // adds no entry and makes the comparison fail.
    for (int f = 0; f < 5; ++f)
        if (const DrawCommand* c = scene.Frame().FindSource("Burst")) seen.push_back(c->picture->name);
    EXPECT_EQ(seen, (std::vector<std::string>{"Fx/Burst/1", "Fx/Burst/2", "Fx/Burst/10", "Fx/Burst/10",
                                              "Fx/Burst/10"}));
}

TEST(Tween, ReachesItsTargetOnTimeInGameOrRealTime) {
    struct Case {
        double timeScale;
        bool realTime;
        int framesToFinish;  // of 1/60 s for a 1 s tween
    };
    // In game time the count is 60 divided by the time scale, so 0.5 takes 120 frames and 2 takes
    // 30. In real time it stays 60, even with the scale at 0.
    const Case cases[] = {{1, false, 60}, {0.5, false, 120}, {2, false, 30}, {0, true, 60}, {0.25, true, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.timeScale << " real " << c.realTime);
        UiTestScene scene;
        GameObject& piece = scene.app.world().CreateObject("Piece");
        piece.transform().SetPosition(Vec3{0, 0, 0});
        int completed = 0;
        Tween::Move(piece, {3, -6, 0}, 1.0).SetRealTime(c.realTime).OnComplete([&] { ++completed; });
        scene.app.time().timeScale = c.timeScale;
        // Made between frames, it counts from the next frame on.
        for (int f = 1; f < c.framesToFinish; ++f) scene.Frame();
        // One frame before the end the tween must be neither complete nor at its target.
        EXPECT_EQ(completed, 0);
        EXPECT_LT(piece.transform().position().x, 3.f);
        scene.Frame();
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(piece.transform().position(), (Vec3{3, -6, 0}));
        // Another frame shows that the callback ran only once and that the component has left the
        // object.
        scene.Frame();
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(piece.GetComponents<Tween>().empty());
    }

    // Linear half way, eased ends exact; a UI element moves its anchored position; Kill stops it dead.
    UiTestScene scene;
    RectTransform& panel = UiFactory::CreateElement(scene.root(), "Panel");
    panel.anchoredPosition = {0, 1000};
    Tween::MoveAnchored(panel, {0, 0}, 0.5);
    // Fifteen frames of 1/60 s are half of 0.5 s, so a linear move from 1000 to 0 stands at 500.
    for (int f = 0; f < 15; ++f) scene.Frame();
    EXPECT_NEAR(panel.anchoredPosition.y, 500, 1e-2);
    Tween::Kill(panel.gameObject());
    // Twice the time the tween had left, so if it were still running it would have reached 0.
    for (int f = 0; f < 30; ++f) scene.Frame();
    EXPECT_NEAR(panel.anchoredPosition.y, 500, 1e-2);
    Tween::Scale(panel.gameObject(), {2, 2, 1}, 0.2).SetEase(Ease::OutBack);
    // The tween takes 12 frames; OutBack passes the target on the way, yet the final scale must
    // match exactly.
    for (int f = 0; f < 20; ++f) scene.Frame();
    EXPECT_EQ(panel.transform().localScale, (Vec3{2, 2, 1}));
}
