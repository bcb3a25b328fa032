/*
 * Assembles a complete client for a test and gives it bounded waits. The constructor registers the
 * engine services, then settings, preferences, platform and network client, an optional social
 * login, the session and finally the scene with its screens, each step building on the ones
 * before. Clicks and the guest sign-in go through RunUntil, which alternates one frame with a
 * short wait for network activity.
 */
#include "account/tests/HomeDevice.h"

#include <chrono>

#include "account/AccountScreens.h"
#include "account/DesktopSocialLogin.h"
#include "account/EditProfile.h"
#include "account/LoginPanel.h"
#include "account/tests/StandInProvider.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "server/CallRestAPI.h"
#include "server/NativeUtility.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"

namespace Carrom::testing {

namespace fs = std::filesystem;

HomeDevice::HomeDevice(HomeDeviceOptions o) {
    app.services().Register<engine::Screen>(std::make_shared<engine::Screen>(540, 960));
    engine::Resources::Install(app, {fs::path(CARROM_ASSET_DIR), fs::path(CARROM_SOURCE_DIR) / "assets"});
    engine::Input::Install(app);
    engine::EventSystem::Install(app);
    engine::RenderSystem::Install(app, renderer);
    Settings settings;
    settings.serverBaseUrl = o.serverBaseUrl;
    settings.dataDir = o.dataDir;
    settings.cacheDir = o.dataDir / "cache";
    // Nothing listens there: "is the network up" is answered at once, by a refused connection.
    settings.probeUrl = "http://127.0.0.1:9/";
    settings.requestTimeoutSeconds = o.requestTimeoutSeconds;
    app.services().Register(std::make_shared<Settings>(settings));
    PreferenceManager::Install(app, settings.dataDir, [](std::string_view) { return std::nullopt; });
    quorvane::NativeUtilityOptions native;
    native.dataDir = settings.dataDir;
    native.opener = opener;
    quorvane::NativeUtility::Install(app, native);
    CallRestAPI::Install(app, settings);
    // Kept for RunUntil, which waits on this client between frames.
    http = &app.Get<engine::CurlHttpClient>();
    // With neither `social` nor `provider` given, no SocialLogin is registered, and the screens
    // find none.
    if (o.social) app.services().Register<SocialLogin>(o.social);
    if (StandInProvider* provider = o.provider) {
        DesktopSocialLoginOptions social;
        social.authorizeUrl = provider->AuthorizeUrl();
        social.tokenUrl = provider->TokenUrl();
        social.graphUrl = provider->GraphUrl();
        social.clientId = StandInProvider::kClientId;
        social.requestTimeoutSeconds = o.requestTimeoutSeconds;
        // Reads tamperState when the browser is opened, not now, so a test can set the flag after
        // the device is built.
        social.openBrowser = [this, provider](const std::string& address) {
            return provider->Browse(address, tamperState);
        };
        DesktopSocialLogin::Install(app, std::move(social));
    }
    InstallServerSession(app);
    HomeScene& home = HomeScene::Install(app);
    InstallAccountScreens(app, home);
    // These three modes just count how often they were opened. The other play modes get no handler
    // here, and a test relies on their buttons being disabled for that reason.
    home.SetHandler(HomePlayMode::TrickShots, [this] { ++trickShotOpens; });
    home.SetHandler(HomePlayMode::PlayWithFriend, [this] { ++friendRoomOpens; });
    home.SetHandler(HomePlayMode::JoinRoomByCode, [this] { ++joinByCodeOpens; });
    driver = std::make_unique<engine::UiTestDriver>(app);
}

HomeDevice::~HomeDevice() = default;

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more after the last. The default 1500 frames are 25 seconds of game time.
bool HomeDevice::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        app.Frame(1.0 / 60);
        http->WaitForActivity(std::chrono::milliseconds(2));
    }
    return done();
}

// An unknown name counts as not shown, and so does an active object below an inactive parent.
bool HomeDevice::Shown(std::string_view name) {
    engine::GameObject* o = app.world().Find(name);
    return o && o->activeInHierarchy();
}

// Waits at most 120 frames, 2 seconds of game time, for the object. The click is passed to the
// driver even if the wait ran out.
void HomeDevice::Click(std::string_view name) {
    RunUntil([&] { return Shown(name); }, 120);
    driver->Click(name);
}

bool HomeDevice::SignInAsGuest() {
    app.scenes().LoadSceneAsync("Home");
    if (!RunUntil([&] { return Shown("GuestLoginButton"); })) return false;
    Click("GuestLoginButton");
    // Both are needed: the stored login shows that the server answered, the button that the editor
    // is open and can be clicked.
    if (!RunUntil([&] { return Prefs().IsLogin() && Shown("SaveProfileButton"); })) return false;
    Click("SaveProfileButton");
    return RunUntil([&] { return !Shown("EditProfile"); });
}

// Searches the frame rendered last, so a text changed since then is found only after another
// frame.
std::string HomeDevice::DrawnText(std::string_view part) {
    for (const engine::DrawCommand& c : renderer->last().commands)
        if (c.kind == engine::DrawKind::Text && c.text.find(part) != std::string::npos) return c.text;
    return {};
}

}  // namespace Carrom::testing
