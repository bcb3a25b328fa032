/*
 * Builds the rules panel and switches between its two pages. Build() lays everything under one
 * root element, keeps pointers to the pages, the tabs and the root, and connects the buttons to
 * the component's methods. Opening the panel or pressing a tab ends in ShowPage(), which sets both
 * pages and both tab highlights from one flag, so they cannot disagree. The close button only
 * hides the root.
 */
#include "local/CarromRules.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalUi.h"

namespace CarromLocal {

CarromRules& CarromRules::Build(engine::Application& app, engine::GameObject& parent) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(parent, "CarromRules");
    root.Stretch();
    auto& rules = root.gameObject().AddComponent<CarromRules>();
    // The root itself is the Background, so hiding it hides the dimmer, the panel and the pages
    // together.
    rules.Background = &root.gameObject();
    Ui::Dimmer(root.gameObject(), "Dimmer");
    engine::GameObject& content =
        Ui::Panel(app, root.gameObject(), "ContentView", {0, 0}, {960, 1400}).gameObject();
    Ui::Label(content, "Title", "RULES", {0.5f, 0}, {0, 90}, {800, 90}, 70, Ui::kGold).bold = true;
    CarromRules* self = &rules;
    rules.blackWhite =
        &Ui::Button(app, content, "BlackWhiteTab", "Black & White", {0.5f, 0}, {-215, 210}, {410, 110}, 46);
    rules.blackWhite->onClick.AddListener([self] { self->ShowBlackAndWhite(); });
    rules.freeStyles =
        &Ui::Button(app, content, "FreeStyleTab", "Free Style", {0.5f, 0}, {215, 210}, {410, 110}, 46);
    rules.freeStyles->onClick.AddListener([self] { self->ShowFreeStyle(); });
    auto page = [&](const char* name, const char* text) {
        engine::Text& t = Ui::Label(content, name, text, {0.5f, 0}, {0, 300}, {820, 880}, 40);
        // With the pivot at the top edge the page hangs down from y 300 and ends at 1180, inside
        // the 1400 high panel. Its first line stays in place whatever the length of the text.
        t.gameObject().GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
        t.alignment = engine::TextAnchor::UpperLeft;
        return &t.gameObject();
    };
    rules.balckAndWhite = page("BlackAndWhitePage", kBlackAndWhiteRules);
    rules.freeStyle = page("FreeStylePage", kFreeStyleRules);
    Ui::IconButton(app, content, "CloseRules", "Icons/Close", {1, 0}, {-40, 40}, 110)
        .onClick.AddListener([self] { self->HideCarromRules(); });
    // Both pages are still active at this point; the hidden root covers that until
    // ShowCarromRules() picks one.
    rules.HideCarromRules();
    return rules;
}

void CarromRules::ShowCarromRules() {
    if (Background) Background->SetActive(true);
    ShowBlackAndWhite();
}

void CarromRules::ShowBlackAndWhite() {
    ShowPage(true);
}
void CarromRules::ShowFreeStyle() {
    ShowPage(false);
}

void CarromRules::ShowPage(bool blackAndWhite) {
    if (balckAndWhite) balckAndWhite->SetActive(blackAndWhite);
    if (freeStyle) freeStyle->SetActive(!blackAndWhite);
    if (blackWhite) Ui::SetSelected(*blackWhite, blackAndWhite);
    if (freeStyles) Ui::SetSelected(*freeStyles, !blackAndWhite);
}

void CarromRules::HideCarromRules() {
    if (Background) Background->SetActive(false);
}

bool CarromRules::IsShown() const {
    return Background && Background->activeSelf();
}

}  // namespace CarromLocal
