#include "local/LocalScene.h"

#include "board/BoardDimensions.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "local/CarromPlayer.h"
#include "local/CarromRules.h"
#include "local/GameBackAlert.h"
#include "local/LocalUi.h"
#include "local/PlayerPanel.h"
#include "local/WinLosePopUp.h"
#include "shell/MessageManager.h"

namespace CarromLocal {

namespace D = Carrom::BoardDimensions;
using Carrom::Constant;

namespace {

// Over the board and every piece; the popups over the panels.
constexpr int kCanvasOrder = 10;

CarromPlayer& BuildPlayer(engine::Application& app, int seat) {
    engine::GameObject& o = app.world().CreateObject(seat == 0 ? "CarromPlayer1" : "CarromPlayer2");
    CarromPlayer& player = o.AddComponent<CarromPlayer>();
    Carrom::BuildPlayerTrays(app, player, seat);
    return player;
}

void BuildView(engine::Application& app, LocalSceneObjects& out) {
    engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "LocalCanvas", kCanvasOrder);
    engine::GameObject& root = canvas.gameObject();
    out.panel1 = &PlayerPanel::Build(app, root, *out.player1, *out.manager, 0);
    out.panel2 = &PlayerPanel::Build(app, root, *out.player2, *out.manager, 1);

    PlayManager* manager = out.manager;
    out.backButton = &Ui::IconButton(app, root, "BackButton", "Icons/Back", {1, 0}, {-80, 330}, 110);
    out.backButton->onClick.AddListener([manager] { manager->OnBack(); });
    engine::RectTransform& popups = engine::UiFactory::CreateElement(root, "Popups");
    popups.Stretch();
    out.carromRules = &CarromRules::Build(app, popups.gameObject());
    CarromRules* rules = out.carromRules;
    Ui::IconButton(app, root, "RulesButton", "Icons/Info", {0, 0}, {80, 330}, 110)
        .onClick.AddListener([rules] { rules->ShowCarromRules(); });

    // Messages over the board's middle, under the popups.
    engine::RectTransform& messages = engine::UiFactory::CreateElement(root, "MessageManager");
    messages.Stretch();
    out.messageManager = &messages.gameObject().AddComponent<Carrom::MessageManager>();
    out.gameBackAlert = &GameBackAlert::Build(app, popups.gameObject(),
                                              "Do you really want to leave? The game will count as lost.");
    out.winLosePopUp = &WinLosePopUp::Build(app, popups.gameObject());
}

}  // namespace

CarromLocal::LocalGameSettings ComputerGameSettings(Constant::GameStyle style,
                                                    Constant::GameDifficulty player2Level) {
    CarromLocal::LocalGameSettings s;
    s.gameType = std::string(Constant::GameType::COMPUTER);
    s.style = style;
    s.difficulty = player2Level;
    s.player1 = Carrom::PlayerDetail(1, "You", 1, Carrom::MenType::WHITE, Carrom::PlayerType::USER, 0, "0",
                                     std::nullopt, "World", 4, "Common");
    s.player2 = Carrom::PlayerDetail(2, "Computer", 2, Carrom::MenType::BLACK, Carrom::PlayerType::BOT, 0,
                                     "0", std::nullopt, "World", 4, "Common");
    return s;
}

LocalSceneObjects BuildLocalScene(engine::Application& app, const CarromLocal::LocalGameSettings* settings,
                                  bool withView) {
    LocalSceneObjects out;
    if (!app.config().headless) {
        engine::GameObject& cameraObject = app.world().CreateObject("Main Camera");
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.orthographicSize = D::kCameraOrthographicSize;
        camera.backgroundColor = Ui::kFelt;
    }
    out.player1 = &BuildPlayer(app, 0);
    out.player2 = &BuildPlayer(app, 1);

    engine::GameObject& managerObject = app.world().CreateObject("PlayManager");
    out.manager = &managerObject.AddComponent<PlayManager>();
    out.manager->CarromPlayer1 = out.player1;
    out.manager->CarromPlayer2 = out.player2;
    if (withView) {
        BuildView(app, out);
    } else {
        // The state alone: the judge's outcome and the leave choice without anything drawn.
        engine::GameObject& popups = app.world().CreateObject("Popups");
        out.gameBackAlert = &app.world().CreateObject("GameBackAlert", &popups).AddComponent<GameBackAlert>();
        out.winLosePopUp = &app.world().CreateObject("WinLosePopUp", &popups).AddComponent<WinLosePopUp>();
    }
    out.manager->gameBackAlert = out.gameBackAlert;
    out.manager->winLosePopUp = out.winLosePopUp;
    if (settings)
        out.manager->settings = *settings;
    else
        out.manager->readSettingsFromPreferences = true;
    return out;
}

void RegisterLocalScene(engine::Application& app) {
    RegisterLocalScene(app, !app.config().headless);
}

void RegisterLocalScene(engine::Application& app, bool withView) {
    app.scenes().Register(std::string(Constant::SceneName::Local),
                          [withView](engine::Application& a) { BuildLocalScene(a, nullptr, withView); });
}

}  // namespace CarromLocal
