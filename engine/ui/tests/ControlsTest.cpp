// Controls driven by the scripted pointer and keyboard through the EventSystem, as a player would.
#include <gtest/gtest.h>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/tests/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// The button is placed from the parent's top-left corner in design pixels. The listener keeps a
// reference to `clicks`, so the counter must still exist whenever the button can be clicked.
Button& MakeButton(GameObject& parent, const char* name, Vec2 position, Vec2 size, int& clicks) {
    Button& b = UiFactory::CreateButton(parent, name, nullptr, name, 40);
    b.gameObject().GetComponent<RectTransform>()->Place({0, 0}, position, size);
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
}

}  // namespace

TEST(ButtonClicks, TopmostInteractableGetsTheClickOnReleaseOverIt) {
    UiTestScene scene;
    int lower = 0, upper = 0, other = 0;
    Button& below = MakeButton(scene.root(), "Below", {100, 100}, {400, 200}, lower);
    Button& above = MakeButton(scene.root(), "Above", {200, 150}, {400, 200}, upper);  // made later: on top
    MakeButton(scene.root(), "Other", {100, 1000}, {400, 200}, other);

    // The buttons overlap from (200, 150) to (500, 300), and Above's centre (400, 250) lies inside
    // that area. Both could claim this click, so only their order decides it.
    scene.driver->Click(above.gameObject());
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0) << "the raised button shields the one under it";

    // A part of the lower button that nothing covers still works.
    scene.driver->input().Tap(scene.canvas->Scale().ToScreen(Vec2{120, 120}));
    // Scripted input is queued and takes effect as frames run, so the counters are read only after
    // the queue has drained. The limit keeps a stuck queue from hanging the test.
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 10);
    EXPECT_EQ(lower, 1);

    // Pressed on one, released on another: nobody is clicked.
    const Vec2 a = UiTestDriver::CenterOf(above.gameObject());
    const Vec2 o = UiTestDriver::CenterOf(*scene.app.world().Find("Other"));
    // Each Wait puts the next event into a later frame, so the release is handled after the
    // pointer has already moved from the pressed button to the other one.
    scene.driver->input().Press(a).Wait().Move(o).Wait().Release(o).Wait();
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 10);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(other, 0);

    // A disabled button takes no click and still shields the one under it.
    above.interactable = false;
    scene.driver->Click(above.gameObject());
    EXPECT_EQ(upper, 1);
    // Both counts stay as they were: had the click fallen through, Below, which also covers this
    // point, would now be at 2.
    EXPECT_EQ(lower, 1);
    above.interactable = true;

    // A tap whose press and release arrive in the same frame is a click too.
    scene.driver->input().Press(a).Release(a).Wait();
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 10);
    EXPECT_EQ(upper, 2);

    // Hidden buttons are not there for the pointer; a listener may destroy its own button.
    above.onClick.AddListener([&] { above.gameObject().Destroy(); });
    scene.driver->Click(above.gameObject());
    EXPECT_EQ(upper, 3);
    // From here `above` refers to a destroyed button, so the rest of the test must not use it.
    scene.Frame();
    EXPECT_EQ(scene.app.world().Find("Above"), nullptr);
    below.gameObject().SetActive(false);
    scene.driver->input().Tap(scene.canvas->Scale().ToScreen(Vec2{120, 120}));
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 10);
    EXPECT_EQ(lower, 1);
}

