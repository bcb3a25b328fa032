/*
 * Assembles the scene for offline games by handing the shared table builder its player and manager
 * types plus two hooks that add or collect the canvas parts. The builder's results are gathered
 * into one struct of non-owning pointers for the caller. Registration wraps the same function for
 * the scene manager, passing null settings so that each game takes them from the preferences.
 */
#include "local/LocalScene.h"

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "local/CarromPlayer.h"
#include "local/CarromRules.h"
#include "local/LocalUi.h"
#include "local/TableScene.h"

namespace CarromLocal {

using Carrom::Constant;

CarromLocal::LocalGameSettings ComputerGameSettings(Constant::GameStyle style,
                                                    Constant::GameDifficulty player2Level) {
    // Country and striker are fixed here, so the result does not depend on stored preferences.
    // Player 1 is a USER: setting `player1Difficulty` alone does not make the program play that
    // seat, its `playerType` must become BOT as well.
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
    TableSceneParts<PlayManager> parts{"LocalCanvas",
                                       "Do you really want to leave? The game will count as lost."};
    // The rules open in the popup layer; their button sits across from the back button.
    parts.inPopupLayer = [&app, &out](TableCanvas& canvas, PlayManager&) {
        // The hooks hold `out` by reference and so may run only while this function is active. The
        // click listener outlives it, which is why it captures the `rules` pointer by value.
        CarromRules* rules = out.carromRules = &CarromRules::Build(app, *canvas.popups);
        Ui::IconButton(app, *canvas.root, "RulesButton", "Icons/Info", {0, 0}, {80, 330}, 110)
            .onClick.AddListener([rules] { rules->ShowCarromRules(); });
    };
    parts.overPopups = [&out](TableCanvas& canvas, PlayManager&) {
        out.panel1 = canvas.panel1;
        out.panel2 = canvas.panel2;
        out.backButton = canvas.backButton;
        out.messageManager = canvas.messageManager;
    };
    auto table = BuildTableScene<CarromPlayer, PlayManager>(app, withView, parts);
    out.player1 = &table.player1;
    out.player2 = &table.player2;
    out.manager = &table.manager;
    out.gameBackAlert = out.manager->gameBackAlert;
    out.winLosePopUp = out.manager->winLosePopUp;
    // The choice must be made before the manager's Start runs, because Start begins the first game
    // and consults `settings` and this flag at once.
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
