// What a hostile device must not get: other players' coins, sessions that never end, rewards from
// nothing, counters that wrap, text that is not text.
#include "services/gameserver/MatchActions.h"
#include "services/gameserver/tests/ServerFixture.h"

#include <limits>

namespace Carrom::GameServer::Testing {
namespace {

using namespace std::chrono_literals;

// Drives the server through its client calls as named accounts, then checks the answers, the
// balances and the stored rows. Time comes from the fixture's clock, so days pass by advancing it,
// and settings are set at the top of a test, before the first request that depends on them.
class TrustTest : public ServerFixture {
protected:
    // Sends the request as one account while naming the players freely, which is how a test can
    // seat somebody who never asked. The second player joins by sending the same ids and room. A
    // bot match passes only the caller's id although player_count stays 2.
    nlohmann::json Create(const Account& a, const std::string& ids, const std::string& room, int fee = 100) {
        return Call("createMatchHistory", a,
                    {{"player_ids", ids},
                     {"room_id", room},
                     {"entry_fee", std::to_string(fee)},
                     {"player_count", "2"},
                     {"match_type", "ONLINE"},
                     {"game_style", "1"}});
    }
    // The reporter is separate from the claimed winner and loser, so either side can report either
    // outcome. The fixed fields are written into extra last and replace equal keys in it. Winner
    // and loser travel as JSON text inside a form field, and the key is spelled "looser" on the
    // wire.
    nlohmann::json Report(const Account& reporter, const nlohmann::json& match, int winner, int loser,
                          Fields extra = {}) {
        extra["match_type"] = "ONLINE";
        extra["match_id"] = match["matchInfo"]["matchId"].get<std::string>();
        extra["winner"] = nlohmann::json{{"id", winner}, {"name", "w"}}.dump();
        extra["looser"] = nlohmann::json{{"id", loser}, {"name", "l"}}.dump();
        return Call("updateMatchHistory", reporter, extra);
    }
    // Sends the token alone, without a user id, so its status shows whether that one session is
    // still alive.
    nlohmann::json Sync(const Account& a) {
        return Client().Post("syncUserData", {{"access_token", a.token}});
    }
    // The same social id always gives the same login token, so two calls differ only in the
    // device. The check is an EXPECT because an ASSERT returns nothing and cannot compile in a
    // function that returns an Account.
    Account Login(const std::string& socialId, const std::string& device) {
        const auto answer = Client().Post("userLogin", {{"login_type", "FB_LOGIN"},
                                                        {"social_login_id", socialId},
                                                        {"login_token", "fb-token-" + socialId},
                                                        {"device_id", device}});
        EXPECT_EQ(StatusOf(answer), "OK") << answer.dump();
        return {answer["userLoginDetail"]["userId"].get<int>(),
                answer["userLoginDetail"]["accessToken"].get<std::string>()};
    }
    // Reads the stored row directly, past the answers a client would see. The empty string means
    // the read succeeded; the user must exist, since the lookup is dereferenced without a test.
    UserRow Row(const Account& a) {
        UserRow row;
        EXPECT_EQ(Server().Store().Read([&](GameStoreReader& r) { row = *r.FindUser(a.id); }), "");
        return row;
    }
};

TEST_F(TrustTest, NobodyIsSeatedOrChargedWithoutTheirOwnRequest) {
    settings.matchJoinSeconds = 60;
    const auto thief = Guest("Thief");
    const auto victim = Guest("Victim");
    const auto ids = std::to_string(thief.id) + "," + std::to_string(victim.id);

    // The thief names the victim, then reports the victim beaten: refused, nobody paid.
    const auto match = Create(thief, ids, "room-x");
    ASSERT_EQ(StatusOf(match), "OK") << match.dump();
    EXPECT_EQ(MessageOf(Report(thief, match, thief.id, victim.id)),
              "Not every player has joined this match yet.");
    // Guests start with 1000 coins: the thief's own request cost the fee of 100, while being named
    // cost the victim nothing.
    EXPECT_EQ(Balance(thief), 900);
    EXPECT_EQ(Balance(victim), 1000);

    // The join time runs out: the match is void and the thief's fee comes back.
    clock.Advance(61s);
    Server().RunMaintenance();
    const auto details = Call("getMatchDetailsByRoomId", thief, {{"room_id", "room-x"}});
    EXPECT_EQ(details["matchInfo"]["status"], "VOID");
    EXPECT_EQ(Balance(thief), 1000);
    EXPECT_EQ(Balance(victim), 1000);
    // A void match counts as settled, so repeating the report after the refund cannot bring it
    // back to life.
    EXPECT_EQ(MessageOf(Report(thief, match, thief.id, victim.id)), "This match has been settled already.");
    EXPECT_EQ(Ledger(thief).back().source, "MATCH_REFUND");

    // A request that meets an unjoined match after its time voids it too, sweep or not; the room
    // then starts afresh and, once both joined, the result settles it.
    const auto second = Create(thief, ids, "room-y");
    // No maintenance runs this time, so the report itself has to notice that 61 seconds exceed the
    // 60 allowed.
    clock.Advance(61s);
    const auto late = Report(thief, second, thief.id, victim.id);
    EXPECT_EQ(MessageOf(late),
              "Not every player joined this match in time: it is void and the fees are refunded.");
    EXPECT_EQ(Balance(thief), 1000);
    const auto fresh = Create(thief, ids, "room-y");
    // The room name is free again after the void match, but it must lead to a new match id, or the
    // old refunded match would be played on.
    EXPECT_NE(fresh["matchInfo"]["matchId"], second["matchInfo"]["matchId"]);
    // The victim's own request joins the waiting match instead of opening another, and only now is
    // the victim charged.
    EXPECT_EQ(Create(victim, ids, "room-y")["matchInfo"]["matchId"], fresh["matchInfo"]["matchId"]);
    ASSERT_EQ(StatusOf(Report(victim, fresh, thief.id, victim.id)), "OK");
    // The thief had 1000 back, paid 100 and receives the first prize. The victim paid 100 and gets
    // nothing, hence 900 below.
    EXPECT_EQ(Balance(thief), 900 + fresh["matchInfo"]["prize"][0]["coin"].get<int>());
    EXPECT_EQ(Balance(victim), 900);
}

TEST_F(TrustTest, ABotMatchWinIsPaidOnlyAsItsReplayEnds) {
    const auto a = Guest();
    const auto self = std::to_string(a.id);
    // No replayer: the claim is refused with its own code and pays nothing; the match stays open.
    const auto match = Create(a, self, "Bt-" + self + "-NOREP", 100);
    ASSERT_EQ(StatusOf(match), "OK");
    EXPECT_GT(match["matchInfo"]["botSeed"].get<std::int64_t>(), 0);
    // Only the player's id was sent, so the second seat was filled by the server, and a report
    // needs the id it chose.
    const int bot = match["matchInfo"]["playerInfoList"][1]["userId"];
    const auto refused = Report(a, match, a.id, bot, {{"shot_log", ShotLogText(10)}});
    EXPECT_EQ(MessageOf(refused), kReplayUnavailable);
    EXPECT_EQ(refused["requestStatus"]["responseCode"], "422");
    // The fee stays paid because the match is still open; the same match is reported again after
    // the restart below.
    EXPECT_EQ(Balance(a), 900);

    // The typed pointer is kept beside the fixture's replayer so that the test can later ask what
    // the server handed over for replay.
    auto stand = std::make_shared<StandInReplayer>();
    replayer = stand;
    Restart();
    struct Case {
        const char* name;
        Fields fields;
        const char* message;
    };
    // All cases run against the same open match, so a refusal that settled it would change the
    // message of the next case. Each log has one defect: time-out turn 5 in a log of 2 shots, for
    // example, or one shot more than kMaxShots. The log of zero shots is well formed and fails
    // only in the replay.
    const std::vector<Case> refusals = {
        {"no log", {}, "A bot match result needs its shot log (field shot_log); nothing was paid."},
        {"not JSON", {{"shot_log", "[1,2"}}, "field shot_log: the shot log must be a JSON object"},
        {"pull out of range",
         {{"shot_log", R"({"shots":[{"position":0.5,"directionX":0,"directionY":1,"pull":7,"seconds":1}]})"}},
         "field shot_log: shot pull is out of range"},
        {"no direction",
         {{"shot_log", R"({"shots":[{"position":0.5,"directionX":0,"directionY":0,"pull":1,"seconds":1}]})"}},
         "field shot_log: a shot needs a direction"},
        {"time-out past the log",
         {{"shot_log", ShotLogText(2, 0.9, {5})}},
         "field shot_log: the shot log's time-outs must be ascending turns of the log"},
        {"too many shots",
         {{"shot_log", ShotLogText(ShotLog::kMaxShots + 1)}},
         "field shot_log: the shot log holds too many shots"},
        {"does not replay",
         {{"shot_log", ShotLogText(0)}},
         "The shot log does not replay as a whole match; nothing was paid."},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf(Report(a, match, a.id, bot, c.fields)), c.message);
    }
    EXPECT_EQ(Balance(a), 900);