TEST(ToggleClicks, FlipShowTheCheckMarkAndStayExclusiveInAGroup) {
    UiTestScene scene;
    auto& groupObject = UiFactory::CreateElement(scene.root(), "Tabs");
    groupObject.Stretch();
    ToggleGroup& group = groupObject.gameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    // The vector gets its full size up front, and each listener captures the vector by reference
    // but `i` by value, because the loop variable is gone when the clicks arrive.
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Image& bg = UiFactory::CreateImage(groupObject.gameObject(), "Tab" + std::to_string(i));
        bg.gameObject().GetComponent<RectTransform>()->Place({0, 0}, {i * 300.f, 0}, {280, 150});
        Toggle& t = bg.gameObject().AddComponent<Toggle>();
        t.graphic = &UiFactory::CreateImage(bg.gameObject(), "Check");
        t.onValueChanged.AddListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
        toggles.push_back(&t);
    }
    scene.Frame();
    EXPECT_FALSE(toggles[0]->graphic->enabled()) << "off hides the check mark";

    // Alone, a toggle flips on each click.
    scene.driver->Click(toggles[0]->gameObject());
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[0]->graphic->enabled());
    scene.driver->Click(toggles[0]->gameObject());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(changes[0], 2);

    // The toggles join the group only after the solo checks, and all three are off at this moment,
    // since Tab0 was flipped twice. The group therefore starts with none on.
    for (Toggle* t : toggles) t->SetGroup(&group);
    scene.driver->Click(toggles[1]->gameObject());
    scene.driver->Click(toggles[2]->gameObject());
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group.ActiveToggle(), toggles[2]);
    scene.driver->Click(toggles[2]->gameObject());
    EXPECT_TRUE(toggles[2]->isOn()) << "a group that may not be empty keeps its last toggle on";
    // Tab1 changed twice: on by its own click, then off when Tab2 was chosen. Tab2 changed once,
    // because the refused second click raises no event.
    EXPECT_EQ(changes[1], 2);
    EXPECT_EQ(changes[2], 1);
    scene.Frame();
    EXPECT_FALSE(toggles[1]->graphic->enabled());
}

TEST(InputFieldTyping, FocusFilterLimitBackspaceAndEndEdit) {
    UiTestScene scene;
    Image& box = UiFactory::CreateImage(scene.root(), "NameField");
    box.gameObject().GetComponent<RectTransform>()->Place({0, 0}, {100, 100}, {800, 120});
    InputField& field = box.gameObject().AddComponent<InputField>();
    field.textComponent = &UiFactory::CreateText(box.gameObject(), "Text", "", 40);
    field.placeholder = &UiFactory::CreateText(box.gameObject(), "Placeholder", "Enter name", 40);
    field.characterLimit = 6;
    std::vector<std::string> changed, ended;
    field.onValueChanged.AddListener([&](const std::string& s) { changed.push_back(s); });
    field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    Input& input = scene.app.Get<Input>();

    scene.driver->Type("ignored");
    EXPECT_EQ(field.text(), "") << "no focus, no typing";
    scene.driver->Click(box.gameObject());
    EXPECT_TRUE(field.isFocused());
    EXPECT_TRUE(input.textInputWanted());
    // The text is still empty here, so it is the focus that hides the placeholder, not typed text.
    EXPECT_FALSE(field.placeholder->enabled());

    // A control byte, a broken byte, a surrogate, an overlong slash and a code point past U+10FFFF are
    // all dropped.
    scene.driver->Type("h\x01\xc3\xa9l\xed\xa0\x80l\xc0\xafo\xf4\x90\x80\x80\xff wor");
    // What survives is h, é, l, l, o and the space: six characters in seven bytes. The field is
    // then full, so the trailing "wor" is refused.
    EXPECT_EQ(field.text(), "h\xc3\xa9llo ") << "six characters, the accent counting as one";
    scene.driver->input().KeyDown(Key::Backspace).Wait();
    scene.driver->input().KeyDown(Key::Backspace).Wait();
    scene.driver->input().KeyDown(Key::Backspace).Wait();
    scene.driver->input().KeyDown(Key::Backspace).Wait();
    scene.driver->input().KeyDown(Key::Backspace).Wait();
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 20);
    // Five presses take away the space, o, l, l and é in that order. Removing single bytes would
    // have left half of é behind.
    EXPECT_EQ(field.text(), "h") << "backspace removes the two-byte character whole";
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), "h");

    scene.driver->input().Text("i").KeyDown(Key::Return).Wait();
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 20);
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(input.textInputWanted());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "hi");

    // A click elsewhere ends the edit as well.
    field.contentType = InputField::ContentType::IntegerNumber;
    // Clears the "hi" left from the first edit without raising onValueChanged; otherwise the
    // digits would be added to it.
    field.SetTextWithoutNotify("");
    scene.driver->Click(box.gameObject());
    scene.driver->Type("-12a-3");
    // The first minus is accepted as a sign, the letter is dropped, and the second minus is
    // dropped because it is not at the start. The limit of six still holds but is not reached.
    EXPECT_EQ(field.text(), "-123");
    // The tap is in window pixels: (500, 900) is (1000, 1800) in design pixels, well below the
    // field, which ends at y 220.
    scene.driver->input().Tap({500, 900});
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 20);
    EXPECT_FALSE(field.isFocused());
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1], "-123");
    scene.Frame();
    EXPECT_EQ(field.textComponent->text, "-123") << "no caret without focus";
}

