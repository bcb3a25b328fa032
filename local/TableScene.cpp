/*
 * Assembles the parts of a table scene that don't depend on the player and manager types, leaving
 * the typed wiring to the BuildTableScene template. That template makes the camera first, then the
 * players and manager, then either the drawn view or the headless dialogs. Both variants return
 * the same pair of dialogs, so the manager is wired alike with or without a window. No state is
 * kept here between calls.
 */
#include "local/TableScene.h"

#include "board/BoardDimensions.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "local/GameBackAlert.h"
#include "local/LocalUi.h"
#include "local/PlayerPanel.h"
#include "local/WinLosePopUp.h"
#include "play/PlayManagerCore.h"
#include "shell/MessageManager.h"

namespace CarromLocal {

namespace {
// Over the board and every piece; the popups over the panels.
constexpr int kCanvasOrder = 10;
}  // namespace

void BuildTableCamera(engine::Application& app) {
    if (app.config().headless) return;
    auto& camera = app.world().CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera.orthographicSize = Carrom::BoardDimensions::kCameraOrthographicSize;
    camera.backgroundColor = Ui::kFelt;
}

// The manager's CarromPlayer1 and CarromPlayer2 are dereferenced here, so both must be set
// beforehand. The canvas record is a local: a part may copy its pointers but must not keep the
// reference after this returns.
TableDialogs BuildTableView(engine::Application& app, Carrom::PlayManagerCore& manager,
                            std::string canvasName, std::string leaveQuestion, std::function<void()> onBack,
                            const std::function<void(TableCanvas&)>& underPopups,
                            const std::function<void(TableCanvas&)>& inPopupLayer,
                            const std::function<void(TableCanvas&)>& overPopups) {
    TableCanvas canvas;
    canvas.root = &engine::UiFactory::CreateCanvas(app, std::move(canvasName), kCanvasOrder).gameObject();
    canvas.panel1 = &PlayerPanel::Build(app, *canvas.root, *manager.CarromPlayer1, manager, 0);
    canvas.panel2 = &PlayerPanel::Build(app, *canvas.root, *manager.CarromPlayer2, manager, 1);
    canvas.backButton =
        &Ui::IconButton(app, *canvas.root, "BackButton", "Icons/Back", {1, 0}, {-80, 330}, 110);
    canvas.backButton->onClick.AddListener(std::move(onBack));
    // An empty std::function throws when called, hence the test before each part. At this point
    // `popups` and `messageManager` are still null.
    if (underPopups) underPopups(canvas);
    canvas.popups = &Ui::Page(*canvas.root, "Popups");
    if (inPopupLayer) inPopupLayer(canvas);
    // A sibling of the popup layer, not a child, so messages draw over the dialogs even though
    // those are built later.
    canvas.messageManager = &Ui::Page(*canvas.root, "MessageManager").AddComponent<Carrom::MessageManager>();
    TableDialogs dialogs;
    dialogs.gameBackAlert = &GameBackAlert::Build(app, *canvas.popups, std::move(leaveQuestion));
    dialogs.winLosePopUp = &WinLosePopUp::Build(app, *canvas.popups);
    // The canvas record is complete by now, but the manager receives its dialog pointers only
    // after this function returns.
    if (overPopups) overPopups(canvas);
    return dialogs;
}

TableDialogs BuildHeadlessDialogs(engine::Application& app) {
    engine::GameObject& popups = app.world().CreateObject("Popups");
    TableDialogs dialogs;
    dialogs.gameBackAlert = &app.world().CreateObject("GameBackAlert", &popups).AddComponent<GameBackAlert>();
    dialogs.winLosePopUp = &app.world().CreateObject("WinLosePopUp", &popups).AddComponent<WinLosePopUp>();
    return dialogs;
}

}  // namespace CarromLocal
