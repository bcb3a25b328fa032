#pragma once
// The one builder of the table scenes (local, online, bot): the camera over the board, the two seats'
// players with their trays and the manager that plays them; when drawn, a canvas with both players'
// panels and the back button, the popup layer, the match messages, the leave-game dialog and the
// result popup; headless, the dialogs' state alone. A scene plugs in only what is its own, as parts
// called at their place in the drawing order (later siblings draw over earlier ones). Main thread
// only; the scene is built into the running world.
#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "play/CarromPlayerBase.h"

namespace engine {
class Button;
}

namespace Carrom {
class MessageManager;
class PlayManagerCore;
}  // namespace Carrom

namespace CarromLocal {

class GameBackAlert;
class PlayerPanel;
class WinLosePopUp;

// The drawn parts every table scene has; `popups` and `messageManager` are null until the popup
// layer is built.
struct TableCanvas {
    engine::GameObject* root = nullptr;
    PlayerPanel* panel1 = nullptr;
    PlayerPanel* panel2 = nullptr;
    engine::Button* backButton = nullptr;
    engine::GameObject* popups = nullptr;
    Carrom::MessageManager* messageManager = nullptr;
};

struct TableDialogs {
    GameBackAlert* gameBackAlert = nullptr;
    WinLosePopUp* winLosePopUp = nullptr;
};

// What a drawn table scene has of its own. Each part may be empty.
template <class Manager>
struct TableSceneParts {
    using Part = std::function<void(TableCanvas&, Manager&)>;
    std::string canvasName;
    std::string leaveQuestion;  // the leave-game dialog's text
    Part underPopups;           // after the back button, under the popup layer
    Part inPopupLayer;          // first into the popup layer, before the messages
    Part overPopups;            // last: after the dialogs
};

// The players and manager of a table, of the mode's own types.
template <class Player, class Manager>
struct Table {
    Player& player1;
    Player& player2;
    Manager& manager;
};

// The camera over the board, in felt green; none when the app is headless.
void BuildTableCamera(engine::Application& app);

// The canvas with the manager's players' panels, the back button (calls `onBack`), the popup layer,
// the messages and the dialogs, with the scene's parts at their places.
TableDialogs BuildTableView(engine::Application& app, Carrom::PlayManagerCore& manager,
                            std::string canvasName, std::string leaveQuestion, std::function<void()> onBack,
                            const std::function<void(TableCanvas&)>& underPopups,
                            const std::function<void(TableCanvas&)>& inPopupLayer,
                            const std::function<void(TableCanvas&)>& overPopups);

// Without a view: the judge's outcome and the leave choice, with nothing drawn.
TableDialogs BuildHeadlessDialogs(engine::Application& app);

// The camera, "CarromPlayer1" and "CarromPlayer2" (near and far seat) with their trays, the
// "PlayManager" holding them as its CarromPlayer1/2, then the view (`withView`) or the headless
// dialogs, which the manager gets as its gameBackAlert and winLosePopUp.
template <class Player, class Manager>
Table<Player, Manager> BuildTableScene(engine::Application& app, bool withView,
                                       const TableSceneParts<Manager>& parts) {
    BuildTableCamera(app);
    auto player = [&app](int seat) -> Player& {
        engine::GameObject& o = app.world().CreateObject(seat == 0 ? "CarromPlayer1" : "CarromPlayer2");
        Player& p = o.AddComponent<Player>();
        Carrom::BuildPlayerTrays(app, p, seat);
        return p;
    };
    Player& player1 = player(0);
    Player& player2 = player(1);
    Manager& manager = app.world().CreateObject("PlayManager").AddComponent<Manager>();
    manager.CarromPlayer1 = &player1;
    manager.CarromPlayer2 = &player2;
    TableDialogs dialogs;
    if (withView) {
        const auto bind = [&manager](const typename TableSceneParts<Manager>::Part& part) {
            return part ? std::function<void(TableCanvas&)>(
                              [&](TableCanvas& canvas) { part(canvas, manager); })
                        : std::function<void(TableCanvas&)>();
        };
        dialogs = BuildTableView(
            app, manager, parts.canvasName, parts.leaveQuestion, [m = &manager] { m->OnBack(); },
            bind(parts.underPopups), bind(parts.inPopupLayer), bind(parts.overPopups));
    } else {
        dialogs = BuildHeadlessDialogs(app);
    }
    manager.gameBackAlert = dialogs.gameBackAlert;
    manager.winLosePopUp = dialogs.winLosePopUp;
    return {player1, player2, manager};
}

}  // namespace CarromLocal