TEST(ScrollList, DragsWheelsClampsAndClipsItsItems) {
    UiTestScene scene;  // window pixels are half design pixels
    Image& viewportImage = UiFactory::CreateImage(scene.root(), "Viewport", nullptr, Color::Black());
    RectTransform& viewport = *viewportImage.gameObject().GetComponent<RectTransform>();
    viewport.Place({0, 0}, {0, 200}, {1080, 600});
    viewport.gameObject().AddComponent<RectMask>();
    ScrollRect& scroll = viewport.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = UiFactory::CreateElement(viewport.gameObject(), "Content");
    scroll.content = &content;
    VerticalLayout& layout = content.gameObject().AddComponent<VerticalLayout>();
    // The height starts at 0 because the layout sets it: ten rows of 200 give 2000. With a
    // viewport 600 high, that leaves 1400 to scroll.
    content.sizeDelta = {1080, 0};
    std::vector<int> clicks(10, 0);
    for (int i = 0; i < 10; ++i) {
        Button& item =
            UiFactory::CreateButton(content.gameObject(), "Item" + std::to_string(i), nullptr, "Row", 40);
        item.gameObject().GetComponent<RectTransform>()->sizeDelta = {0, 200};
        item.onClick.AddListener([&clicks, i] { ++clicks[static_cast<size_t>(i)]; });
    }
    layout.Rebuild();
    EXPECT_FLOAT_EQ(content.sizeDelta.y, 2000);
    EXPECT_EQ(scroll.MaxOffset(), (Vec2{0, 1400}));

    // Everything is clipped to the viewport, in window pixels.
    const DrawList& list = scene.Frame();
    const DrawCommand* last = list.FindSource("Item9");
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->clip.has_value());
    // This is the viewport's design rectangle (0, 200, 1080, 600) halved.
    EXPECT_EQ(*last->clip, (Rect{0, 100, 540, 300}));
    EXPECT_FALSE(list.FindSource("Viewport")->clip.has_value()) << "the mask clips below itself only";

    // Item 4 lies below the viewport: a tap there reaches nothing.
    const Vec2 hiddenItem = UiTestDriver::CenterOf(*scene.app.world().Find("Item4"));
    // Item4's centre is at design y 200 + 800 + 100 = 1100, which is window y 550. The viewport
    // ends at window y 400, so the tap lands inside the item but outside the clip.
    EXPECT_GT(hiddenItem.y, 400);
    scene.driver->input().Tap(hiddenItem);
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 10);
    EXPECT_EQ(clicks[4], 0);

    // Drag the list up by 300 window pixels (600 design pixels): a drag, not a click.
    scene.driver->Drag(*scene.app.world().Find("Item1"), {0, -300});
    // From Item1's centre at window y 250 the pointer ends at -50, above the window, and the list
    // still follows it the whole way.
    EXPECT_NEAR(scroll.scrollOffset().y, 600, 1e-3);
    EXPECT_EQ(clicks[1], 0);
    // After scrolling by 600, Item4's centre has moved from design y 1100 to 500, which is within
    // the viewport's 200 to 800.
    scene.driver->Click(*scene.app.world().Find("Item4"));
    EXPECT_EQ(clicks[4], 1) << "scrolled into view, clickable";

    // The wheel scrolls the list under the pointer; both ends clamp.
    scene.driver->input().Move(UiTestDriver::CenterOf(viewport.gameObject())).Scroll({0, -100}).Wait();
    scene.app.RunUntil([&] { return scene.driver->input().Idle(); }, 10);
    EXPECT_FLOAT_EQ(scroll.scrollOffset().y, 1400);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 1);
    scroll.SetNormalizedPosition({0, -3});
    // Normalized 0 is the top and 1 the bottom, so -3 is cut to 0.
    EXPECT_FLOAT_EQ(scroll.scrollOffset().y, 0);
    EXPECT_EQ(content.rect().y, viewport.rect().y);
}
