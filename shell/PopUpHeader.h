#pragma once
// The header's variant over full-screen pages (friends, leaderboard, store): the page's title and
// the same coin and level figures. Main thread only.
#include <string>

#include "shell/HeaderBar.h"

namespace Carrom {

// The coin and level figures and the add-coins button are HeaderBar's, as on the header.
class PopUpHeader : public HeaderBar {
public:
    engine::Text* titleText = nullptr;
    engine::Image* levelFillImage = nullptr;

    static PopUpHeader& Build(engine::Application& app, engine::GameObject& parent,
                              HomeController& controller);

    // `isFromPurchase`: only the balance is refreshed (a purchase changed it).
    void Show(std::string title, bool isFromPurchase = false);
    void Dismiss();
};

}  // namespace Carrom
