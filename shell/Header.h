#pragma once
// The bar at the top of the home screens: the player's picture (opens the profile), level and level
// bar, coin balance with the add-coins button (opens the STORE tab), the settings button, and a busy
// mark while the account is not synced yet. Main thread only.
#include "shell/HeaderBar.h"

namespace Carrom {

// The coin and level figures and the add-coins button are HeaderBar's.
class Header : public HeaderBar {
public:
    engine::GameObject* background = nullptr;
    engine::Image* playerImage = nullptr;
    engine::GameObject* progressBar = nullptr;
    engine::Image* levelSlider = nullptr;

    static Header& Build(engine::Application& app, engine::GameObject& parent, HomeController& controller);

    void Show();
    void Dismiss();
    void SetData();
    void HideContentView();
    void OpenSetting();
    void ManageProgressBar();
};

}  // namespace Carrom
