// The "Online" scene: camera, the two players with their trays, the manager and, when drawn, the
// players' panels, the back button, the match messages, the leave-game dialog, the result popup and
// the reconnecting overlay. The board is built by the manager once both members are ready.
#include "engine/core/Application.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalUi.h"
#include "local/TableScene.h"
#include "online/CarromPlayer.h"
#include "online/Chats.h"
#include "online/PlayManager.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"

namespace CarromOnline {

using Carrom::Constant;

// The settings the matching screen left in the session object.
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
    CarromLocal::TableSceneParts<PlayManager> parts{
        "OnlineCanvas", "Do you really want to leave? The match will count as lost."};
    parts.overPopups = [&app](CarromLocal::TableCanvas& canvas, PlayManager& manager) {
        engine::GameObject& overlay = CarromLocal::Ui::Page(*canvas.popups, "ReconnectingView");
        engine::UiFactory::CreateText(overlay, "ConnectingText", "Reconnecting...", 44);
        manager.reconnectingView = &overlay;
        manager.chats = &Chats::Build(app, *canvas.root, manager);
    };
    PlayManager& manager =
        CarromLocal::BuildTableScene<CarromPlayer, PlayManager>(app, withView, parts).manager;
    manager.settings = settings;
    return manager;
}

void RegisterOnlineScene(engine::Application& app) {
    app.scenes().Register(std::string(Constant::SceneName::Online), [](engine::Application& a) {
        BuildOnlineScene(a, SessionSettings(a), !a.config().headless);
    });
}

}  // namespace CarromOnline
