// The title screen: its play buttons stay disabled until a mode registers what they do.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/testing/UiTestDriver.h"
#include "shell/HomeScene.h"

using namespace Carrom;

// The counters show which handler ran. `home` is installed on the application and not in the
// scene, so the same object serves both loads of "Home" and can hand its handlers to the new
// buttons.
TEST(HomeScene, PlayButtonsWaitForTheirHandlersAndKeepThemAcrossLoads) {
    engine::Application app;
    engine::Input::Install(app);
    engine::EventSystem::Install(app);
    auto renderer = std::make_shared<engine::HeadlessRenderer>();
    engine::RenderSystem::Install(app, renderer);
    engine::UiTestDriver driver(app);
    HomeScene& home = HomeScene::Install(app);

    int computer = 0, local = 0;
    home.SetHandler(HomePlayMode::PlayComputer, [&] { ++computer; });  // before the scene exists
    app.scenes().LoadSceneAsync("Home");
    app.Frame(1.0 / 60);

    // This is what the renderer drew last, so it is read before the clicks below go on.
    const engine::DrawList& list = renderer->last();
    ASSERT_NE(list.FindText("CARROM"), nullptr);
    for (HomePlayMode mode : {HomePlayMode::PlayLocal, HomePlayMode::PlayComputer, HomePlayMode::PlayOnline,
                              HomePlayMode::TrickShots}) {
        SCOPED_TRACE(std::string(HomeScene::Label(mode)));
        ASSERT_NE(home.PlayButton(mode), nullptr);
        EXPECT_NE(list.FindText(HomeScene::Label(mode)), nullptr);
        // PlayComputer is the only mode with a handler so far, so it is the only one enabled.
        EXPECT_EQ(home.PlayButton(mode)->interactable, mode == HomePlayMode::PlayComputer);
        const engine::DrawCommand* label = nullptr;  // the text itself, drawn after its shadow
        // There is no early exit: the shadow carries the same text, and the last match is the one
        // wanted.
        for (const engine::DrawCommand& c : list.commands)
            if (c.kind == engine::DrawKind::Text && c.text == HomeScene::Label(mode)) label = &c;
        EXPECT_EQ(label->color.r < 1, mode != HomePlayMode::PlayComputer) << "disabled buttons are dimmed";
    }

    driver.Click(HomeScene::ButtonName(HomePlayMode::PlayLocal));
    EXPECT_EQ(local, 0);
    // Set while the scene is live. The button must be enabled at once, without a frame in between.
    home.SetHandler(HomePlayMode::PlayLocal, [&] { ++local; });
    EXPECT_TRUE(home.PlayButton(HomePlayMode::PlayLocal)->interactable);
    driver.Click(HomeScene::ButtonName(HomePlayMode::PlayLocal));
    driver.Click(HomeScene::ButtonName(HomePlayMode::PlayComputer));
    EXPECT_EQ(local, 1);
    EXPECT_EQ(computer, 1);

    // Back to "Home" later: a new scene, the same handlers.
    app.scenes().LoadSceneAsync("Home");
    // The load takes effect in this frame; the click after it lands on a new button.
    app.Frame(1.0 / 60);
    driver.Click(HomeScene::ButtonName(HomePlayMode::PlayLocal));
    EXPECT_EQ(local, 2);
    // An empty function takes the handler away: the click no longer counts and the button is
    // disabled again.
    home.SetHandler(HomePlayMode::PlayLocal, {});
    driver.Click(HomeScene::ButtonName(HomePlayMode::PlayLocal));
    EXPECT_EQ(local, 2);
    EXPECT_FALSE(home.PlayButton(HomePlayMode::PlayLocal)->interactable);
}
