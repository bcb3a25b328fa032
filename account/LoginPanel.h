#pragma once
// The first-run screen: play as a guest or sign in with the social account, and the privacy policy.
// While it is open the session does not sync (a guest login would race the choice). Main thread only.
#include "engine/core/Component.h"
#include "shell/HomePanel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;
class LoginController;

class LoginPanel : public engine::Component, public HomePanel {
public:
    HomeController* homeController = nullptr;
    LoginController* loginController = nullptr;
    engine::Button* facebookButton = nullptr;
    engine::GameObject* progressBar = nullptr;
    engine::Text* versionText = nullptr;

    static constexpr std::string_view kNetworkIssue = "Network issue, Please retry.";

    static LoginPanel& Build(engine::Application& app, engine::GameObject& parent, HomeController& controller,
                             LoginController& loginController);

    void Show() override;
    void Dismiss() override;
    void LoginAsFacebook();
    void LoginAsGuest();
    void OpenPrivacyPolicyUrl();
    bool IsShown() const;
};

}  // namespace Carrom
