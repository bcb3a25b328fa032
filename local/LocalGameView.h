#pragma once
// The same-device start panel of the home page (`OpenLocalGame`): the two players' names, the game
// style, and "Play", which starts a "LOCAL" game in the "Local" scene. Main thread only.
#include "local/StartPanel.h"

namespace engine {
class InputField;
}

namespace CarromLocal {

class LocalGameView final : public StartPanel {
public:
    engine::InputField* playerInputField1 = nullptr;
    engine::InputField* playerInputField2 = nullptr;

    // The panel on `homeCanvas` (a full-screen element), hidden.
    static LocalGameView& Build(engine::Application& app, engine::GameObject& homeCanvas);

    void SetData() override;
    void OnPlay() override;
};

}  // namespace CarromLocal
