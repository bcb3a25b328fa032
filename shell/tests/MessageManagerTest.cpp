// The match message popup on a real interface canvas: texts, colours, replacement and its lifetime.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "shell/MessageDisplay.h"
#include "shell/MessageManager.h"

using namespace Carrom;

namespace {

// Each test gets its own application and manager. `app` must stay declared before `messages`,
// whose initialiser builds the canvas in it.
struct MessageRig : ::testing::Test {
    engine::Application app;
    MessageManager& messages = MakeManager(app);

    // Static because it runs while the fixture's members are still being initialised, so it may
    // use nothing but the application passed in.
    static MessageManager& MakeManager(engine::Application& app) {
        engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "Canvas");
        engine::RectTransform& layer = engine::UiFactory::CreateElement(canvas.gameObject(), "Messages");
        layer.Stretch();
        return layer.gameObject().AddComponent<MessageManager>();
    }

    // Builds the draw list without running a frame, so a test can see what a call changed within
    // the same frame.
    engine::DrawList Draw() {
        engine::DrawList list;
        engine::RenderSystem::Build(app, list);
        return list;
    }
    // Counts inactive displays too, so a message that was only hidden would still be found.
    size_t MessagesInWorld() const {
        std::vector<MessageDisplay*> all;
        messages.gameObject().GetComponentsInChildren(all, /*includeInactive=*/true);
        return all.size();
    }
    // Rounds to the nearest frame at 60 a second: 0.2 gives 12 frames.
    void Wait(double seconds) { app.RunFrames(int(seconds * 60 + 0.5)); }
};

}  // namespace

// The `value` column pins the numbers of the ids. The texts are not derived from the id names:
// QUEEN_NOT_COVERED shows "QUEEN NOT POCKED", and INVALID_SEQUENCE keeps its underscore.
TEST_F(MessageRig, EveryIdShowsItsTextOnItsColour) {
    struct Case {
        MessagePopUpId id;
        int value;
        const char* text;
        bool gameStart;
    } cases[] = {
        {MessagePopUpId::GAME_START, 0, "GAME STARTING...", true},
        {MessagePopUpId::QUEEN_POCKED, 1, "QUEEN POCKED", false},
        {MessagePopUpId::QUEEN_COVERED, 2, "QUEEN COVERED", false},
        {MessagePopUpId::QUEEN_NOT_COVERED, 3, "QUEEN NOT POCKED", false},
        {MessagePopUpId::AWESOME, 4, "AWESOME", false},
        {MessagePopUpId::EXCELLENT, 5, "EXCELLENT", false},
        {MessagePopUpId::MARVELLOUS, 6, "MARVELLOUS", false},
        {MessagePopUpId::FOUL_STRICKER_POCKED, 7, "FOUL", false},
        {MessagePopUpId::FOUL_WORNG_MEN, 8, "FOUL WRONG MEN", false},
        {MessagePopUpId::FOUL_QUEEN_POCKED, 9, "FOUL QUEEN POCKED", false},
        {MessagePopUpId::FOUL_TOUCH_WITH_MEN, 10, "FOUL TOUCH WITH MEN", false},
        {MessagePopUpId::WINNER, 11, "WINNER", false},
        {MessagePopUpId::LOSE, 12, "LOSE", false},
        {MessagePopUpId::GAME_CONTINUE, 13, "GAME CONTINUE...", true},
        {MessagePopUpId::INVALID_SEQUENCE, 14, "INVALID_SEQUENCE", false},
    };
    // A new id without a row here stops the build.
    static_assert(std::size(cases) == kMessagePopUpIdCount);
    // If both colours were the same, the check of the band could not tell which one was used.
    ASSERT_NE(messages.gameStartColor, messages.foulColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToMessagePopUpId(c.value), c.id);
        // Each call replaces the message of the row before, so the loop needs no dismissal.
        messages.Show(c.id, true);
        // Waits until the message has scaled in, since it starts from scale 0, but not so long
        // that it dismisses itself.
        Wait(MessageDisplay::kScaleInSeconds + 0.1);
        const engine::DrawList list = Draw();
        const engine::DrawCommand* text = list.FindText(c.text);
        const engine::DrawCommand* band = list.FindSource(MessageDisplay::kTemplateName);
        ASSERT_TRUE(text && band) << "the message reaches the screen";
        const engine::Color expected = c.gameStart ? messages.gameStartColor : messages.foulColor;
        EXPECT_EQ(band->color, expected);
        // A lower index means drawn earlier, and so underneath.
        EXPECT_LT(list.IndexOf(band), list.IndexOf(text)) << "the text is drawn over its band";
    }
    // The ids run from 0 to 14; these are the values just outside both ends.
    EXPECT_EQ(ToMessagePopUpId(15), std::nullopt);
    EXPECT_EQ(ToMessagePopUpId(-1), std::nullopt);
}

