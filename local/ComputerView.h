#pragma once
// The computer start panel of the home page (`OpenComputer`): the game style, the five difficulty
// levels, and "Play", which starts a "COMPUTER" game in the "Local" scene. Main thread only.
#include <array>

#include "local/StartPanel.h"

namespace CarromLocal {

class ComputerView final : public StartPanel {
public:
    // veryEasyImage, easyImage, mediumImage, hardImage, veryHardImage.
    std::array<engine::Button*, 5> difficultyImages{};

    static ComputerView& Build(engine::Application& app, engine::GameObject& homeCanvas);

    void SetData() override;
    void OnDifficultySelected(Carrom::Constant::GameDifficulty difficulty, bool manual = true);
    void OnPlay() override;

protected:
    bool AutomaticSelectionClicks() const override { return true; }
};

}  // namespace CarromLocal
