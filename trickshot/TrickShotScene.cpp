/*
 * Assembles the table for a trick-shot level: the camera, two players with their trays, the
 * manager and, on request, the screen interface. BuildTrickShotScene creates the players first,
 * hands them to the manager, and then settles where the shots and the level come from. A replay
 * passes its own level and shot source and asks for no view. The registered scene passes neither,
 * so a person shoots and the level is read from the session.
 */
#include "trickshot/TrickShotScene.h"

#include "board/PersonShotSource.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/GameBackAlert.h"
#include "local/LocalUi.h"
#include "local/TableScene.h"
#include "server/PreferenceManager.h"
#include "shell/MessageManager.h"
#include "trickshot/CarromPlayer.h"
#include "trickshot/PlayManager.h"
#include "trickshot/WinLosePopUp.h"

namespace CarromTrickShot {

namespace Ui = CarromLocal::Ui;

namespace {

constexpr int kCanvasOrder = 10;
constexpr float kTimeBarWidth = 900;

// Seat 0 is the one who shoots. Seat 1 is still a complete player with trays, because the manager
// is given two players even though one plays alone.
CarromPlayer& BuildPlayer(engine::Application& app, int seat) {
    engine::GameObject& o = app.world().CreateObject(seat == 0 ? "CarromPlayerSelf" : "EmptySeat");
    CarromPlayer& player = o.AddComponent<CarromPlayer>();
    Carrom::BuildPlayerTrays(app, player, seat);
    return player;
}

// Needs out.manager to be set already, as the header, the back button and the leave alert are all
// tied to it. It fills in the back button and the result pop-up of `out`.
void BuildView(engine::Application& app, TrickShotSceneObjects& out) {
    engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "TrickShotCanvas", kCanvasOrder);
    engine::GameObject& root = canvas.gameObject();
    PlayManager* manager = out.manager;
    TrickShotHeader& h = manager->header;

    engine::RectTransform& top = engine::UiFactory::CreateElement(root, "Header");
    top.Place({0.5f, 0}, {0, 0}, {1080, 330});
    top.pivot = {0.5f, 0};
    h.levelText = &Ui::Label(top.gameObject(), "LevelText", "", {0.5f, 0}, {0, 40}, {600, 80}, 60, Ui::kGold);
    h.levelText->bold = true;
    h.timerText = &Ui::Label(top.gameObject(), "TimerText", "", {0.5f, 0}, {0, 120}, {400, 80}, 58);
    engine::Image* stars[3];
    // The stars stand 90 apart around the middle, at x -90, 0 and 90. The manager's header gets
    // the same pointers so that it can change them during play.
    for (int i = 0; i < 3; ++i) {
        stars[i] = &Ui::Icon(app, top.gameObject(), "Star" + std::to_string(i + 1), "Icons/Star", {0.5f, 0},
                             {-90.f + 90.f * i, 200}, {80, 80});
        h.stars[i] = stars[i];
    }
    engine::RectTransform& coins = engine::UiFactory::CreateElement(top.gameObject(), "Coins");
    coins.Place({1, 0}, {-150, 130}, {240, 80});
    Ui::Icon(app, coins.gameObject(), "Coin", "Icons/Coin", {0, 0.5f}, {40, 0}, {70, 70}, Ui::kGold);
    h.coins = &coins.gameObject();
    h.coinText = &Ui::Label(coins.gameObject(), "CoinText", "", {0, 0.5f}, {150, 0}, {150, 70}, 48);

    engine::Image& bar = engine::UiFactory::CreateImage(top.gameObject(), "TimeBar", nullptr,
                                                        engine::Color::Rgb(0x2a, 0x1c, 0x12));
    Ui::Place(bar.gameObject(), {0.5f, 0}, {0, 290}, {kTimeBarWidth, 26});
    engine::Image& fill = engine::UiFactory::CreateImage(bar.gameObject(), "Fill", nullptr, Ui::kSelected);
    engine::RectTransform& fillRect = Ui::Place(fill.gameObject(), {0, 0.5f}, {0, 0}, {kTimeBarWidth, 26});
    // With the pivot on the left edge, a change of width moves the right end and leaves the left
    // one in place. The full width is passed along as the measure for a full bar.
    fillRect.pivot = {0, 0.5f};
    h.timeBarFill = &fillRect;
    h.timeBarWidth = kTimeBarWidth;

