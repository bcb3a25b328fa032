#pragma once
// The header's variant over full-screen pages (friends, leaderboard, store): the page's title and
// the same coin and level figures. Main thread only.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;

class PopUpHeader : public engine::Component {
public:
    HomeController* homeController = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Text* titleText = nullptr;
    engine::Button* plusIconImage = nullptr;
    engine::Text* coinBalanceText = nullptr;
    engine::Text* actualLevelText = nullptr;
    engine::Text* currentAndTargetLevelText = nullptr;
    engine::Image* levelFillImage = nullptr;

    static PopUpHeader& Build(engine::Application& app, engine::GameObject& parent,
                              HomeController& controller);

    // `isFromPurchase`: only the balance is refreshed (a purchase changed it).
    void Show(std::string title, bool isFromPurchase = false);
    void Dismiss();
    void AddMoreCoin();
    void SetAddCoinIconActive(bool value);
};

}  // namespace Carrom
