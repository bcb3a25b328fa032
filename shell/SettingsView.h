#pragma once
// The settings popup (the header's gear): the player's card, the sound, music and vibration switches
// (stored at once), the social login or logout, the rules and privacy pages, the contact mail and
// the version. Named SettingsView because Carrom::Settings is the program's configuration. Main
// thread only.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;

class SettingsView : public engine::Component {
public:
    HomeController* homeController = nullptr;
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Button* backButton = nullptr;
    engine::Text* playerNameText = nullptr;
    engine::Image* playerImage = nullptr;
    engine::Text* actualLevelText = nullptr;
    engine::Text* rankingText = nullptr;
    engine::Text* coinBalanceText = nullptr;
    engine::Text* versionText = nullptr;
    engine::Button* soundToggle = nullptr;
    engine::Button* musicToggle = nullptr;
    engine::Button* vibrationToggle = nullptr;
    engine::Button* fbLogin = nullptr;
    engine::Button* fbLogout = nullptr;
    engine::GameObject* progressBar = nullptr;

    static SettingsView& Build(engine::Application& app, engine::GameObject& parent,
                               HomeController& controller);

    // The contact address when the settings name none.
    static constexpr std::string_view kDefaultContactMail = "support@carrom.example";

    void Show();
    void Dismiss();
    bool IsShown() const;
    void InitSettings();
    void OnSound(bool isManual);
    void OnMusic(bool isManual);
    void OnVibration(bool isManual);
    // "RULES", "PRIVACY_POLICY", "HELP".
    void OnClick(std::string_view id);
    void LoginWithFacebook();
    void LogoutFromFacebook();
    void OnLoginResult(bool isSuccess);
    void ManageFacebookButton();

    // The address OnClick opens for `id`; empty when there is none (no server configured).
    std::string AddressOf(std::string_view id) const;
};

}  // namespace Carrom
