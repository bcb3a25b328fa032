#pragma once
// What the home screens' header (Header) and the pages' header (PopUpHeader) have alike: the coin
// balance with the add-coins button, which opens the STORE tab, and the level figures. Main thread
// only.
#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;
class PreferenceManager;

class HeaderBar : public engine::Component {
public:
    HomeController* homeController = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Button* plusIconImage = nullptr;
    engine::Text* coinBalanceText = nullptr;
    engine::Text* actualLevelText = nullptr;
    engine::Text* currentAndTargetLevelText = nullptr;

    void AddMoreCoin();
    // Shows or hides the add-coins button; it is clickable only once the store is there.
    void SetAddCoinIconActive(bool value);

protected:
    // "Lv N", the "current/max" points and `fill` (empty while there is no target), from the
    // preferences.
    void ShowLevel(const PreferenceManager& prefs, engine::Image& fill);
};

}  // namespace Carrom
