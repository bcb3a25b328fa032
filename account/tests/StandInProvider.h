#pragma once
// A small social network on a loopback port for the tests: the authorization page (which signs in
// whichever account the test names and redirects with a code), the token exchange that checks the
// proof key, and the graph ("me", "me/friends") that the game and the game server ask. It also
// plays the system browser: Browse() fetches the authorization address and follows the redirect to
// the game's loopback listener, as a browser would.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/tests/support/TestHttpServer.h"

namespace Carrom::testing {

class StandInProvider {
public:
    struct Account {
        std::string name;
        std::vector<std::string> friends;
    };
    static constexpr const char* kClientId = "carrom-desktop";

    StandInProvider();
    ~StandInProvider();

    std::string AuthorizeUrl() const { return server_->Origin() + "/dialog/authorize"; }
    std::string TokenUrl() const { return server_->Origin() + "/oauth/token"; }
    std::string GraphUrl() const { return server_->Origin() + "/graph/"; }

    void AddAccount(std::string socialId, Account account);
    void SignInNext(std::string socialId);  // who the authorization page signs in
    void StallFriends(bool stall);          // the friends query never finishes
    // The browser: fetches `address`, following redirects. `tamperState`: the redirect's state is
    // changed on the way (another tab, a forged link).
    bool Browse(const std::string& address, bool tamperState = false);

    // What the authorization page was asked last.
    std::map<std::string, std::string> LastAuthorization() const;
    int FriendQueries() const;
    int TokenRefusals() const;

private:
    engine::testing::TestResponse Handle(const engine::testing::TestRequest& request);

    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;
    std::string next_;
    struct Grant {
        std::string challenge, redirectUri, socialId;
    };
    std::map<std::string, Grant> codes_;
    std::map<std::string, std::string> tokens_;  // token -> social id
    std::map<std::string, std::string> lastAuthorization_;
    bool stallFriends_ = false;
    int friendQueries_ = 0, tokenRefusals_ = 0, issued_ = 0;
    std::unique_ptr<engine::testing::TestHttpServer> server_;
};

}  // namespace Carrom::testing