    // The report says the player won; the replay says the bot did, and the replay is what counts.
    ASSERT_EQ(StatusOf(Report(a, match, a.id, bot, {{"shot_log", ShotLogText(6, 0.2, {1, 4})}})), "OK");
    // The replay must be set up from the server's own record of the match, with the seed given out
    // at creation and the bot's id, or it would replay a different game.
    const auto setup = stand->LastSetup();
    // Stops the test here if no replay took place, since the lines below dereference the setup.
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->seed, match["matchInfo"]["botSeed"].get<std::int64_t>());
    EXPECT_EQ(setup->botId, bot);
    EXPECT_EQ(stand->LastLog()->timeouts, (std::vector<int>{1, 4}));
    EXPECT_EQ(Balance(a), 900);
    const auto details = Call("getMatchDetailsByRoomId", a, {{"room_id", "Bt-" + self + "-NOREP"}});
    // The claim named the player as winner, yet the stored result has the player losing, and the
    // balance above stayed at 900.
    EXPECT_EQ(details["matchInfo"]["playerInfoList"][0]["status"], "LOSE");

    const auto won = Create(a, self, "Bt-" + self + "-WON", 100);
    ASSERT_EQ(StatusOf(Report(a, won, a.id, won["matchInfo"]["playerInfoList"][1]["userId"],
                              {{"shot_log", ShotLogText(6, 0.9)}})),
              "OK");
    // The second match takes another 100 from the 900 left, and this time the replay confirms the
    // win: 800 plus the first prize.
    EXPECT_EQ(Balance(a), 800 + won["matchInfo"]["prize"][0]["coin"].get<int>());
}

