#pragma once
// The player's own card (picture, name, referral code with copy and share, coins, rank, level,
// match statistics) with the social login or logout and the way into the editor. Main thread only.
#include "engine/core/Component.h"
#include "shell/HomePanel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;
class LoginController;

class Profile : public engine::Component, public HomePanel {
public:
    HomeController* homeController = nullptr;
    LoginController* loginController = nullptr;
    engine::Image* playerImage = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* referralText = nullptr;
    engine::Text* coinText = nullptr;
    engine::Text* rankText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* statsText = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* fbLogin = nullptr;
    engine::Button* fbLogout = nullptr;
    engine::GameObject* progressBar = nullptr;

    static Profile& Build(engine::Application& app, engine::GameObject& popups, HomeController& controller,
                          LoginController& loginController);

    void Show() override;
    void Dismiss() override;
    void OnEditProfile();
    void CopyReferralCode();
    void ShareCode();
    void LoginWithFacebook();
    void LogoutFromFacebook();
    void OnLoginResult(bool isSuccess);

private:
    void Fill();
};

}  // namespace Carrom
