// The "Online" scene: camera, the two players with their trays, the manager and, when drawn, the
// players' panels, the back button, the match messages, the leave-game dialog, the result popup and
// the reconnecting overlay. The board is built by the manager once both members are ready.
#include "board/BoardDimensions.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/GameBackAlert.h"
#include "local/LocalUi.h"
#include "local/PlayerPanel.h"
#include "local/WinLosePopUp.h"
#include "online/CarromPlayer.h"
#include "online/Chats.h"
#include "online/PlayManager.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "shell/MessageManager.h"

namespace CarromOnline {

namespace D = Carrom::BoardDimensions;
using Carrom::Constant;

namespace {

constexpr int kCanvasOrder = 10;

CarromPlayer& BuildPlayer(engine::Application& app, int seat) {
    engine::GameObject& o = app.world().CreateObject(seat == 0 ? "CarromPlayer1" : "CarromPlayer2");
    CarromPlayer& player = o.AddComponent<CarromPlayer>();
    Carrom::BuildPlayerTrays(app, player, seat);
    return player;
}

// The settings the matching screen left in the session object.
}  // namespace

OnlineMatchSettings SessionSettings(engine::Application& app) {
    OnlineMatchSettings s;
    if (Carrom::GameUtility* session = Carrom::GameUtility::Instance(app)) {
        s.player1 = session->CarromPlayerDetail1;
        s.player2 = session->CarromPlayerDetail2;
        s.matchId = session->matchId;
    }
    if (Carrom::PreferenceManager* prefs = app.Find<Carrom::PreferenceManager>()) {
        s.gameType = prefs->GameType();
        s.style = prefs->GameStyle() == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE;
        s.entryFee = prefs->EntryFee();
        if (s.player1.id == 0) s.player1.id = prefs->UserId();
    }
    return s;
}

PlayManager& BuildOnlineScene(engine::Application& app, const OnlineMatchSettings& settings, bool withView) {
    if (!app.config().headless) {
        auto& camera = app.world().CreateObject("Main Camera").AddComponent<engine::Camera>();
        camera.orthographicSize = D::kCameraOrthographicSize;
        camera.backgroundColor = CarromLocal::Ui::kFelt;
    }
    CarromPlayer& player1 = BuildPlayer(app, 0);
    CarromPlayer& player2 = BuildPlayer(app, 1);
    PlayManager& manager = app.world().CreateObject("PlayManager").AddComponent<PlayManager>();
    manager.CarromPlayer1 = &player1;
    manager.CarromPlayer2 = &player2;
    manager.settings = settings;
    if (withView) {
        engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "OnlineCanvas", kCanvasOrder);
        engine::GameObject& root = canvas.gameObject();
        CarromLocal::PlayerPanel::Build(app, root, player1, manager, 0);
        CarromLocal::PlayerPanel::Build(app, root, player2, manager, 1);
        PlayManager* m = &manager;
        CarromLocal::Ui::IconButton(app, root, "BackButton", "Icons/Back", {1, 0}, {-80, 330}, 110)
            .onClick.AddListener([m] { m->OnBack(); });
        engine::RectTransform& popups = engine::UiFactory::CreateElement(root, "Popups");
        popups.Stretch();
        engine::RectTransform& messages = engine::UiFactory::CreateElement(root, "MessageManager");
        messages.Stretch();
        messages.gameObject().AddComponent<Carrom::MessageManager>();
        manager.gameBackAlert = &CarromLocal::GameBackAlert::Build(
            app, popups.gameObject(), "Do you really want to leave? The match will count as lost.");
        manager.winLosePopUp = &CarromLocal::WinLosePopUp::Build(app, popups.gameObject());
        engine::RectTransform& overlay =
            engine::UiFactory::CreateElement(popups.gameObject(), "ReconnectingView");
        overlay.Stretch();
        engine::UiFactory::CreateText(overlay.gameObject(), "ConnectingText", "Reconnecting...", 44);
        manager.reconnectingView = &overlay.gameObject();
        manager.chats = &Chats::Build(app, root, manager);
    } else {
        engine::GameObject& popups = app.world().CreateObject("Popups");
        manager.gameBackAlert =
            &app.world().CreateObject("GameBackAlert", &popups).AddComponent<CarromLocal::GameBackAlert>();
        manager.winLosePopUp =
            &app.world().CreateObject("WinLosePopUp", &popups).AddComponent<CarromLocal::WinLosePopUp>();
    }
    return manager;
}

void RegisterOnlineScene(engine::Application& app) {
    app.scenes().Register(std::string(Constant::SceneName::Online), [](engine::Application& a) {
        BuildOnlineScene(a, SessionSettings(a), !a.config().headless);
    });
}

}  // namespace CarromOnline
