#pragma once
// The consent popup of the home scene: may the ads be personalised? Agree calls the listener with
// true, Disagree with false; either then dismisses the popup (hidden, listener forgotten). Built
// hidden into the home scene's popup layer by InstallAds. Main thread only.
#include <functional>

#include "engine/core/Component.h"

namespace Carrom {

class UserConsent : public engine::Component {
public:
    static constexpr const char* AGREE = "AGREE";
    static constexpr const char* DISAGREE = "DISAGREE";
    static constexpr const char* NONE = "NONE";

    static UserConsent& Build(engine::Application& app, engine::GameObject& popupLayer);

    void Show(std::function<void(bool)> listener);
    void Dismiss();
    bool IsShown() const;

    engine::GameObject* background = nullptr;
    engine::GameObject* content = nullptr;

private:
    void Answer(bool agree);
    std::function<void(bool)> isAgreeListener;
};

}  // namespace Carrom
