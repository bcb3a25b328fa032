/*
 * Builds and drives an overlay that shows a message with one of two marks. ShowGameLoaderView
 * makes it visible at once, while Dismiss only starts a routine that hides it later. pending_
 * links the two: it holds the waiting routine so that a new showing can cancel it.
 */
#include "shell/GameLoader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/HomeUi.h"
#include "shell/ImageAnimation.h"

namespace Carrom {

GameLoader& GameLoader::Build(engine::Application& app, engine::GameObject& parent) {
    engine::GameObject& root = HomeUi::Page(parent, "GameLoader");
    GameLoader& loader = root.AddComponent<GameLoader>();
    HomeUi::Dimmer(root, "GameLoaderDimmer");
    engine::GameObject& box = HomeUi::Panel(app, root, "GameLoaderBox", {0, 0}, {800, 360}).gameObject();
    loader.container = &box;
    loader.messages = &HomeUi::Label(box, "GameLoaderText", "", {0.5f, 0.5f}, {0, 90}, {720, 80}, 46);
    loader.initializationIndicator = &HomeUi::Icon(app, box, "InitializationIndicator", "Icons/Spinner",
                                                   {0.5f, 0.5f}, {0, -50}, {130, 130}, HomeUi::kGold)
                                          .gameObject();
    loader.initializationIndicator->AddComponent<ImageAnimation>();
    // Takes the same place as the spinner; ShowGameLoaderView turns on exactly one of the two.
    loader.wifiIndicator = &HomeUi::Icon(app, box, "WifiIndicator", "Icons/Info", {0.5f, 0.5f}, {0, -50},
                                         {130, 130}, HomeUi::kGold)
                                .gameObject();
    root.SetActive(false);
    return loader;
}

void GameLoader::ShowGameLoaderView(std::string message, bool isInitialized) {
    // A dismissal still waiting would hide the overlay that is being shown now.
    if (pending_.id) StopCoroutine(pending_);
    pending_ = {};
    gameObject().SetActive(true);
    messages->text = std::move(message);
    initializationIndicator->SetActive(isInitialized);
    wifiIndicator->SetActive(!isInitialized);
}

void GameLoader::Dismiss() {
    // Hiding an overlay that is already hidden starts no routine.
    if (!IsShown()) return;
    pending_ = StartCoroutine(DismissLater());
}

bool GameLoader::IsShown() const {
    return gameObject().activeSelf();
}

engine::Routine GameLoader::DismissLater() {
    co_await engine::WaitForSecondsRealtime{kDismissDelaySeconds};
    // The handle is dropped before hiding, as this routine is about to end and the next
    // ShowGameLoaderView must not try to stop it.
    pending_ = {};
    gameObject().SetActive(false);
}

}  // namespace Carrom
