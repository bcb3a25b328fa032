#pragma once
// One device of the tests: an Application with the game's home scene, account screens, session and
// server client against a real game server on loopback, drawn by the headless renderer and driven
// by name through the UI test driver. Waiting runs frames of 1/60 s while the network is polled;
// every wait has a bound.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/SocialLogin.h"
#include "engine/core/Application.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/ui/testing/UiTestDriver.h"
#include "server/NativePlatform.h"
#include "server/PreferenceManager.h"

namespace Carrom::testing {

// Addresses handed to the system's opener.
class RecordingOpener final : public quorvane::PlatformOpener {
public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

// A social network that answers at once with the account it is given (or refuses without one).
class ScriptedSocialLogin final : public SocialLogin {
public:
    std::optional<SocialAccount> account;
    std::vector<std::string> friends;
    bool loggedIn = false;
    int friendQueries = 0;

    void Login(LoginDone done) override {
        loggedIn = account.has_value();
        done(account, account ? "" : "cancelled");
    }
    void Logout() override { loggedIn = false; }
    bool IsLoggedIn() const override { return loggedIn; }
    void FriendsWhoPlay(FriendsDone done) override {
        ++friendQueries;
        done(friends);
    }
};

struct HomeDeviceOptions {
    std::string serverBaseUrl;
    std::filesystem::path dataDir;
    std::shared_ptr<SocialLogin> social;  // null: no social login configured
    // The desktop sign-in through this stand-in network (its browser included), instead of `social`.
    class StandInProvider* provider = nullptr;
    double requestTimeoutSeconds = 10;
};

class HomeDevice {
public:
    explicit HomeDevice(HomeDeviceOptions options);
    ~HomeDevice();

    engine::Application app{engine::ApplicationConfig{.seed = 7, .headless = true}};
    std::shared_ptr<engine::HeadlessRenderer> renderer = std::make_shared<engine::HeadlessRenderer>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    engine::CurlHttpClient* http = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;
    int trickShotOpens = 0, friendRoomOpens = 0, joinByCodeOpens = 0;
    bool tamperState = false;  // the browser changes the redirect's state

    PreferenceManager& Prefs() { return PreferenceManager::Of(app); }
    // Runs frames until `done` holds; false after `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1500);
    // Whether an object of that name is active in the scene.
    bool Shown(std::string_view name);
    // Clicks the object by name once it is shown.
    void Click(std::string_view name);
    // Loads "Home" and signs a guest in through the first-run panel; false when it did not happen.
    bool SignInAsGuest();
    // The text of the first drawn text command containing `part`, or "".
    std::string DrawnText(std::string_view part);
};

}  // namespace Carrom::testing
