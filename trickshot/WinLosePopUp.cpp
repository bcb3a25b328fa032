/*
 * Builds the result card and runs its show, click and close cycle. Build creates the widgets, ties
 * each working button to OnClick with its id and leaves the card hidden. Show stores the callback
 * and the contents as state and copies them into whichever widgets exist, so a card without
 * widgets goes through the same steps. OnClick closes the card and passes the id on.
 */
#include "trickshot/WinLosePopUp.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalUi.h"

namespace CarromTrickShot {

namespace Ui = CarromLocal::Ui;

namespace {
constexpr engine::Color kStarLit = engine::Color::Rgb(0xf5, 0xc5, 0x2b);
constexpr engine::Color kStarDark = engine::Color::Rgb(0x4a, 0x40, 0x36);
}  // namespace

WinLosePopUp& WinLosePopUp::Build(engine::Application& app, engine::GameObject& parent) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(parent, "WinLosePopUp");
    root.Stretch();
    auto& popup = root.gameObject().AddComponent<WinLosePopUp>();
    popup.background = &Ui::Dimmer(root.gameObject(), "Background").gameObject();
    engine::GameObject& content =
        Ui::Panel(app, root.gameObject(), "ContentView", {0, 0}, {940, 900}).gameObject();
    popup.contentView = &content;
    popup.titleText = &Ui::Label(content, "TitleText", "", {0.5f, 0}, {0, 60}, {900, 100}, 70, Ui::kGold);
    popup.titleText->bold = true;
    popup.levelText = &Ui::Label(content, "LevelText", "", {0.5f, 0}, {0, 170}, {900, 80}, 56);
    // Pointers to the member pointers let the loop fill all three; the stars stand at x -220, 0
    // and 220.
    engine::Image** stars[3] = {&popup.starImage1, &popup.starImage2, &popup.starImage3};
    for (int i = 0; i < 3; ++i)
        *stars[i] = &Ui::Icon(app, content, "Star" + std::to_string(i + 1), "Icons/Star", {0.5f, 0},
                              {-220.f + 220.f * i, 280}, {190, 190}, kStarDark);

    // The listeners run long after Build returns, so they hold the component's address by value
    // and need the component to outlive the buttons' clicks.
    WinLosePopUp* self = &popup;
    Ui::Button(app, content, "HomeButton", "Home", {0.5f, 1}, {-220, -230}, {380, 130})
        .onClick.AddListener([self] { self->OnClick(0); });
    Ui::Button(app, content, "ReplayButton", "Replay", {0.5f, 1}, {220, -230}, {380, 130})
        .onClick.AddListener([self] { self->OnClick(1); });
    Ui::Button(app, content, "LevelsButton", "Levels", {0.5f, 1}, {-220, -70}, {380, 130})
        .onClick.AddListener([self] { self->OnClick(2); });
    engine::Button& next = Ui::Button(app, content, "NextButton", "Next", {0.5f, 1}, {220, -70}, {380, 130});
    next.onClick.AddListener([self] { self->OnClick(3); });
    popup.nextButtonEnabled = &next.gameObject();
    // Takes the same place and size as the working Next button; Show turns on exactly one of the
    // two. It has no listener.
    engine::Button& locked = Ui::Button(app, content, "NextButtonDisabled", "Next", {0.5f, 1}, {220, -70},
                                        {380, 130}, 54, Ui::kUnselected);
    locked.interactable = false;
    popup.nextButtonDisabled = &locked.gameObject();
    // Needs background and contentView, both set above, to hide what was just built.
    popup.Dismiss();
    return popup;
}

void WinLosePopUp::Show(std::string titleLine, int levelId, int totalStar, bool hasNext,
                        std::function<void(int)> onClickCallback) {
    onClick = std::move(onClickCallback);
    title = std::move(titleLine);
    level = levelId;
    // A count of 5 lights three stars and -1 lights none.
    stars = std::clamp(totalStar, 0, 3);
    hasNextLevel = hasNext;
    isShow = true;
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    if (titleText) titleText->text = title;
    if (levelText) levelText->text = "Level " + std::to_string(level);
    engine::Image* images[3] = {starImage1, starImage2, starImage3};
    // With two stars, images 0 and 1 are lit and image 2 is dark; each is recoloured, so nothing
    // stays from the last attempt.
    for (int i = 0; i < 3; ++i)
        if (images[i]) images[i]->color = i < stars ? kStarLit : kStarDark;
    if (nextButtonEnabled) nextButtonEnabled->SetActive(hasNextLevel);
    if (nextButtonDisabled) nextButtonDisabled->SetActive(!hasNextLevel);
}

// The contents and the callback are kept, which lets OnClick dismiss first and still call onClick.
void WinLosePopUp::Dismiss() {
    isShow = false;
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
}

void WinLosePopUp::OnClick(int buttonId) {
    // Closing comes first so that the callback finds isShow already false and the card out of the
    // way. Without a callback the click just closes it.
    Dismiss();
    if (onClick) onClick(buttonId);
}

}  // namespace CarromTrickShot