    out.backButton = &Ui::IconButton(app, root, "BackButton", "Icons/Back", {0, 0}, {80, 80}, 110);
    // The listener holds a plain pointer, so the manager has to live as long as this button can be
    // pressed.
    out.backButton->onClick.AddListener([manager] { manager->OnBack(); });

    engine::RectTransform& messages = engine::UiFactory::CreateElement(root, "MessageManager");
    messages.Stretch();
    messages.gameObject().AddComponent<Carrom::MessageManager>();
    engine::RectTransform& popups = engine::UiFactory::CreateElement(root, "Popups");
    popups.Stretch();
    manager->gameBackAlert = &CarromLocal::GameBackAlert::Build(
        app, popups.gameObject(), "Do you really want to leave? This attempt will not count.");
    out.winLosePopUp = &WinLosePopUp::Build(app, popups.gameObject());
}

}  // namespace

TrickShotSceneObjects BuildTrickShotScene(engine::Application& app, const Carrom::TrickShot* level,
                                          std::unique_ptr<Carrom::ShotSource> shots, bool withView) {
    TrickShotSceneObjects out;
    CarromLocal::BuildTableCamera(app);
    out.player = &BuildPlayer(app, 0);
    CarromPlayer& emptySeat = BuildPlayer(app, 1);

    engine::GameObject& managerObject = app.world().CreateObject("PlayManager");
    out.manager = &managerObject.AddComponent<PlayManager>();
    out.manager->CarromPlayer1 = out.player;
    out.manager->CarromPlayer2 = &emptySeat;
    // A source given by the caller is moved into the player, which owns it from here on. Without
    // one, the player gets a source for a person at the device.
    if (shots) {
        out.player->shotSource = std::move(shots);
    } else {
        auto person = std::make_unique<Carrom::PersonShotSource>();
        // The design is read from the preferences when the source asks for it, not copied now, so
        // a later change of striker is picked up. Without preferences the callback stays as the
        // source made it.
        if (auto* prefs = app.Find<Carrom::PreferenceManager>())
            person->strikerDesign = [prefs] { return prefs->strikerSelectedName(); };
        out.player->shotSource = std::move(person);
    }
    // The seat across never plays; a source that never shoots keeps the core's turn loop whole.
    emptySeat.shotSource = std::make_unique<Carrom::PersonShotSource>();
    if (withView) {
        BuildView(app, out);
    } else {
        // Without a view the manager still gets a result pop-up, a bare component with no
        // interface built around it, so its pointer is set in both cases. The header pointers and
        // the leave alert are not filled in here.
        engine::GameObject& popups = app.world().CreateObject("Popups");
        out.winLosePopUp = &app.world().CreateObject("WinLosePopUp", &popups).AddComponent<WinLosePopUp>();
    }
    out.manager->winLosePopUp = out.winLosePopUp;
    // The level is copied, so the caller's object is needed only during this call. The player is
    // made of fixed values, which keeps a replay independent of the user and striker stored on the
    // device.
    if (level) {
        out.manager->level = *level;
        out.manager->player =
            Carrom::PlayerDetail(1, "You", 1, Carrom::MenType::WHITE, Carrom::PlayerType::USER, 0, "0",
                                 std::nullopt, "World", 4, "Common");
    } else {
        out.manager->readFromSession = true;
    }
    return out;
}

void RegisterTrickShotScene(engine::Application& app) {
    // Decided once at registration and captured by value, so scenes loaded later follow the
    // setting the application had then.
    const bool withView = !app.config().headless;
    app.scenes().Register(
        std::string(Carrom::Constant::SceneName::TrickShot),
        [withView](engine::Application& a) { BuildTrickShotScene(a, nullptr, nullptr, withView); });
}

}  // namespace CarromTrickShot
