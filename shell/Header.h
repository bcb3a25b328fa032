#pragma once
// The bar at the top of the home screens: the player's picture (opens the profile), level and level
// bar, coin balance with the add-coins button (opens the STORE tab), the settings button, and a busy
// mark while the account is not synced yet. Main thread only.
#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;
class PreferenceManager;

class Header : public engine::Component {
public:
    HomeController* homeController = nullptr;
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Image* playerImage = nullptr;
    engine::Button* plusIconImage = nullptr;
    engine::Text* coinBalanceText = nullptr;
    engine::Text* actualLevelText = nullptr;
    engine::Text* currentAndTargetLevelText = nullptr;
    engine::GameObject* progressBar = nullptr;
    engine::Image* levelSlider = nullptr;

    static Header& Build(engine::Application& app, engine::GameObject& parent, HomeController& controller);

    void Show();
    void Dismiss();
    void SetData();
    void HideContentView();
    void OpenSetting();
    void AddMoreCoin();
    void SetAddCoinIconActive(bool value);
    void ManageProgressBar();

    // The level figures this bar and the popup header show, from the preferences: "Lv N", the
    // "current/max" points and the bar's fill (empty while there is no target).
    static void ShowLevel(const PreferenceManager& prefs, engine::Text& actualLevel,
                          engine::Text& currentAndTarget, engine::Image& fill);
};

}  // namespace Carrom
