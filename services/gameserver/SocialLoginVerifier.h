#pragma once
// Checks that a social login token belongs to the social id the device names. The Facebook check
// talks to the outside, so it is a service handed to the server: a real verifier asks the social
// network; the two below serve a server that has none.
#include <string>

namespace Carrom::GameServer {

class SocialLoginVerifier {
public:
    virtual ~SocialLoginVerifier() = default;
    // "" when the token proves the id, else why not (shown to the player). Any thread; may block.
    virtual std::string Verify(const std::string& loginType, const std::string& socialId,
                               const std::string& token) = 0;
};

// Takes the device's word. Only for a server that nobody but this machine can reach (the game's
// embedded server, tests): anyone who can reach it could otherwise sign in as anyone.
class TrustingSocialLoginVerifier final : public SocialLoginVerifier {
public:
    std::string Verify(const std::string&, const std::string& socialId, const std::string& token) override {
        return socialId.empty() || token.empty() ? "The social login did not send its credentials." : "";
    }
};

// For a public server without a verifier: social logins are refused, guests still play.
class RefusingSocialLoginVerifier final : public SocialLoginVerifier {
public:
    std::string Verify(const std::string&, const std::string&, const std::string&) override {
        return "Facebook login is not available on this server. Please play as a guest.";
    }
};

// Asks the social network's graph who the token belongs to ("me", with the token in the POST body)
// and compares the id with the one the device names. Blocks the handler thread for at most
// `timeoutSeconds`; an unreachable or slow graph refuses the login (the player may retry). The
// token is never logged.
class ProviderSocialLoginVerifier final : public SocialLoginVerifier {
public:
    // `graphUrl`: the graph's base, ending in "/" (https, or http on a loopback host).
    ProviderSocialLoginVerifier(std::string graphUrl, double timeoutSeconds);
    std::string Verify(const std::string& loginType, const std::string& socialId,
                       const std::string& token) override;

    static constexpr const char* kNotVerified = "Your Facebook login could not be checked. Please try again.";

private:
    std::string graphUrl_;
    double timeoutSeconds_;
};

}  // namespace Carrom::GameServer
