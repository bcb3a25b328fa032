#pragma once
// The session's alert: a dimmed full-screen panel on its own canvas above every screen, with an
// optional title bar, the message and one or two buttons. A button's action receives the dialog and
// closes it itself (Dismiss); the dialog never closes on its own. Objects are named so that tests
// and the headless build read and press them: "AlertDialog" / "Title" / "Message" / "PositiveButton"
// / "NegativeButton".
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace Carrom {

class AlertDialog : public engine::Component {
public:
    using Action = std::function<void(AlertDialog&)>;

    // Builds and shows the dialog in the current scene. No `negativeButtonAction`: one button.
    static AlertDialog& Show(engine::Application& app, std::optional<std::string> title, std::string message,
                             std::string positiveButtonName, std::string negativeButtonName,
                             Action positiveButtonAction, Action negativeButtonAction);

    // Hides and destroys the dialog (its whole canvas).
    void Dismiss();
    // What it shows; the button names are empty when that button is absent.
    const std::optional<std::string>& Title() const { return title_; }
    const std::string& Message() const { return message_; }
    const std::string& PositiveButtonName() const { return positive_; }
    const std::string& NegativeButtonName() const { return negative_; }
    // Presses a button as a click would.
    void PressPositive();
    void PressNegative();

    static constexpr int kSortingOrder = 900;

private:
    std::optional<std::string> title_;
    std::string message_, positive_, negative_;
    Action positiveAction_, negativeAction_;
    bool dismissed_ = false;
};

}  // namespace Carrom
