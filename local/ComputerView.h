#pragma once
// The computer start panel of the home page (`OpenComputer`): the game style, the six difficulty
// levels, and "Play", which starts a "COMPUTER" game in the "Local" scene. Main thread only.
#include <array>

#include "local/StartPanel.h"

namespace CarromLocal {

class ComputerView final : public StartPanel {
public:
    static constexpr int kLevels = 6;
    // veryEasyImage, easyImage, mediumImage, hardImage, veryHardImage, then Master's.
    std::array<engine::Button*, kLevels> difficultyImages{};

    static ComputerView& Build(engine::Application& app, engine::GameObject& homeCanvas);

    void SetData() override;
    void OnDifficultySelected(Carrom::Constant::GameDifficulty difficulty, bool manual = true);
    void OnPlay() override;

protected:
    bool AutomaticSelectionClicks() const override { return true; }
};

}  // namespace CarromLocal
