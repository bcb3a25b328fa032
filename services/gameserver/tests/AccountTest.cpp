// Accounts through real HTTP: login, tokens, sync, profile, and the refusals every action shares.
#include "services/gameserver/AccessTokens.h"
#include "services/gameserver/tests/ServerFixture.h"

namespace Carrom::GameServer::Testing {
namespace {

class AccountTest : public ServerFixture {};

TEST_F(AccountTest, GuestLoginIssuesATokenThatIsStoredOnlyAsItsHash) {
    const auto account = Guest("Asha");
    ASSERT_EQ(account.token.size(), 64u);
    EXPECT_NE(Guest("Asha").token, account.token);

    std::optional<std::int64_t> owner;
    ASSERT_EQ(Server().Store().Read([&](GameStoreReader& r) {
        if (auto row = r.FindToken(AccessTokens::Hash(account.token))) owner = row->userId;
    }),
              "");
    EXPECT_EQ(owner, account.id);
    EXPECT_EQ(databases.Contents(serverDatabase).find(account.token), std::string::npos);

    const auto sync = Client().Post("syncUserData", {{"access_token", account.token}});
    ASSERT_EQ(StatusOf(sync), "OK");
    EXPECT_EQ(sync["userDetail"]["nickName"], "Asha");
    EXPECT_EQ(sync["userDetail"]["coin"], 1000);
    EXPECT_EQ(sync["userDetail"]["strikerName"], "Common");
    EXPECT_EQ(sync["userDetail"]["matchingType"], "ONLINE");
    EXPECT_EQ(sync["giftRewardData"].size(), 4u);
    EXPECT_EQ(sync["spinRewards"]["rewards"].size(), 16u);
    EXPECT_EQ(sync["dailyRewards"]["id"], 1);
    EXPECT_LT(sync["dailyRewards"]["rewardTime"].get<std::int64_t>(), kStartMs);
    EXPECT_FALSE(sync["onlineClubs"].empty());
    EXPECT_EQ(sync["serverTime"], "2024-03-04 10:00:00 +00:00");
}

TEST_F(AccountTest, SignedInActionsAnswerLogoutForAForgedOrForeignTokenAndFailWithoutOne) {
    const auto alice = Guest("Alice");
    const auto bob = Guest("Bob");
    const std::vector<std::string> actions = {"updateUserProfile",
                                              "updateToken",
                                              "getAllFriends",
                                              "friendRequestAction",
                                              "getUserRank",
                                              "addCoin",
                                              "getPromotionalRewardData",
                                              "updatePromotionalRewardData",
                                              "getStrikerProducts",
                                              "purchaseStriker",
                                              "updateStriker",
                                              "createMatchHistory",
                                              "createMatchHistoryWithoutPlayerIds",
                                              "getMatchDetailsByRoomId",
                                              "inviteUser",
                                              "updateMatchHistory",
                                              "updateMatchHistoryForLocalAndComputer",
                                              "updateAdImpressionNew",
                                              "adClick",
                                              "updateTrickShortData",
                                              "updateFacebookFriends"};
    const int before = Balance(alice);
    for (const auto& action : actions) {
        SCOPED_TRACE(action);
        const auto forged = Client().Post(
            action, {{"user_id", std::to_string(alice.id)}, {"access_token", std::string(64, 'a')}});
        EXPECT_EQ(StatusOf(forged), "LOGOUT");
        const auto foreign =
            Client().Post(action, {{"user_id", std::to_string(alice.id)}, {"access_token", bob.token}});
        EXPECT_EQ(StatusOf(foreign), "LOGOUT");
        const auto missing = Client().Post(action, {{"user_id", std::to_string(alice.id)}});
        EXPECT_EQ(StatusOf(missing), "FAIL");
        EXPECT_EQ(MessageOf(missing), "missing field access_token");
    }
    EXPECT_EQ(StatusOf(Client().Post("syncUserData", {{"access_token", "nonsense"}})), "LOGOUT");
    EXPECT_EQ(Balance(alice), before);
}

TEST_F(AccountTest, MalformedRequestsFailWithAClearMessage) {
    const auto account = Guest();
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    };
    const std::string auth = "user_id=" + std::to_string(account.id) + "&access_token=" + account.token;
    const std::vector<Case> cases = {
        {"broken escape", auth + "&coin=%zz", "Bad request: malformed form encoding"},
        {"control character", auth + "&source=%01", "Bad request: field source is not valid text"},
        {"overlong field", auth + "&source=" + std::string(200 * 1024, 'x'),
         "Bad request: field source is too long"},
        {"missing amount", auth + "&source=DAILY", "missing field coin"},
        {"amount not a number", auth + "&coin=ten&source=DAILY", "field coin must be a whole number"},
        {"unknown source", auth + "&coin=10&source=LOTTERY",
         "field source must be DAILY, SPIN, GIFT or WIN_REWARDS"},
        {"user id not a number", "user_id=abc&access_token=" + account.token + "&coin=10&source=DAILY",
         "field user_id must be a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = Client().Send("POST", "/carrom/v1/json?action=addCoin", c.body);
        ASSERT_EQ(reply.status, 200u);
        const auto answer = nlohmann::json::parse(reply.body);
        EXPECT_EQ(StatusOf(answer), "FAIL");
        EXPECT_EQ(MessageOf(answer), c.message);
    }
    EXPECT_EQ(MessageOf(Client().Post("noSuchAction", {})), "Unknown action.");
    EXPECT_EQ(MessageOf(Client().Post("", {})), "No action was named.");
    EXPECT_EQ(MessageOf(Client().Post("userLogin", {{"login_type", "EMAIL"}})),
              "field login_type must be GUEST or FB_LOGIN");
    EXPECT_EQ(Balance(account), 1000);
    EXPECT_EQ(Ledger(account).size(), 1u);
}

TEST_F(AccountTest, FacebookLoginFindsTheSameAccountAgainAndKeepsRecentTokensValid) {
    const auto first = Facebook("fb-1", "Ravi");
    const auto second = Facebook("fb-1", "Someone Else");
    EXPECT_EQ(second.id, first.id);
    EXPECT_NE(second.token, first.token);
    EXPECT_EQ(StatusOf(Client().Post("syncUserData", {{"access_token", first.token}})), "OK");
    const auto sync = Client().Post("syncUserData", {{"access_token", second.token}});
    EXPECT_EQ(sync["userDetail"]["nickName"], "Ravi");
    EXPECT_EQ(sync["userDetail"]["loginType"], "FB_LOGIN");
    // Only the newest logins keep working.
    for (int i = 0; i < AccountActions::kTokensPerUser; ++i) Facebook("fb-1");
    EXPECT_EQ(StatusOf(Client().Post("syncUserData", {{"access_token", first.token}})), "LOGOUT");
    EXPECT_EQ(MessageOf(Client().Post("userLogin", {{"login_type", "FB_LOGIN"}, {"login_token", "x"}})),
              "missing field social_login_id");
}

// Loopback is no credential: every local process reaches the server there too.
TEST_F(AccountTest, FacebookLoginNeedsTheProvidersWordEvenOnLoopback) {
    auto login = [&](const std::string& socialId, const std::string& token) {
        return Client().Post(
            "userLogin", {{"login_type", "FB_LOGIN"}, {"social_login_id", socialId}, {"login_token", token}});
    };
    EXPECT_EQ(MessageOf(login("fb-9", "made-up")), "The social network did not confirm this login.");
    EXPECT_EQ(StatusOf(login("fb-9", "fb-token-fb-9")), "OK");

    socialLogin = nullptr;  // a server built without a verifier, listening on 127.0.0.1
    Restart();
    const auto answer = login("fb-9", "fb-token-fb-9");
    EXPECT_EQ(StatusOf(answer), "FAIL");
    EXPECT_EQ(answer["requestStatus"]["responseCode"], "403");
    EXPECT_EQ(StatusOf(Client().Post("userLogin", {{"login_type", "GUEST"}})), "OK");
}

TEST_F(AccountTest, ProfileUpdatesAreCheckedAndAReferralRewardsBothPlayersAfterAFinishedMatch) {
    const auto host = Guest("Host");
    const auto guest = Guest("Newcomer");
    const auto hostCode =
        Client()
            .Post("syncUserData", {{"access_token", host.token}})["userDetail"]["referralCode"]
            .get<std::string>();

    struct Case {
        Fields fields;
        const char* message;
    };
    const std::vector<Case> refusals = {
        {{{"user_name", "   "}}, "Please enter your name."},
        {{{"user_name", "N"}, {"country_name", "Atlantis"}}, "Please choose a country from the list."},
        {{{"user_name", "N"}, {"country_name", "India"}, {"state", "Texas"}},
         "Please choose a state from the list."},
        {{{"user_name", "N"}, {"image_id", "5000"}}, "That picture is not available."},
        {{{"user_name", "N"}, {"referral_code", "NOSUCHCODE"}}, "That referral code is not valid."},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.message);
        const auto answer = Call("updateUserProfile", guest, c.fields);
        EXPECT_EQ(StatusOf(answer), "FAIL");
        EXPECT_EQ(MessageOf(answer), c.message);
    }
    const auto updated = Call("updateUserProfile", guest,
                              {{"user_name", "  Meera K  "},
                               {"image_id", "7"},
                               {"country_name", "India"},
                               {"state", "Kerala"},
                               {"referral_code", hostCode}});
    ASSERT_EQ(StatusOf(updated), "OK") << updated.dump();
    EXPECT_EQ(updated["userDetail"]["nickName"], "Meera K");
    EXPECT_EQ(updated["userDetail"]["state"], "Kerala");
    EXPECT_EQ(updated["userDetail"]["usedReferralCode"], hostCode);
    EXPECT_EQ(
        MessageOf(Call("updateUserProfile", guest, {{"user_name", "M"}, {"referral_code", "OTHERCODE"}})),
        "A referral code has been used on this account already.");
    // Nothing for the referral until the newcomer has finished a match.
    EXPECT_EQ(Call("getPromotionalRewardData", host)["result"].size(), 1u);   // welcome
    EXPECT_EQ(Call("getPromotionalRewardData", guest)["result"].size(), 1u);  // welcome
    FinishAMatch(guest);
    EXPECT_EQ(Call("getPromotionalRewardData", host)["result"].size(), 2u);   // welcome + referral
    EXPECT_EQ(Call("getPromotionalRewardData", guest)["result"].size(), 2u);  // welcome + referral
    FinishAMatch(guest);
    EXPECT_EQ(Call("getPromotionalRewardData", host)["result"].size(), 2u);  // paid once
}

TEST_F(AccountTest, ReferenceDataAndDeviceReportsNeedNoAccount) {
    const auto countries = Client().Post("getAllCountry", {{"user_id", "0"}, {"access_token", ""}});
    ASSERT_EQ(StatusOf(countries), "OK");
    bool india = false;
    for (const auto& country : countries["countryStateList"])
        india = india || (country["name"] == "India" && country["states"].size() > 20);
    EXPECT_TRUE(india);
    EXPECT_EQ(
        StatusOf(Client().Post("appVisit", {{"device_id", "d1"}, {"install_referrer_url", "dXRtPXg="}})),
        "OK");

    const auto account = Guest();
    const auto token = Call("updateToken", account, {{"android_token", "push-123"}});
    EXPECT_EQ(token["status"], "OK");  // the device reads it as a bare status
    EXPECT_EQ(token["requestStatus"]["status"], "OK");
    std::string stored;
    ASSERT_EQ(
        Server().Store().Read([&](GameStoreReader& r) { stored = r.FindUser(account.id)->androidToken; }),
        "");
    EXPECT_EQ(stored, "push-123");
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
