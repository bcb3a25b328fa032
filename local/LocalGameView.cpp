/*
 * Fills the panel for two people on one device and starts their game. SetData() copies the saved
 * style and names into the panel, and OnPlay() writes the names back before it launches the game
 * with players built from the preferences. The names thus reach the game by way of the
 * preferences, and without them OnPlay() does nothing.
 */
#include "local/LocalGameView.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalSounds.h"
#include "local/LocalUi.h"
#include "server/PreferenceManager.h"

namespace CarromLocal {

using Carrom::Constant;

namespace {

constexpr int kNameCharacters = 16;
constexpr engine::Color kInk = engine::Color::Rgb(0x3a, 0x28, 0x1a);

engine::InputField& NameField(engine::Application& app, engine::GameObject& parent, std::string name, float y,
                              std::string_view placeholder) {
    engine::Image& box = engine::UiFactory::CreateImage(
        parent, std::move(name), Ui::Picture(app, "UI/Message"), engine::Color::White());
    box.type = engine::Image::Type::Sliced;
    Ui::Place(box.gameObject(), {0.5f, 0}, {0, y}, {760, 120});
    auto& field = box.gameObject().AddComponent<engine::InputField>();
    field.contentType = engine::InputField::ContentType::Name;
    field.characterLimit = kNameCharacters;
    engine::Text& text = engine::UiFactory::CreateText(box.gameObject(), "Text", "", 50, kInk);
    text.gameObject().GetComponent<engine::RectTransform>()->Stretch(40, 0, 40, 0);
    text.alignment = engine::TextAnchor::MiddleLeft;
    engine::Text& hint = engine::UiFactory::CreateText(box.gameObject(), "Placeholder",
                                                       std::string(placeholder), 50, kInk.WithAlpha(0.4f));
    // The hint gets the same insets and alignment as the text, so a typed name begins exactly
    // where the hint did.
    hint.gameObject().GetComponent<engine::RectTransform>()->Stretch(40, 0, 40, 0);
    hint.alignment = engine::TextAnchor::MiddleLeft;
    field.textComponent = &text;
    field.placeholder = &hint;
    return field;
}

}  // namespace

LocalGameView& LocalGameView::Build(engine::Application& app, engine::GameObject& homeCanvas) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(homeCanvas, "LocalGameView");
    auto& view = root.gameObject().AddComponent<LocalGameView>();
    view.homeController = &homeCanvas;
    engine::GameObject& content = view.BuildFrame(app, "PLAY WITH A FRIEND", 1100, 700);
    Ui::Label(content, "NamesLabel", "Players", {0.5f, 0}, {0, 210}, {820, 70}, 46);
    view.playerInputField1 = &NameField(app, content, "PlayerInputField1", 300, "Player 1");
    // The fields are 120 high and placed 140 apart, which leaves a gap of 20 between them.
    view.playerInputField2 = &NameField(app, content, "PlayerInputField2", 440, "Player 2");
    view.Dismiss();
    return view;
}

void LocalGameView::SetData() {
    // Played before the preferences are looked up, so the click is requested even when there are
    // none.
    Carrom::PlaySound(app(), Carrom::AudioKey::ButtonClick, false);
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    // Only a saved 1 means FREE; any other value gives BLACK_OR_WHITE.
    OnGameStyleSelected(
        prefs->GameStyle() == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE, false);
    // Loading a saved name is not an edit, so the change listeners stay quiet.
    if (playerInputField1) playerInputField1->SetTextWithoutNotify(prefs->Player1());
    if (playerInputField2) playerInputField2->SetTextWithoutNotify(prefs->Player2());
}

void LocalGameView::OnPlay() {
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    prefs->GameType(Constant::GameType::LOCAL);
    prefs->TotalLocalMatch(prefs->TotalLocalMatch() + 1);
    // A missing field counts as empty text. Both names must be stored before SameDevicePlayers()
    // is called, since it is given only the preferences.
    prefs->Player1(NameOrDefault(playerInputField1 ? playerInputField1->text() : "", "Player 1"));
    prefs->Player2(NameOrDefault(playerInputField2 ? playerInputField2->text() : "", "Player 2"));
    Launch(SameDevicePlayers(*prefs));
}

}  // namespace CarromLocal
