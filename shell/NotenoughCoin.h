#pragma once
// The dialog shown when a table costs more than the balance: a short explanation, a button that
// leads to the store and one that closes it. One per "Home" scene.
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace Carrom {

class NotenoughCoin : public engine::Component {
public:
    static constexpr const char* kTitle = "Not Enough Coins";
    static constexpr const char* kMessage =
        "You need more coins to play at this table. Get some in the store!";

    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    // What the store button does after closing the dialog (the home scene switches to its STORE
    // tab); empty: the button only closes it.
    std::function<void()> onPurchase;

    // The dialog, hidden, on `canvasRoot`.
    static NotenoughCoin& Build(engine::Application& app, engine::GameObject& canvasRoot);
    // The dialog of the current scene, or null.
    static NotenoughCoin* Of(engine::Application& app);

    void Show();
    void Dismiss();
    void OnPurchasCoin();
    bool IsShown() const { return shown_; }

private:
    bool shown_ = false;
};

}  // namespace Carrom
