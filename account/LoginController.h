#pragma once
// Turns a login choice into "userLogin" and tells whichever screen asked (one result listener at a
// time: the login panel, the profile, settings or the friends screen install theirs while open).
//
// A login replaces the stored account only once the server's answer is a valid "OK" with a user id
// and a token: a refused, failed or undecodable answer leaves the account that was there, and says
// so to the listener. Leaving the social account logs in as a new guest. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "server/ServerActions.h"

namespace Carrom {

class SocialLogin;

class LoginController : public engine::Component {
public:
    using LoginResult =
        std::function<void(bool isSuccess, std::string_view loginType, std::string_view message)>;
    LoginResult OnLoginResult;

    static constexpr std::string_view kSocialFailed = "Fail to login facebook";
    static constexpr std::string_view kGuestFailed = "Fail to login";

    static LoginController* Of(engine::Application& app);

    // The social login, then "userLogin" with "FB_LOGIN".
    void LoginAsFacebook();
    void LoginFacebookFromProfile() { LoginAsFacebook(); }
    // "userLogin" as a new guest (a generated name, the default picture).
    void LogoutFacebookFromProfile();
    void RequestForLogin(GuestOrSocialLogin login);
    // The friends who play, sent to the server when there are any.
    void GetUserFacebookFriends();
    void UpdateFacebookFriends(const std::vector<std::string>& ids);
    bool IsRequestInProgress() const { return inProgress_; }

private:
    SocialLogin* Social() const;
    void Report(bool isSuccess, std::string_view loginType, std::string_view message);
    void OnLoginAnswer(const std::string& loginType, int resultCode,
                       const std::optional<std::string>& result);

    bool inProgress_ = false;
};

}  // namespace Carrom
