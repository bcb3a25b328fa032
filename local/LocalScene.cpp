#include "local/LocalScene.h"

#include "board/BoardDimensions.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "local/CarromPlayer.h"
#include "local/GameBackAlert.h"
#include "local/WinLosePopUp.h"

namespace CarromLocal {

namespace D = Carrom::BoardDimensions;
using engine::Vec3;
using Carrom::Constant;

namespace {

// Trays sit beyond each slider: player 1's below the board, player 2's above it.
constexpr float kTrayY = D::kSliderY + 0.75f;

CarromPlayer& BuildPlayer(engine::Application& app, int seat) {
    const float side = seat == 0 ? -1.f : 1.f;
    engine::GameObject& o = app.world().CreateObject(seat == 0 ? "CarromPlayer1" : "CarromPlayer2");
    CarromPlayer& player = o.AddComponent<CarromPlayer>();
    engine::GameObject& profile = app.world().CreateObject("PlayerProfile", &o);
    profile.transform().SetPosition(Vec3{-3.2f, side * (kTrayY + 0.8f), 0});
    engine::GameObject& name = app.world().CreateObject("PlayerName", &profile);
    player.playerNameText = &name.AddComponent<engine::TextMesh>();
    player.playerNameText->characterSize = 0.35f;
    player.playerProfile = &profile;
    const Vec3 at{0, side * kTrayY, 0};
    player.bWCollectionPoint = Carrom::BuildMenCollectionPoint(app, o, "BWCollectionPoint", at, false);
    player.freeCollectionPoint = Carrom::BuildMenCollectionPoint(app, o, "FreeCollectionPoint", at, false);
    if (seat == 1) {
        player.bWCollectionPointRevers = Carrom::BuildMenCollectionPoint(app, o, "BWCollectionPointRevers", at, true);
        player.freeCollectionPointRevers = Carrom::BuildMenCollectionPoint(app, o, "FreeCollectionPointRevers", at, true);
    }
    return player;
}

}  // namespace

Carrom::LocalGameSettings ComputerGameSettings(Constant::GameStyle style, Constant::GameDifficulty player2Level) {
    Carrom::LocalGameSettings s;
    s.gameType = std::string(Constant::GameType::COMPUTER);
    s.style = style;
    s.difficulty = player2Level;
    s.player1 = Carrom::PlayerDetail(1, "You", 1, Carrom::MenType::WHITE, Carrom::PlayerType::USER, 0, "0", std::nullopt,
                                     "World", 4, "Common");
    s.player2 = Carrom::PlayerDetail(2, "Computer", 2, Carrom::MenType::BLACK, Carrom::PlayerType::BOT, 0, "0",
                                     std::nullopt, "World", 4, "Common");
    return s;
}

LocalSceneObjects BuildLocalScene(engine::Application& app, const Carrom::LocalGameSettings* settings) {
    LocalSceneObjects out;
    if (!app.config().headless) {
        engine::GameObject& cameraObject = app.world().CreateObject("Main Camera");
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.orthographicSize = D::kCameraOrthographicSize;
        camera.backgroundColor = engine::Color::Rgb(0x1d, 0x2a, 0x24);
    }
    out.player1 = &BuildPlayer(app, 0);
    out.player2 = &BuildPlayer(app, 1);

    engine::GameObject& popups = app.world().CreateObject("Popups");
    out.gameBackAlert = &app.world().CreateObject("GameBackAlert", &popups).AddComponent<GameBackAlert>();
    engine::GameObject& result = app.world().CreateObject("WinLosePopUp", &popups);
    out.winLosePopUp = &result.AddComponent<WinLosePopUp>();
    engine::GameObject& resultText = app.world().CreateObject("ResultText", &result);
    out.winLosePopUp->resultTextLabel = &resultText.AddComponent<engine::TextMesh>();
    out.winLosePopUp->resultTextLabel->characterSize = 0.6f;
    out.winLosePopUp->resultTextLabel->sortingOrder = 40;
    out.winLosePopUp->contentView = &resultText;
    resultText.SetActive(false);

    engine::GameObject& managerObject = app.world().CreateObject("PlayManager");
    out.manager = &managerObject.AddComponent<PlayManager>();
    out.manager->CarromPlayer1 = out.player1;
    out.manager->CarromPlayer2 = out.player2;
    out.manager->gameBackAlert = out.gameBackAlert;
    out.manager->winLosePopUp = out.winLosePopUp;
    if (settings) out.manager->settings = *settings;
    else out.manager->readSettingsFromPreferences = true;
    return out;
}

void RegisterLocalScene(engine::Application& app) {
    app.scenes().Register(std::string(Constant::SceneName::Local), [](engine::Application& a) { BuildLocalScene(a); });
}

}  // namespace CarromLocal
