#pragma once
// The connecting overlay: a dimmed screen with a message and the start-up or the network mark.
// Dismiss() hides it after 2 s of real time, so a quick answer does not flash it. Main thread only.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace Carrom {

class GameLoader : public engine::Component {
public:
    static constexpr double kDismissDelaySeconds = 2;

    engine::GameObject* wifiIndicator = nullptr;
    engine::GameObject* initializationIndicator = nullptr;
    engine::Text* messages = nullptr;
    engine::GameObject* container = nullptr;

    static GameLoader& Build(engine::Application& app, engine::GameObject& parent);

    void ShowGameLoaderView(std::string message, bool isInitialized);
    void Dismiss();
    bool IsShown() const;

private:
    engine::Routine DismissLater();
    engine::RoutineHandle pending_{};
};

}  // namespace Carrom
