#pragma once
// The social network's login, as the game asks for it: sign in (with the read permissions below, in
// this order), the signed-in user's name, the friends who also play, sign out. A service of the
// Application: the desktop build's DesktopSocialLogin signs in through the system browser; tests
// hand in their own. Every callback arrives on the main thread, once, and none after the provider
// is destroyed. Never log or show the token.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Carrom {

struct SocialAccount {
    std::string socialId;  // the user's id at the social network
    std::string token;     // the access token our server checks with the social network: a secret
    std::string name;      // as the social network has it
};

class SocialLogin {
public:
    static constexpr std::array<std::string_view, 3> kReadPermissions{"public_profile", "email",
                                                                      "user_friends"};

    virtual ~SocialLogin() = default;

    // The account, or nullopt with why not (cancelled, refused, timed out, unreachable).
    using LoginDone = std::function<void(std::optional<SocialAccount> account, std::string error)>;
    virtual void Login(LoginDone done) = 0;
    virtual void Logout() = 0;
    virtual bool IsLoggedIn() const = 0;
    // The social ids of the signed-in user's friends who play; nullopt when the query failed or
    // timed out (an empty list is an answer).
    using FriendsDone = std::function<void(std::optional<std::vector<std::string>> ids)>;
    virtual void FriendsWhoPlay(FriendsDone done) = 0;
};

}  // namespace Carrom