TEST_F(MessageRig, ShowReplacesTheMessageOnScreenAtOnce) {
    messages.Show(MessagePopUpId::GAME_START, false);
    Wait(0.5);
    messages.Show(MessagePopUpId::FOUL_WORNG_MEN, true);
    // Within the same frame the old message is no longer drawn, and the new one scales in from nothing.
    engine::DrawList list = Draw();
    EXPECT_EQ(list.FindText("GAME STARTING..."), nullptr);
    ASSERT_NE(messages.current(), nullptr);
    EXPECT_EQ(messages.current()->text(), "FOUL WRONG MEN");
    // No frame has run since Show, so the scale is still at its starting value.
    EXPECT_EQ(messages.current()->transform().localScale.x, 0);

    Wait(0.2);
    messages.Show(MessagePopUpId::AWESOME, true);
    // The replaced displays leave the world only when a frame has run, so the count comes after
    // this.
    app.Frame(1.0 / 60);
    EXPECT_EQ(MessagesInWorld(), 1u) << "replaced messages are removed, not left hidden";
    EXPECT_EQ(messages.current()->text(), "AWESOME");
}

// The waits follow the animation's phases and add up: 0.05 seconds into the hold, then half a hold
// further, then 0.05 seconds past the middle of the fade, and last 0.15 seconds past its end.
TEST_F(MessageRig, AnAutoDismissedMessageRemovesItselfWhenItsAnimationEnds) {
    messages.Show(MessagePopUpId::QUEEN_POCKED, true);
    Wait(MessageDisplay::kScaleInSeconds + 0.05);
    ASSERT_NE(messages.current(), nullptr);
    EXPECT_FLOAT_EQ(messages.current()->transform().localScale.x, 1);
    Wait(MessageDisplay::kHoldSeconds / 2);
    ASSERT_NE(messages.current(), nullptr) << "still holding";
    EXPECT_FLOAT_EQ(messages.current()->alpha(), 1);
    Wait(MessageDisplay::kHoldSeconds / 2 + MessageDisplay::kFadeSeconds / 2);
    ASSERT_NE(messages.current(), nullptr);
    // The limit is well above the halfway value of an even fade, so the check asks only for a fade
    // in progress and not for an exact alpha.
    EXPECT_LT(messages.current()->alpha(), 0.8f) << "fading out";
    Wait(MessageDisplay::kFadeSeconds / 2 + 0.1);
    EXPECT_EQ(messages.current(), nullptr);
    EXPECT_EQ(MessagesInWorld(), 0u);
    EXPECT_EQ(Draw().FindText("QUEEN POCKED"), nullptr);

    // The animation runs on game time: a paused game holds the message.
    messages.Show(MessagePopUpId::LOSE, true);
    // Frames go on running, but game time stands still, so the animation gets no further.
    app.time().timeScale = 0;
    Wait(5);
    EXPECT_NE(messages.current(), nullptr);
}

TEST_F(MessageRig, AMessageThatIsNotAutoDismissedStaysUntilDismissed) {
    messages.Dismissed();  // nothing on screen: harmless
    messages.Show(MessagePopUpId::WINNER, false);
    Wait(10);
    ASSERT_NE(messages.current(), nullptr);
    EXPECT_FALSE(messages.current()->isAutoDismissed());
    EXPECT_FLOAT_EQ(messages.current()->alpha(), 1);
    EXPECT_NE(Draw().FindText("WINNER"), nullptr);

    messages.Dismissed();
    // The manager forgets the message at once, while the object itself is counted as gone only
    // after the next frame.
    EXPECT_EQ(messages.current(), nullptr);
    EXPECT_EQ(Draw().FindText("WINNER"), nullptr) << "gone in the same frame";
    app.Frame(1.0 / 60);
    EXPECT_EQ(MessagesInWorld(), 0u);

    EXPECT_EQ(MessageManager::Of(app), &messages);
    // The object goes away during the frame that follows, so `messages` must not be used after
    // that.
    messages.gameObject().Destroy();
    app.Frame(1.0 / 60);
    EXPECT_EQ(MessageManager::Of(app), nullptr) << "the scene's manager leaves with its scene";
}
