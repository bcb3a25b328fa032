// The desktop social login end to end: the game opens the stand-in network's authorization page in
// "the browser" (an HTTP client that follows the redirect to the game's loopback listener), trades
// the code and proof key for a token, signs in to the real game server, which checks the token with
// the same network, and sends the friends who play.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "account/DesktopSocialLogin.h"
#include "account/FriendCell.h"
#include "account/FriendsPanel.h"
#include "account/Pkce.h"
#include "account/tests/HomeDevice.h"
#include "account/tests/StandInProvider.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/gameserver/GameServer.h"
#include "services/gameserver/SocialLoginVerifier.h"
#include "shell/HomeController.h"

namespace Carrom::testing {
namespace {

namespace fs = std::filesystem;

class SocialLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps runs on the same machine out of each other's data.
        dir_ = fs::temp_directory_path() / ("carrom-social-" + std::to_string(std::random_device{}()));
        // Dana's friend 9002 signs in to the game in these tests; 9999 has no account at the
        // network at all.
        provider_.AddAccount("9001", {"Dana", {"9002", "9999"}});
        provider_.AddAccount("9002", {"Eshan", {}});
        GameServer::GameServerOptions options;
        // Port 0 lets the system pick a free port. Device() reads the real one from Port(), so it
        // can be called only after Listen() has succeeded.
        options.settings.listen = "127.0.0.1:0";
        options.settings.threads = 2;
        options.settings.handlerThreads = 4;
        options.settings.socialLoginVerification = "VERIFIED";
        options.settings.socialGraphUrl = provider_.GraphUrl();
        options.dataDir = (dir_ / "server").string();
        options.log = [](const std::string&) {};
        std::string error;
        server_ = GameServer::GameServer::Open(std::move(options), error);
        ASSERT_TRUE(server_) << error;
        ASSERT_TRUE(server_->Listen(error)) << error;
    }
    void TearDown() override {
        // Devices go before the server they talk to, and the directory goes last, when neither has
        // files in it any more.
        devices_.clear();
        server_.reset();
        fs::remove_all(dir_);
    }

    // Each device gets its own data directory, numbered by how many exist already (device0,
    // device1), so players share no stored login. The returned reference survives later calls,
    // because the vector holds pointers and growth moves only those.
    HomeDevice& Device(double timeoutSeconds = 10) {
        HomeDeviceOptions o;
        o.serverBaseUrl = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/carrom/v1/";
        o.dataDir = dir_ / ("device" + std::to_string(devices_.size()));
        o.provider = &provider_;
        o.requestTimeoutSeconds = timeoutSeconds;
        devices_.push_back(std::make_unique<HomeDevice>(std::move(o)));
        return *devices_.back();
    }

    bool SignIn(HomeDevice& d, const std::string& socialId) {
        // The account must be named before the click, since the authorization page signs in
        // whoever is set when it is asked.
        provider_.SignInNext(socialId);
        d.app.scenes().LoadSceneAsync("Home");
        if (!d.RunUntil([&] { return d.Shown("FacebookLoginButton"); })) return false;
        d.Click("FacebookLoginButton");
        // Waits for both the stored login and the home page, so a test that goes on can click the
        // tabs at once.
        return d.RunUntil([&] { return d.Prefs().IsFBLogin() && d.Shown("HomePage"); });
    }

    StandInProvider provider_;
    fs::path dir_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::vector<std::unique_ptr<HomeDevice>> devices_;
};

TEST_F(SocialLoginTest, SignsInThroughTheBrowserAndSendsTheFriendsWhoPlay) {
    // Eshan signs in first, so the game server already has his account when Dana's friend list
    // arrives.
    HomeDevice& eshan = Device();
    ASSERT_TRUE(SignIn(eshan, "9002"));
    HomeDevice& dana = Device();
    ASSERT_TRUE(SignIn(dana, "9001"));
    EXPECT_EQ(dana.Prefs().UserName(), "Dana");
    EXPECT_EQ(dana.Prefs().LoginType(), "FB_LOGIN");
    EXPECT_NE(dana.Prefs().UserId(), eshan.Prefs().UserId());

    const auto asked = provider_.LastAuthorization();
    EXPECT_EQ(asked.at("scope"), "public_profile,email,user_friends") << "the three permissions, in order";
    EXPECT_EQ(asked.at("code_challenge_method"), "S256");
    // rfind with position 0 can match only at the start, which makes this a prefix test; the port
    // after the colon differs from run to run.
    EXPECT_EQ(asked.at("redirect_uri").rfind("http://127.0.0.1:", 0), 0u) << asked.at("redirect_uri");
    EXPECT_GE(asked.at("state").size(), 22u);
    ASSERT_TRUE(dana.RunUntil([&] { return provider_.FriendQueries() >= 1; }));

    // Eshan plays and is Dana's friend at the network: he has her request.
    eshan.Click("FriendsTab");
    auto& panel = *static_cast<FriendsPanel*>(HomeController::Of(eshan.app)->friendsPanel);
    bool seen = false;
    // The request passes from Dana's game through the server to Eshan's list, and nothing signals
    // its arrival here, so the test looks again up to 50 times and stops at the first success.
    for (int look = 0; look < 50 && !seen; ++look) {
        // The condition is never true, so this simply runs Dana's game for the full allowance of
        // 20.
        dana.RunUntil([] { return false; }, 20);  // Dana's game sends the list it got
        eshan.Click("RequestsListTab");
        // The cells are read only once the list request has finished; earlier they could still be
        // those of the previous look.
        eshan.RunUntil([&] { return !panel.isRequestInProgress; });
        seen = panel.ShownCells().size() == 1 && panel.ShownCells()[0]->nameText->text == "Dana";
        if (!seen) {
            // Leaving the tab and coming back opens the requests list anew for the next look.
            eshan.Click("HomeTab");
            eshan.Click("FriendsTab");
        }
    }
    EXPECT_TRUE(seen);
}

