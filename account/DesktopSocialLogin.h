#pragma once
// The desktop's social login: the native-app authorization code flow with proof key. Login opens
// the provider's authorization page in the system browser, asking for the read permissions in
// order, with a redirect to a listener on 127.0.0.1 (LoopbackRedirect); the code that comes back
// (with the state this attempt made, else it is refused) is exchanged with the verifier for the
// access token, and the graph gives the user's id and name. FriendsWhoPlay asks the graph for the
// friends. Every request has the server client's time-out; the browser step has its own.
//
// A FrameSystem: the steps advance at the start of each frame, on the main thread, where the
// callbacks run. The token, the code and the verifier are never logged. Install registers it as
// the app's SocialLogin.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/SocialLogin.h"
#include "engine/core/Application.h"

namespace engine {
class HttpTransfer;
}

namespace Carrom {

class LoopbackRedirect;

struct DesktopSocialLoginOptions {
    std::string authorizeUrl;  // the provider's authorization page
    std::string tokenUrl;      // where a code is exchanged for a token
    std::string graphUrl;      // the graph's base, ending in "/": "me" and "me/friends" are below it
    std::string clientId;
    double requestTimeoutSeconds = 25;
    double browserTimeoutSeconds = 300;  // how long the player may take in the browser
    // Opens the address in the system browser; false when it could not be started.
    std::function<bool(const std::string& address)> openBrowser;
};

class DesktopSocialLogin final : public SocialLogin, public engine::FrameSystem {
public:
    DesktopSocialLogin(engine::Application& app, DesktopSocialLoginOptions options);
    ~DesktopSocialLogin() override;
    static DesktopSocialLogin& Install(engine::Application& app, DesktopSocialLoginOptions options);

    void Login(LoginDone done) override;
    void Logout() override;
    bool IsLoggedIn() const override { return signedIn_.has_value(); }
    void FriendsWhoPlay(FriendsDone done) override;

    void BeginFrame(engine::Application& app) override;

    // The authorization page's address for this attempt (scope in the permissions' order).
    static std::string AuthorizationAddress(const DesktopSocialLoginOptions& options,
                                            const std::string& redirectUri, const std::string& state,
                                            const std::string& challenge);

private:
    enum class Step { Idle, Browser, Token, Profile };
    void Finish(std::optional<SocialAccount> account, std::string error);
    void OnRedirect(const std::string& query);
    std::shared_ptr<engine::HttpTransfer> Post(const std::string& url,
                                               std::vector<std::pair<std::string, std::string>> form);

    engine::Application& app_;
    DesktopSocialLoginOptions options_;
    Step step_ = Step::Idle;
    LoginDone done_;
    std::unique_ptr<LoopbackRedirect> redirect_;
    std::string verifier_, state_, redirectUri_, token_;
    double browserDeadline_ = 0;
    std::shared_ptr<engine::HttpTransfer> transfer_;
    std::optional<SocialAccount> signedIn_;
    std::vector<std::pair<std::shared_ptr<engine::HttpTransfer>, FriendsDone>> friendQueries_;
};

}  // namespace Carrom