TEST_F(TrustTest, TrickShotClaimsWithoutAReplayPayNothing) {
    const auto a = Guest();
    TrickShotData data;
    // One level, claimed with three stars; the same text is sent in every call below, so only the
    // logs decide what is earned.
    data.trickShots.push_back({});
    data.trickShots[0].id = 1;
    data.trickShots[0].star = 3;
    const auto text = RecordToText(data);
    const auto refused = Call("updateTrickShortData", a, {{"trick_short_data", text}});
    EXPECT_EQ(MessageOf(refused), kReplayUnavailable);
    EXPECT_EQ(Balance(a), 1000);

    replayer = std::make_shared<StandInReplayer>();
    Restart();
    // With a replayer, a level claimed without its log earns nothing, and a bad log is refused.
    auto stars = [](const nlohmann::json& answer) { return answer["trickShots"][0]["star"].get<int>(); };
    // The call is not refused as a whole: the level comes back with 0 stars instead of the claimed
    // 3.
    EXPECT_EQ(stars(Call("updateTrickShortData", a, {{"trick_short_data", text}})), 0);
    // Logs are keyed by level id, so a key that is not a number is refused, and the message
    // repeats the key to say which entry is meant.
    EXPECT_EQ(MessageOf(Call("updateTrickShortData", a,
                             {{"trick_short_data", text}, {"shot_logs", R"({"one":{"shots":[]}})"}})),
              "field shot_logs, level one: not a shot log");
    EXPECT_EQ(Balance(a), 1000);
    // The log is parsed first so that it nests as a JSON object under "1"; passed as plain text it
    // would become a quoted string.
    const auto paid =
        Call("updateTrickShortData", a,
             {{"trick_short_data", text},
              {"shot_logs", nlohmann::json{{"1", nlohmann::json::parse(ShotLogText(2))}}.dump()}});
    // The claim still says 3, but the replay of the two-shot log yields 2, and the replay's figure
    // is the one kept.
    EXPECT_EQ(stars(paid), 2);
    // The level's reward from the server's content is paid once, on top of the untouched 1000.
    EXPECT_EQ(Balance(a), 1000 + Server().Content().trickShots[0].winCoin);
}

