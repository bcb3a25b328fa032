/*
 * Fills the panel for a game against the computer and starts that game. SetData() puts the saved
 * style and difficulty on the buttons, a press on a difficulty saves it at once, and OnPlay()
 * counts the match and launches it with players made from the same preferences. Without
 * preferences SetData() and OnPlay() do nothing, while a difficulty press still moves the
 * highlight.
 */
#include "local/ComputerView.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalSounds.h"
#include "local/LocalUi.h"
#include "server/PreferenceManager.h"

namespace CarromLocal {

using Carrom::Constant;
using Level = Constant::GameDifficulty;

ComputerView& ComputerView::Build(engine::Application& app, engine::GameObject& homeCanvas) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(homeCanvas, "ComputerView");
    auto& view = root.gameObject().AddComponent<ComputerView>();
    view.homeController = &homeCanvas;
    engine::GameObject& content = view.BuildFrame(app, "PLAY WITH COMPUTER", 1300, 320);
    Ui::Label(content, "DifficultyLabel", "Difficulty", {0.5f, 0}, {0, 470}, {820, 70}, 46);
    static constexpr const char* kNames[] = {"VeryEasy", "Easy", "Medium", "Hard", "VeryHard", "Master"};
    static constexpr const char* kLabels[] = {"Very Easy", "Easy", "Medium", "Hard", "Very Hard", "Master"};
    ComputerView* self = &view;
    for (int level = 0; level < kLevels; ++level) {
        // Two rows of three: the easier levels, then the harder ones.
        const bool top = level < 3;
        // Column and row come from the level: level 4 is in column 1, so x is -280 + 280 = 0, and
        // it goes to the lower row at y 710.
        const float x = -280.f + 280.f * (level % 3);
        engine::Button& b = Ui::Button(app, content, kNames[level], kLabels[level], {0.5f, 0},
                                       {x, top ? 570.f : 710.f}, {260, 110}, 40);
        b.onClick.AddListener([self, level] { self->OnDifficultySelected(static_cast<Level>(level)); });
        view.difficultyImages[level] = &b;
    }
    view.Dismiss();
    return view;
}

void ComputerView::SetData() {
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    OnGameStyleSelected(
        prefs->GameStyle() == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE, false);
    // A saved value outside 0 to 5 is clamped, so 9 becomes 5, and OnDifficultySelected() then
    // writes the clamped value back. The false keeps the click sound from playing.
    OnDifficultySelected(static_cast<Level>(std::clamp(prefs->GameDifficulty(), 0, kLevels - 1)), false);
}

void ComputerView::OnDifficultySelected(Level difficulty, bool manual) {
    if (manual) Carrom::PlaySound(app(), Carrom::AudioKey::SelectionClick, false);
    if (Carrom::PreferenceManager* prefs = Prefs()) prefs->GameDifficulty(static_cast<int>(difficulty));
    // Goes over all the levels, so the old highlight is cleared in the same pass that sets the new
    // one.
    for (int level = 0; level < kLevels; ++level)
        if (difficultyImages[level])
            Ui::SetSelected(*difficultyImages[level], level == static_cast<int>(difficulty));
}

void ComputerView::OnPlay() {
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    prefs->GameType(Constant::GameType::COMPUTER);
    prefs->TotalComputerMatch(prefs->TotalComputerMatch() + 1);
    Launch(ComputerPlayers(*prefs));
}

}  // namespace CarromLocal
