/*
 * Connects the home page to the level list. InstallTrickShotPlay registers the play scene and a
 * button handler; that handler and a hook on the session object both lead to OpenTrickShotGame,
 * which finds or builds the list on the current canvas and shows it.
 */
#include "trickshot/TrickShotPlay.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "shell/HomeScene.h"
#include "trickshot/TrickShotGameView.h"
#include "trickshot/TrickShotScene.h"

namespace CarromTrickShot {

namespace {

// Marks the session object (which outlives every Home scene) once its return hook is on it.
class ReturnToLevelList : public engine::Component {};

// Runs at each opening of the list on a canvas, so the marker is checked first: a second hook
// would open the list twice on one return. Without a session nothing is marked, and the next
// opening tries again.
void HookReturn(engine::Application& app) {
    Carrom::GameUtility* session = Carrom::GameUtility::Instance(app);
    if (!session) return;
    if (session->gameObject().GetComponent<ReturnToLevelList>()) return;
    session->gameObject().AddComponent<ReturnToLevelList>();
    session->homeShown.push_back([&app](Carrom::ViewId viewId) {
        if (viewId == Carrom::ViewId::TRICK_SHOT) OpenTrickShotGame(app);
    });
}

}  // namespace

TrickShotGameView* OpenTrickShotGame(engine::Application& app) {
    engine::GameObject* canvas = app.world().Find("HomeCanvas");
    if (!canvas) return nullptr;
    HookReturn(app);
    if (auto* prefs = app.Find<Carrom::PreferenceManager>())
        prefs->GameType(Carrom::Constant::GameType::TRICK_SHOT);
    TrickShotGameView* view = nullptr;
    for (engine::GameObject* child : canvas->children())
        if (child->name() == "TrickShotGameView") view = child->GetComponent<TrickShotGameView>();
    if (!view) view = &TrickShotGameView::Build(app, *canvas);
    view->Show();
    return view;
}

void InstallTrickShotPlay(engine::Application& app, Carrom::HomeScene& home) {
    RegisterTrickShotScene(app);
    home.SetHandler(Carrom::HomePlayMode::TrickShots, [&app] { OpenTrickShotGame(app); });
}

}  // namespace CarromTrickShot