TEST_F(TrustTest, SessionsExpireWhenIdleAndEndWithALoginFromTheSameDeviceOrALogout) {
    settings.tokenIdleDays = 30;
    const auto phone = Login("fb-7", "phone");
    const auto tablet = Login("fb-7", "tablet");
    // Each use extends the session: 50 days of use every 25 days keep it alive.
    clock.Advance(25 * 24h);
    EXPECT_EQ(StatusOf(Sync(phone)), "OK");
    clock.Advance(25 * 24h);
    // Day 50: the phone was last used on day 25, inside the 30 idle days, although its login is
    // older than that.
    EXPECT_EQ(StatusOf(Sync(phone)), "OK");
    // The tablet was not used for 50 days.
    EXPECT_EQ(StatusOf(Sync(tablet)), "LOGOUT");

    const auto phoneAgain = Login("fb-7", "phone");
    // The new login from the same device replaced the earlier session, so the old token fails
    // while the new one works.
    EXPECT_EQ(StatusOf(Sync(phone)), "LOGOUT");
    EXPECT_EQ(StatusOf(Sync(phoneAgain)), "OK");
    const auto laptop = Login("fb-7", "laptop");
    EXPECT_EQ(StatusOf(Call("userLogout", phoneAgain)), "OK");
    EXPECT_EQ(StatusOf(Sync(phoneAgain)), "LOGOUT");
    // The logout ends only the session that asked for it; the laptop of the same account stays
    // signed in.
    EXPECT_EQ(StatusOf(Sync(laptop)), "OK");
}

TEST_F(TrustTest, ReferralRewardsWaitForAFinishedMatchAndAreCappedPerReferrerPerDay) {
    settings.referralRewardsPerDay = 2;
    const auto host = Guest("Host");
    const auto code = Sync(host)["userDetail"]["referralCode"].get<std::string>();
    // Makes a new account that enters the host's code through a profile update. The update must
    // answer OK even when the host's cap will later withhold the reward.
    auto refer = [&] {
        const auto guest = Guest("Throwaway");
        EXPECT_EQ(StatusOf(Call("updateUserProfile", guest, {{"user_name", "T"}, {"referral_code", code}})),
                  "OK");
        return guest;
    };
    // Counts the offers that carry the host's code, adding 1 for each match. It serves for both
    // sides, because the newcomer's offer carries the same code as the referrer's.
    auto referralRewards = [&](const Account& a) {
        int count = 0;
        const auto offers = Call("getPromotionalRewardData", a);
        for (const auto& offer : offers["result"]) count += offer["referralCode"] == code;
        return count;
    };
    std::vector<Account> referred;
    for (int i = 0; i < 4; ++i) referred.push_back(refer());
    EXPECT_EQ(referralRewards(host), 0);  // nobody has finished a match yet
    for (const auto& guest : referred) FinishAMatch(guest);
    EXPECT_EQ(referralRewards(host), 2);         // the day's cap
    // This is the fourth newcomer, beyond the host's cap of 2: the cap limits the referrer and not
    // the person referred.
    EXPECT_EQ(referralRewards(referred[3]), 1);  // the newcomer keeps theirs
    // A new day, a new allowance.
    clock.Advance(24h);
    const auto tomorrow = refer();
    FinishAMatch(tomorrow);
    // Two from yesterday and one from today. The two withheld by the cap are not made up, or
    // today's allowance of 2 would have brought the count to 4.
    EXPECT_EQ(referralRewards(host), 3);
}

TEST_F(TrustTest, OfflineTotalsAreBoundedByTimeAndCountersSaturate) {
    const auto a = Guest();
    // Losses are derived from the other two numbers, so the parts add up and a refusal can only
    // come from the time allowance.
    auto report = [&](int total, int won) {
        return Call("updateMatchHistoryForLocalAndComputer", a,
                    {{"match_type", "COMPUTER"},
                     {"total_match", std::to_string(total)},
                     {"total_won", std::to_string(won)},
                     {"total_lose", std::to_string(total - won)}});
    };
    EXPECT_EQ(MessageOf(report(10000, 10000)),
              "More matches were reported than could have been played since the last report.");
    // A new account may report a few at once; then one a minute.
    EXPECT_EQ(StatusOf(report(MatchActions::kOfflineMatchesAtStart, 0)), "OK");
    // The starting allowance was used up in one report and no time has passed, so even one more
    // match is too many.
    EXPECT_EQ(StatusOf(report(1, 1)), "FAIL");
    clock.Advance(10min);
    EXPECT_EQ(StatusOf(report(10, 10)), "OK");
    EXPECT_EQ(StatusOf(report(1, 1)), "FAIL");  // those ten minutes are used up
    // Only the ten wins of the accepted report count: the refused 10000 and the refused single
    // wins left no trace, and the first accepted report had no wins.
    EXPECT_EQ(Row(a).computer.totalWonmatches, 10);
    // A long absence banks no more than a day of matches.
    clock.Advance(72h);
    // One match over the bank is refused whole and uses up nothing, as the full amount is still
    // accepted on the next line.
    EXPECT_EQ(StatusOf(report(MatchActions::kMaxBankedOfflineMatches + 1, 0)), "FAIL");
    EXPECT_EQ(StatusOf(report(MatchActions::kMaxBankedOfflineMatches, 0)), "OK");

    // A player at the very top of every counter stays there instead of wrapping negative.
    constexpr int kMax = std::numeric_limits<int>::max();
    // The counters are placed just below the limit straight in the store, because no series of
    // requests could get there. The fields are total, won and lost: the 50 wins below would carry
    // the computer total 49 past the limit, and one more online match would overflow a total
    // already at it.
    ASSERT_EQ(Server().Store().Write([&](GameStoreWriter& w) {
        auto row = *w.FindUser(a.id);
        row.computer = {kMax - 1, kMax - 1, 0};
        row.online = {kMax, kMax, 0};
        row.experience = kMax - 2;
        row.actualLevel = 999;
        w.UpdateUser(row);
        return true;
    }),
              "");
    // The bank was emptied above, so an hour is needed to make room for the 50 matches.
    clock.Advance(1h);
    EXPECT_EQ(StatusOf(report(50, 50)), "OK");
    FinishAMatch(a);
    const auto row = Row(a);
    EXPECT_EQ(row.computer.totalmatches, kMax);
    EXPECT_EQ(row.computer.totalWonmatches, kMax);
    EXPECT_EQ(row.online.totalmatches, kMax);
    // Counters below the limit still move: the finished match adds its loss even though the online
    // total beside it cannot grow.
    EXPECT_EQ(row.online.totalLosematches, 1);
    EXPECT_EQ(row.experience, kMax);
    // The saturated value must also reach the client unchanged.
    EXPECT_EQ(Sync(a)["matches"]["computer"]["totalmatches"], kMax);
}

