/*
 * Connects the home page's local and computer modes to their panels. InstallLocalPlay() registers
 * the game scene and the two handlers; a handler calls Open(), which finds the panel on the home
 * canvas or builds it, and then shows it. Without a home canvas nothing is opened and the result
 * is null.
 */
#include "local/LocalPlay.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "local/ComputerView.h"
#include "local/LocalGameView.h"
#include "local/LocalScene.h"
#include "server/PreferenceManager.h"
#include "shell/HomeScene.h"

namespace CarromLocal {

using Carrom::Constant;

namespace {

// The Home scene's canvas; its panels are rebuilt with every Home scene, so they are looked up there.
engine::GameObject* HomeCanvas(engine::Application& app) {
    return app.world().Find("HomeCanvas");
}

template <class View>
View* Open(engine::Application& app, std::string_view gameType, const char* objectName) {
    engine::GameObject* canvas = HomeCanvas(app);
    if (!canvas) return nullptr;
    if (Carrom::PreferenceManager* prefs = app.Find<Carrom::PreferenceManager>()) prefs->GameType(gameType);
    View* view = nullptr;
    // A panel built earlier on this canvas is reused, so reopening does not stack a second one.
    for (engine::GameObject* child : canvas->children())
        if (child->name() == objectName) view = child->GetComponent<View>();
    if (!view) view = &View::Build(app, *canvas);
    view->Show();
    return view;
}

}  // namespace

LocalGameView* OpenLocalGame(engine::Application& app) {
    return Open<LocalGameView>(app, Constant::GameType::LOCAL, "LocalGameView");
}

ComputerView* OpenComputer(engine::Application& app) {
    return Open<ComputerView>(app, Constant::GameType::COMPUTER, "ComputerView");
}

void InstallLocalPlay(engine::Application& app, Carrom::HomeScene& home) {
    RegisterLocalScene(app);
    // Both handlers hold `app` by reference, so it must still exist whenever `home` can call them.
    home.SetHandler(Carrom::HomePlayMode::PlayLocal, [&app] { OpenLocalGame(app); });
    home.SetHandler(Carrom::HomePlayMode::PlayComputer, [&app] { OpenComputer(app); });
}

}  // namespace CarromLocal
