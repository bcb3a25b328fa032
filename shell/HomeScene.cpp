/*
 * Builds the home page on each load of the "Home" scene and connects its play buttons to handlers
 * kept in a service that outlives the scene. A click goes through Run, which looks the handler up
 * at that moment, so the order in which modes register and scenes load does not matter. Handlers
 * and button ids share one index per mode: SetHandler changes the first and refreshes the live
 * buttons, Bind fills the second whenever a button is made. Build stacks the backdrop, board and
 * shade, has the controller make its screens, fills the HOME page, and lets the panels plug in
 * before launch.
 */
#include "shell/HomeScene.h"

#include <memory>

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "shell/Home.h"
#include "shell/HomeController.h"

namespace Carrom {
namespace {

using engine::Color;
using engine::Vec2;

// The home page's own buttons; the other modes' buttons are the friends screen's.
constexpr HomePlayMode kModes[] = {HomePlayMode::PlayLocal, HomePlayMode::PlayComputer,
                                   HomePlayMode::PlayOnline, HomePlayMode::TrickShots};
// Refresh walks this list, so it also needs the modes whose buttons another screen binds. A mode
// left out would keep the interactable state that Bind gave it, even after its handler changed.
constexpr HomePlayMode kAllModes[] = {HomePlayMode::PlayLocal,      HomePlayMode::PlayComputer,
                                      HomePlayMode::PlayOnline,     HomePlayMode::TrickShots,
                                      HomePlayMode::PlayWithFriend, HomePlayMode::JoinRoomByCode};

// The title screen's palette: a deep felt behind warm wood and cream letters.
constexpr Color kBackdropTop = Color::Rgb(0x1f, 0x3a, 0x34);
constexpr Color kBackdropBottom = Color::Rgb(0x0c, 0x17, 0x15);
constexpr Color kCream = Color::Rgb(0xf7, 0xe6, 0xc4);
constexpr Color kGold = Color::Rgb(0xe8, 0xb8, 0x5a);

// Has no default case, so a compiler that warns about unhandled enum values points here when a
// mode is added. A value outside the enum gives an empty name.
std::string_view IconFor(HomePlayMode mode) {
    switch (mode) {
        case HomePlayMode::PlayLocal:
            return "Icons/Friends";
        case HomePlayMode::PlayComputer:
            return "Icons/Play";
        case HomePlayMode::PlayOnline:
            return "Icons/Leaderboard";
        case HomePlayMode::TrickShots:
            return "Icons/Star";
        case HomePlayMode::PlayWithFriend:
            return "Icons/Friends";
        case HomePlayMode::JoinRoomByCode:
            return "Icons/Lock";
    }
    return {};
}

// A tall two-colour gradient; one pixel wide is enough, the canvas stretches it.
std::shared_ptr<const engine::Picture> Gradient(Color top, Color bottom) {
    constexpr int kHeight = 256;
    std::vector<uint8_t> px;
    px.reserve(kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        // Dividing by 255 rather than 256 makes the last row exactly `bottom`: row 0 has t = 0 and
        // row 255 has t = 1. Adding 0.5 below rounds to the nearest byte, so the shade's alpha of
        // 0.25 becomes 63.75, then 64.
        const float t = static_cast<float>(y) / (kHeight - 1);
        for (float c : {engine::Lerp(top.r, bottom.r, t), engine::Lerp(top.g, bottom.g, t),
                        engine::Lerp(top.b, bottom.b, t), engine::Lerp(top.a, bottom.a, t)})
            px.push_back(static_cast<uint8_t>(c * 255 + 0.5f));
    }
    return engine::Picture::FromPixels("HomeBackdrop", 1, kHeight, std::move(px));
}

// Null when there is no Resources service or no picture to be had. The callers in Build cope with
// it: the board is switched off, buttons get a flat colour and an icon is left out.
std::shared_ptr<const engine::Picture> Load(engine::Application& app, std::string_view name) {
    auto* resources = app.Find<engine::Resources>();
    return resources ? resources->LoadPicture(name) : nullptr;
}

}  // namespace

HomeScene& HomeScene::Install(engine::Application& app) {
    HomeScene& home = app.services().Register<HomeScene>(std::make_shared<HomeScene>(app));
    // The builder keeps a reference to the service, so the service must live as long as the scene
    // can be loaded.
    app.scenes().Register(std::string(Constant::SceneName::Home),
                          [&home](engine::Application&) { home.Build(); });
    return home;
}

std::string_view HomeScene::ButtonName(HomePlayMode mode) {
    switch (mode) {
        case HomePlayMode::PlayLocal:
            return "PlayLocal";
        case HomePlayMode::PlayComputer:
            return "PlayComputer";
        case HomePlayMode::PlayOnline:
            return "PlayOnline";
        case HomePlayMode::TrickShots:
            return "TrickShots";
        case HomePlayMode::PlayWithFriend:
            return "PlayWithFriend";
        case HomePlayMode::JoinRoomByCode:
            return "JoinRoomByCode";
    }
    return {};
}

std::string_view HomeScene::Label(HomePlayMode mode) {
    switch (mode) {
        case HomePlayMode::PlayLocal:
            return "Play Local";
        case HomePlayMode::PlayComputer:
            return "Play Computer";
        case HomePlayMode::PlayOnline:
            return "Play Online";
        case HomePlayMode::TrickShots:
            return "Trick Shots";
        case HomePlayMode::PlayWithFriend:
            return "Play With Friend";
        case HomePlayMode::JoinRoomByCode:
            return "Join By Code";
    }
    return {};
}

void HomeScene::SetHandler(HomePlayMode mode, std::function<void()> handler) {
    // Stored before the refresh, because Refresh reads the array to decide which buttons are
    // enabled. With no scene loaded this is all that happens, and Bind picks the handler up later.
    handlers_[Index(mode)] = std::move(handler);
    Refresh();
}

engine::Button* HomeScene::PlayButton(HomePlayMode mode) const {
    // Looked up by id instead of a kept pointer: the ids of a scene that has gone stay in the
    // array until the next Bind, and a pointer would dangle by then.
    engine::GameObject* o = app_.world().ById(buttonIds_[Index(mode)]);
    return o && !o->IsDestroyed() ? o->GetComponent<engine::Button>() : nullptr;
}

void HomeScene::Bind(HomePlayMode mode, engine::Button& button) {
    // Captures the mode and not its handler, so one set after this still runs. Each Bind adds a
    // listener; binding a button twice would run its handler twice per click.
    button.onClick.AddListener([this, mode] { Run(mode); });
    // One slot per mode: the button bound last is the one that PlayButton returns and Refresh
    // updates.
    buttonIds_[Index(mode)] = button.gameObject().id();
    button.interactable = HasHandler(mode);
}

bool HomeScene::Run(HomePlayMode mode) {
    // Copied: a handler may replace itself.
    auto handler = handlers_[Index(mode)];
    // Calling an empty std::function throws, so a mode without a handler is reported to the caller
    // instead.
    if (!handler) return false;
    handler();
    return true;
}

void HomeScene::Refresh() {
    for (HomePlayMode mode : kAllModes)
        if (engine::Button* b = PlayButton(mode)) b->interactable = HasHandler(mode);
}

void HomeScene::Build() {
    // Counted first, so the sceneBuilt callbacks and OnLaunchApp already see this load included in
    // homeLoads().
    ++homeLoads_;
    using engine::UiFactory;
    engine::Canvas& canvas = UiFactory::CreateCanvas(app_, "HomeCanvas");
    engine::GameObject& root = canvas.gameObject();

    engine::Image& backdrop =
        UiFactory::CreateImage(root, "Backdrop", Gradient(kBackdropTop, kBackdropBottom));
    backdrop.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    backdrop.raycastTarget = false;

    // The board sits behind the menu, large and turned a little, so the screen reads as the table.
    engine::Image& board = UiFactory::CreateImage(root, "Board", Load(app_, "Board/Board"));
    board.preserveAspect = true;
    board.raycastTarget = false;
    board.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, -20}, {980, 980});
    board.gameObject().transform().localRotation = 8;
    // An image without a picture would draw as a flat 980 by 980 square over the backdrop.
    if (!board.picture) board.SetEnabled(false);

    // Darkens the board towards the bottom, where the buttons must stand out from it.
    engine::Image& shade = UiFactory::CreateImage(root, "Shade", Gradient({0, 0, 0, 0.25f}, {0, 0, 0, 0.8f}));
    shade.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    shade.raycastTarget = false;

    // The header, the footer's tabs, settings and the popups; the page below is the HOME tab.
    HomeController& controller = HomeController::Build(app_, root);
    // The title, tagline and menu are children of this page, so they show and hide with the HOME
    // tab. The controller therefore has to be built before them.
    engine::GameObject& page = controller.home->content();

    engine::Text& title = UiFactory::CreateText(page, "Title", "CARROM", 190, kCream);
    title.bold = true;
    title.wrap = false;
    title.shadowColor = Color::Black().WithAlpha(0.7f);
    title.shadowOffset = {0, 10};
    title.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 190}, {1080, 240});
    // With the pivot on the top edge, 190 is the distance from the page's top to the title's top.
    // Its box then ends at 190 + 240 = 430, just past the tagline's start at 420.
    title.gameObject().GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};

    engine::Text& tagline =
        UiFactory::CreateText(page, "Tagline", "STRIKE  \xC2\xB7  POCKET  \xC2\xB7  WIN", 46, kGold);
    tagline.bold = true;
    tagline.wrap = false;
    tagline.shadowColor = Color::Black().WithAlpha(0.6f);
    tagline.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 420}, {1080, 70});
    tagline.gameObject().GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};

    // Above the footer's tabs.
    engine::RectTransform& menu = UiFactory::CreateElement(page, "Menu");
    // Room for four buttons of 140 with three gaps of 30, 650 in all. The loop below puts their
    // tops at 0, 170, 340 and 510, so the last one ends at 650. Another entry in kModes needs a
    // taller menu.
    menu.Place({0.5f, 1}, {0, -236}, {780, 4 * 140 + 3 * 30});

    auto buttonPicture = Load(app_, "UI/Button");
    float y = 0;
    for (HomePlayMode mode : kModes) {
        engine::Button& button = UiFactory::CreateButton(menu.gameObject(), std::string(ButtonName(mode)),
                                                         buttonPicture, std::string(Label(mode)), 62);
        if (!buttonPicture)
            button.gameObject().GetComponent<engine::Image>()->color = Color::Rgb(0x3f, 0xa3, 0x3c);
        auto* rt = button.gameObject().GetComponent<engine::RectTransform>();
        // Anchors and pivot at the menu's top centre make `y` the offset of the button's top edge,
        // growing downwards.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0};
        rt->anchoredPosition = {0, y};
        rt->sizeDelta = {780, 140};
        y += 140 + 30;
        // Dimmed but readable while the mode is not there yet.
        button.colors.disabled = {0.72f, 0.72f, 0.72f, 1};

        engine::Text& label = *button.gameObject().Find("Label")->GetComponent<engine::Text>();
        label.bold = true;
        label.wrap = false;
        label.shadowColor = Color::Black().WithAlpha(0.45f);
        label.shadowOffset = {0, 4};
        label.gameObject().GetComponent<engine::RectTransform>()->Stretch(80, 0, 0, 10);

        if (auto icon = Load(app_, IconFor(mode))) {
            engine::Image& i = UiFactory::CreateImage(button.gameObject(), "Icon", icon);
            i.preserveAspect = true;
            // Clicks on the icon must reach the button under it.
            i.raycastTarget = false;
            i.gameObject().GetComponent<engine::RectTransform>()->Place({0, 0.5f}, {40, -5}, {92, 92});
        }

        Bind(mode, button);
    }
    Refresh();
    // Runs before OnLaunchApp, which may open a screen at once and needs the panels in place. A
    // callback must not add to or remove from sceneBuilt, as that would invalidate this loop.
    for (const auto& built : sceneBuilt) built(root);
    controller.OnLaunchApp();
}

}  // namespace Carrom
