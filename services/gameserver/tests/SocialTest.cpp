// Friends from Facebook lists, friend requests, and leaderboards.
#include "services/gameserver/tests/ServerFixture.h"

namespace Carrom::GameServer::Testing {
namespace {

class SocialTest : public ServerFixture {
protected:
    // Finds how `other` appears in the friend list of `of`. The list carries userId as text, so
    // the number is converted before comparing. When there is no entry the result is a JSON null,
    // which callers test with is_null().
    nlohmann::json Entry(const Account& of, const Account& other) {
        const auto answer = Call("getAllFriends", of);
        for (const auto& f : answer["friends"])
            if (f["userId"] == std::to_string(other.id)) return f;
        return nullptr;
    }
};

TEST_F(SocialTest, AReportedFriendGetsARequestThatTheyAcceptOrDecline) {
    const auto asha = Facebook("fb-asha", "Asha");
    const auto ben = Facebook("fb-ben", "Ben");
    const auto cleo = Facebook("fb-cleo", "Cleo");
    // "fb-nobody" belongs to no account here. An unknown id in the list must not make the whole
    // report fail.
    ASSERT_EQ(StatusOf(Call("updateFacebookFriends", asha, {{"friend_fb_id", "fb-ben,fb-cleo,fb-nobody"}})),
              "OK");

    // One report creates a relation that both players see. It is new for both, and only
    // isMyRequest differs: true for Asha, who reported, and false for Ben, who has to answer.
    const auto sent = Entry(asha, ben);
    ASSERT_FALSE(sent.is_null());
    EXPECT_TRUE(sent["isNewRequest"].get<bool>());
    EXPECT_TRUE(sent["isMyRequest"].get<bool>());
    const auto received = Entry(ben, asha);
    EXPECT_TRUE(received["isNewRequest"].get<bool>());
    EXPECT_FALSE(received["isMyRequest"].get<bool>());
    EXPECT_EQ(received["name"], "Asha");
    EXPECT_TRUE(received["isOnline"].get<bool>());

    // The sender cannot accept her own request. This has to come before Ben's answer, while the
    // request is still open.
    EXPECT_EQ(MessageOf(Call("friendRequestAction", asha,
                             {{"friend_user_id", std::to_string(ben.id)}, {"is_request_accepted", "1"}})),
              "Your friend has not answered your request yet.");
    const auto accepted = Call("friendRequestAction", ben,
                               {{"friend_user_id", std::to_string(asha.id)}, {"is_request_accepted", "1"}});
    ASSERT_EQ(StatusOf(accepted), "OK");
    // Ben's list holds Asha alone, because Asha's request to Cleo does not concern him. The flag
    // is then checked from Asha's side too, since one answer must settle the relation for both.
    ASSERT_EQ(accepted["friends"].size(), 1u);
    EXPECT_FALSE(accepted["friends"][0]["isNewRequest"].get<bool>());
    EXPECT_FALSE(Entry(asha, ben)["isNewRequest"].get<bool>());

    // Declining removes the relation instead of marking it: Asha no longer sees Cleo, and a later
    // attempt by Cleo to accept finds no request.
    ASSERT_EQ(StatusOf(Call("friendRequestAction", cleo,
                            {{"friend_user_id", std::to_string(asha.id)}, {"is_request_accepted", "0"}})),
              "OK");
    EXPECT_TRUE(Entry(asha, cleo).is_null());
    EXPECT_EQ(MessageOf(Call("friendRequestAction", cleo,
                             {{"friend_user_id", std::to_string(asha.id)}, {"is_request_accepted", "1"}})),
              "There is no friend request from this player.");
    EXPECT_EQ(StatusOf(Call("friendRequestAction", cleo,
                            {{"friend_user_id", std::to_string(asha.id)}, {"is_request_accepted", "yes"}})),
              "FAIL");
}

TEST_F(SocialTest, FriendsWhoReportEachOtherBecomeFriendsAndGuestsCannotReport) {
    const auto asha = Facebook("fb-asha");
    const auto ben = Facebook("fb-ben");
    // The second report counts as the answer to the first, so the two become friends without any
    // friendRequestAction.
    Call("updateFacebookFriends", asha, {{"friend_fb_id", "fb-ben"}});
    Call("updateFacebookFriends", ben, {{"friend_fb_id", "fb-asha"}});
    EXPECT_FALSE(Entry(asha, ben)["isNewRequest"].get<bool>());
    EXPECT_EQ(MessageOf(Call("updateFacebookFriends", Guest(), {{"friend_fb_id", "fb-asha"}})),
              "Sign in with Facebook to find your friends.");
}

TEST_F(SocialTest, LeaderboardsRankByCoinsWithinTheScopeAndListTheAskerLast) {
    const auto rich = Guest("Rich");
    const auto local = Guest("Local");
    // The country and state saved here decide which boards a player appears on: both players share
    // India, but Goa and Kerala are separate state boards.
    Call("updateUserProfile", rich, {{"user_name", "Rich"}, {"country_name", "India"}, {"state", "Goa"}});
    Call("updateUserProfile", local,
         {{"user_name", "Local"}, {"country_name", "India"}, {"state", "Kerala"}});
    // The welcome offer puts Rich ahead of Local.
    const auto offer = Call("getPromotionalRewardData", rich)["result"][0]["promotionalRewardId"].get<int>();
    Call("updatePromotionalRewardData", rich, {{"promotional_reward_id", std::to_string(offer)}});
    Server().RunMaintenance();  // the boards are those of the rank cache's last rebuild

    const auto country = Call("getUserRank", local, {{"rank_type", "COUNTRY"}});
    ASSERT_EQ(StatusOf(country), "OK");
    std::vector<std::string> names;
    for (const auto& row : country["leaderBoards"]) {
        names.push_back(row["name"]);
        EXPECT_GE(row["rank"].get<int>(), 1);
    }
    // Bots from India are on the board too; Rich outranks Local, and ranks never fall with coins.
    const auto position = [&](const std::string& name) {
        // A name that is not on the board gets the position past the end, so the comparison below
        // fails if Rich is missing.
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(position("Rich"), position("Local"));
    for (std::size_t i = 1; i < country["leaderBoards"].size(); ++i)
        EXPECT_GE(country["leaderBoards"][i - 1]["coin"].get<int>(),
                  country["leaderBoards"][i]["coin"].get<int>());

    const auto state = Call("getUserRank", local, {{"rank_type", "STATE"}});
    for (const auto& row : state["leaderBoards"]) EXPECT_NE(row["name"], "Rich");  // Goa is not Kerala
    // The clock starts on Monday 2024-03-04 at 10:00 UTC, so the next ranking day is the following
    // Monday at midnight, not the one that began ten hours earlier.
    EXPECT_EQ(Call("getUserRank", rich, {{"rank_type", "GLOBAL"}})["nextRankingDay"], "2024-03-11 00:00:00");
    EXPECT_EQ(MessageOf(Call("getUserRank", rich, {{"rank_type", "WEEKLY"}})),
              "field rank_type must be GLOBAL, COUNTRY or STATE");
}

// The cache keeps only each scope's richest rows while it scans: with many more users than a board
// holds and many equal balances, every board must still be the store's own sorted answer.
TEST_F(SocialTest, TheRankCacheBoardsAreTheStoresTopUsersOfEachScope) {
    // The users are dealt out over three countries, so each country gets at least kBoardRows + 16
    // of them. That overfills the country boards as well as the global one and forces the cache to
    // drop rows.
    constexpr int kUsers = 3 * static_cast<int>(RankCache::kBoardRows) + 50;
    const char* const countries[] = {"India", "Nepal", "World"};
    const char* const states[] = {"Goa", "Kerala"};
    ASSERT_EQ(Server().Store().Write([&](GameStoreWriter& w) {
        for (int i = 0; i < kUsers; ++i) {
            UserRow user;
            user.nickName = "U" + std::to_string(i);
            user.referralCode = "RANK" + std::to_string(i);
            // The country changes with every user and the state with every third, so each country
            // has users in both states. User 4, for example, is in Nepal (4 % 3 = 1) and Kerala (4
            // / 3 % 2 = 1).
            user.countryName = countries[i % 3];
            user.state = states[i / 3 % 2];
            const auto id = w.InsertUser(user);
            // 37 and 40 share no factor, so the balances run through all 40 values from 0 to 3900
            // in steps of 100 and then repeat: users 1 and 41 both get 3700. These ties are what
            // test the order among equals. For multiples of 40 the change is 0 coins, and a result
            // other than Applied is accepted there.
            if (w.ChangeCoins(id, (i * 37 % 40) * 100, "TEST", "rank", kStartMs) != CoinChange::Applied &&
                i * 37 % 40 != 0)
                return false;
        }
        return true;
    }),
              "");
    // A separate cache, filled straight from the store, so the boards can be checked without going
    // through the server's own cache.
    RankCache cache;
    ASSERT_EQ(Server().Store().Read([&](GameStoreReader& r) { cache.Rebuild(r); }), "");
    struct Case {
        LeaderScope scope;
        std::string country, state;
    };
    // None of the users inserted above lives in "Atlantis". Board() must still return a board for
    // it, with as many rows as the store finds.
    for (const auto& c : std::vector<Case>{{LeaderScope::Global, "", ""},
                                           {LeaderScope::Country, "India", ""},
                                           {LeaderScope::State, "Nepal", "Kerala"},
                                           {LeaderScope::State, "Nepal", "Atlantis"}}) {
        const auto board = cache.Board(c.scope, c.country, c.state);
        ASSERT_TRUE(board);
        std::vector<UserRow> exact;
        ASSERT_EQ(Server().Store().Read([&](GameStoreReader& r) {
            exact = r.TopUsers(c.scope, c.country, c.state, static_cast<int>(RankCache::kBoardRows));
        }),
                  "");
        ASSERT_EQ(board->size(), exact.size()) << c.country << " " << c.state;
        for (std::size_t i = 0; i < exact.size(); ++i) {
            // Comparing ids and not just coins means that users with equal balances must come in
            // the same order as in the store.
            EXPECT_EQ((*board)[i].userId, exact[i].id) << c.country << " " << c.state << " row " << i;
            EXPECT_EQ((*board)[i].coin, exact[i].coin) << c.country << " " << c.state << " row " << i;
        }
    }
    // The server's answer is the board of its last rebuild, ranked as the store ranks.
    Server().RunMaintenance();
    // Asker is created after the rebuild and so cannot be on the cached board, which is why the
    // answer has one row more. Created earlier, it would take part in the ranking itself.
    const auto asker = Guest("Asker");
    const auto answer = Call("getUserRank", asker, {{"rank_type", "GLOBAL"}});
    ASSERT_EQ(StatusOf(answer), "OK");
    // This board was built before RunMaintenance(), but no user or balance changed between the two
    // rebuilds in this test, so it can stand for the server's board.
    const auto board = cache.Board(LeaderScope::Global, "", "");
    ASSERT_EQ(answer["leaderBoards"].size(), board->size() + 1);  // the asker, new, comes last
    for (std::size_t i = 0; i < board->size(); ++i) {
        EXPECT_EQ(answer["leaderBoards"][i]["userId"], (*board)[i].userId) << i;
        EXPECT_EQ(answer["leaderBoards"][i]["coin"], (*board)[i].coin) << i;
    }
    // The expected rank of the fifth row is asked of the store and not assumed to be 5, because
    // many users hold equal balances.
    UserRow fifth;
    ASSERT_EQ(Server().Store().Read([&](GameStoreReader& r) { fifth = *r.FindUser((*board)[4].userId); }),
              "");
    int exactRank = 0;
    ASSERT_EQ(
        Server().Store().Read([&](GameStoreReader& r) { exactRank = r.RankOf(fifth, LeaderScope::Global); }),
        "");
    EXPECT_EQ(answer["leaderBoards"][4]["rank"], exactRank);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
