#pragma once
// A long platform toast drawn by the game: a dark pill near the bottom of the screen on its own
// canvas above the alerts, gone after kLongSeconds of real time (pausing the game does not hold it).
// A new toast replaces the one on screen. The object is named "Toast" and its text "ToastText".
#include <string>

#include "engine/core/Component.h"

namespace Carrom {

class ToastView : public engine::Component {
public:
    static constexpr double kLongSeconds = 3.5;
    static constexpr int kSortingOrder = 950;

    static ToastView& Show(engine::Application& app, std::string message);
    const std::string& Message() const { return message_; }

protected:
    void Start() override;

private:
    engine::Routine Expire();
    std::string message_;
};

}  // namespace Carrom
