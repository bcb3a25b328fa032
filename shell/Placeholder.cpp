/*
 * Swaps between a loader and an empty-list notice that share one root page. Build makes both and
 * hides the root; ShowLoader and ShowEmptyDataPlaceholder turn the root on and switch one child on
 * and the other off, so the two are not seen together. Text and picture can be set while hidden or
 * shown, and stay until replaced.
 */
#include "shell/Placeholder.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/HomeUi.h"
#include "shell/ImageAnimation.h"

namespace Carrom {

Placeholder& Placeholder::Build(engine::Application& app, engine::GameObject& parent, std::string name) {
    engine::GameObject& root = HomeUi::Page(parent, std::move(name));
    Placeholder& placeholder = root.AddComponent<Placeholder>();
    engine::GameObject& loader =
        HomeUi::Icon(app, root, "Loader", "Icons/Spinner", {0.5f, 0.5f}, {0, 0}, {140, 140}, HomeUi::kGold)
            .gameObject();
    loader.AddComponent<ImageAnimation>();
    placeholder.loaderPlaceholder = &loader;
    engine::GameObject& empty = HomeUi::Page(root, "EmptyData");
    placeholder.emptyDataPlaceholder = &empty;
    placeholder.emptyPlaceholderSprite = &HomeUi::Icon(app, empty, "EmptyPicture", "Icons/Info", {0.5f, 0.5f},
                                                       {0, -90}, {150, 150}, HomeUi::kCream.WithAlpha(0.6f));
    placeholder.messageText1 =
        &HomeUi::Label(empty, "PlaceholderText", "", {0.5f, 0.5f}, {0, 50}, {960, 70}, 42);
    placeholder.messageText1->wrap = true;
    // Neither child has been chosen yet; with the root off, nothing is seen until one of the Show
    // methods picks one.
    root.SetActive(false);
    return placeholder;
}

void Placeholder::SetMessage(std::string messageLine1) {
    messageText1->text = std::move(messageLine1);
}

void Placeholder::SetEmptyPlaceholderSprite(std::string_view path) {
    if (auto* resources = app().Find<engine::Resources>())
        if (auto picture = resources->LoadPicture(path)) emptyPlaceholderSprite->picture = std::move(picture);
}

void Placeholder::ShowEmptyDataPlaceholder() {
    gameObject().SetActive(true);
    loaderPlaceholder->SetActive(false);
    emptyDataPlaceholder->SetActive(true);
}

void Placeholder::ShowLoader() {
    gameObject().SetActive(true);
    loaderPlaceholder->SetActive(true);
    emptyDataPlaceholder->SetActive(false);
}

// Just the root goes off; the children keep their own flags, which the next Show method sets anew.
void Placeholder::Dismiss() {
    gameObject().SetActive(false);
}

// Reads the root's own flag: a placeholder inside a hidden page can still count as shown.
bool Placeholder::IsShown() const {
    return gameObject().activeSelf();
}

const std::string& Placeholder::Message() const {
    return messageText1->text;
}

}  // namespace Carrom