TEST_F(SocialLoginTest, ARedirectOfAnotherAttemptIsRefusedAndNothingIsStored) {
    HomeDevice& d = Device();
    // The browser now appends a character to the returned state, so it no longer equals the one
    // the game sent.
    d.tamperState = true;
    provider_.SignInNext("9001");
    d.app.scenes().LoadSceneAsync("Home");
    ASSERT_TRUE(d.RunUntil([&] { return d.Shown("FacebookLoginButton"); }));
    d.Click("FacebookLoginButton");
    ASSERT_TRUE(d.RunUntil([&] { return !d.Shown("LoginProgress"); }));
    EXPECT_TRUE(d.Shown("LoginPanel")) << "a refused sign-in stays on the panel";
    EXPECT_FALSE(d.Prefs().IsLogin());
    EXPECT_FALSE(d.app.Get<SocialLogin>().IsLoggedIn());
    EXPECT_EQ(provider_.TokenRefusals(), 0) << "the code of a foreign redirect is never even tried";

    // The next attempt, untampered, goes through.
    d.tamperState = false;
    // No new SignInNext() is needed: the provider keeps the named account, 9001, until another one
    // is set.
    d.Click("FacebookLoginButton");
    EXPECT_TRUE(d.RunUntil([&] { return d.Prefs().IsFBLogin(); }));
}

TEST_F(SocialLoginTest, TheServerChecksTheTokenWithTheNetwork) {
    GameServer::ProviderSocialLoginVerifier verifier(provider_.GraphUrl(), 5);
    // A real token of 9001's, got the way the game gets one.
    HomeDevice& d = Device();
    ASSERT_TRUE(SignIn(d, "9001"));
    std::optional<SocialAccount> account;
    // A second login, made directly on the service, hands the test the raw token in its callback.
    provider_.SignInNext("9001");
    d.app.Get<SocialLogin>().Login(
        [&](std::optional<SocialAccount> a, std::string) { account = std::move(a); });
    ASSERT_TRUE(d.RunUntil([&] { return account.has_value(); }));
    const std::string token = account->token;
    struct Case {
        std::string id, token;
        bool accepted;
    } const cases[] = {{"9001", token, true},
                       {"9002", token, false},  // someone else's id with Dana's token
                       {"9001", "not-a-token", false},
                       {"9001", "", false},
                       {"", token, false}};
    // Verify() returns an empty string for an accepted login and a reason otherwise, hence the
    // comparison of empty() with the expected result. In the second case the token itself is good,
    // but the network answers that it belongs to 9001.
    for (const Case& c : cases)
        EXPECT_EQ(verifier.Verify("FB_LOGIN", c.id, c.token).empty(), c.accepted) << c.id;
    GameServer::ProviderSocialLoginVerifier dead(
        "http://127.0.0.1:" + std::to_string(engine::testing::ClosedLoopbackPort()) + "/graph/", 2);
    // A network that can't be reached counts as a refusal, never as consent to the login.
    EXPECT_EQ(dead.Verify("FB_LOGIN", "9001", "tok"), GameServer::ProviderSocialLoginVerifier::kNotVerified);
}

TEST_F(SocialLoginTest, AStalledFriendsQueryEndsWithTheRequestTimeOut) {
    HomeDevice& d = Device(/*timeoutSeconds=*/1);
    ASSERT_TRUE(SignIn(d, "9001"));
    // Stalling starts only after the sign-in is complete, so the login itself is not held up.
    provider_.StallFriends(true);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // list. A single optional could not tell "no answer yet" from "answered without a list".
    std::optional<std::optional<std::vector<std::string>>> answer;
    d.app.Get<SocialLogin>().FriendsWhoPlay(
        [&](std::optional<std::vector<std::string>> ids) { answer = ids; });
    // Real time passes in the transfer: frames run until the time-out has answered.
    ASSERT_TRUE(d.RunUntil([&] { return answer.has_value(); }, 100000));
    EXPECT_FALSE(answer->has_value()) << "a dead network gives no list, and the panel goes on";
}

TEST(Pkce, TheChallengeIsTheVerifiersHashAndQueriesAreReadStrictly) {
    // RFC 7636, appendix B.
    EXPECT_EQ(Pkce::Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const std::string verifier = Pkce::NewVerifier();
    // 32 bytes in unpadded base64url take 43 characters, which is also the shortest verifier the
    // RFC allows.
    EXPECT_EQ(verifier.size(), 43u);
    EXPECT_NE(verifier, Pkce::NewVerifier());
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // Escapes are decoded, a plus becomes a space, and a key with nothing after its equals sign is
    // kept with an empty value.
    const auto fields = Pkce::ParseQuery("code=a%2Fb&state=x+y&empty=");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->at("code"), "a/b");
    EXPECT_EQ(fields->at("state"), "x y");
    EXPECT_EQ(fields->at("empty"), "");
    // In order: an escape that is not hex, one cut short, a repeated key and an empty key. Each
    // makes the whole query fail, not just the one field.
    for (const char* bad : {"code=%zz", "code=%4", "code=1&code=2", "=x"})
        EXPECT_FALSE(Pkce::ParseQuery(bad)) << bad;
}

}  // namespace
}  // namespace Carrom::testing