TEST_F(TrustTest, TextThatIsNotUtf8IsRefusedAndNothingIsStored) {
    const auto a = Guest("Asha");
    // The names are percent-encoded so that the request itself is plain ASCII and the bad bytes
    // appear only once the server decodes the form. The last one starts with good text, which a
    // check of the beginning alone would let through.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"surrogate", "%ED%A0%80"},
        {"overlong slash", "%C0%AF"},
        {"above U+10FFFF", "%F4%90%80%80"},
        {"cut short", "Asha%E2%82"},
    };
    for (const auto& [why, encoded] : names) {
        SCOPED_TRACE(why);
        // The body is built by hand and sent raw, so the encoded name reaches the server exactly
        // as listed.
        const auto reply = Client().Send(
            "POST", "/carrom/v1/json?action=updateUserProfile",
            "user_id=" + std::to_string(a.id) + "&access_token=" + a.token + "&user_name=" + encoded);
        EXPECT_EQ(MessageOf(nlohmann::json::parse(reply.body)),
                  "Bad request: field user_name is not valid text");
    }
    EXPECT_EQ(Row(a).nickName, "Asha");
    // Three-byte characters are accepted, so the check refuses malformed sequences and not simply
    // everything outside ASCII.
    EXPECT_EQ(StatusOf(Call("updateUserProfile", a, {{"user_name", "\xe0\xa4\x86\xe0\xa4\xb6\xe0\xa4\xbe"}})),
              "OK");
}

TEST_F(TrustTest, RanksAndLastSeenTimesCatchUpAtTheMaintenance) {
    const auto poor = Guest("Poor");
    const auto rich = Guest("Rich");
    clock.Advance(10min);
    // Ten minutes have passed since the account was made, so a sync that did write the time would
    // show up as a difference.
    const std::int64_t before = Row(poor).lastSeenMs;
    EXPECT_EQ(StatusOf(Sync(poor)), "OK");
    EXPECT_EQ(Row(poor).lastSeenMs, before);  // the sync itself wrote nothing
    // The coins are changed directly in the store, so no game request runs that might refresh the
    // ranks. The write counts as done only if the change was applied.
    ASSERT_EQ(Server().Store().Write([&](GameStoreWriter& w) {
        return w.ChangeCoins(rich.id, 5000, "TEST", "rich", clock.NowMs()) == CoinChange::Applied;
    }),
              "");
    // Taken after the coins moved but before the maintenance, so it is still the rank from the old
    // balances.
    const int staleRank = Sync(poor)["userDetail"]["rank"];
    Server().RunMaintenance();
    // The clock has not moved since the syncs, so the time of the last use and the current time
    // are the same here.
    EXPECT_EQ(Row(poor).lastSeenMs, clock.NowMs());
    // One player overtook, so the rank number grows by exactly one, and the richer player must now
    // stand above it.
    EXPECT_EQ(Sync(poor)["userDetail"]["rank"].get<int>(), staleRank + 1);
    EXPECT_LT(Sync(rich)["userDetail"]["rank"].get<int>(), staleRank + 1);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
