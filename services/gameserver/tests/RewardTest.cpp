// Coin rewards: each is paid when due and once, whatever the device claims or repeats.
#include "rewards/SpinnerWheel.h"
#include "services/gameserver/tests/ServerFixture.h"

#include <atomic>
#include <set>
#include <thread>

namespace Carrom::GameServer::Testing {
namespace {

using namespace std::chrono_literals;

class RewardTest : public ServerFixture {
protected:
    // These cases are about the reward rules; the video tickets that the video-paid claims also
    // need are HouseAdTest's.
    void SetUp() override {
        ServerFixture::SetUp();
        settings.videoTicketsRequired = false;
    }
    // Sends a claim without a claim_key, so the server can judge it only by amount, source, sub
    // type and day. A repeat made this way is therefore refused, while a repeat with a key is
    // answered as paid. Tests that need a key build their own fields.
    nlohmann::json Claim(const Account& a, int coin, const std::string& source,
                         const std::string& subType = "", const std::string& day = "") {
        return Call("addCoin", a,
                    {{"coin", std::to_string(coin)},
                     {"source", source},
                     {"source_sub_type", subType},
                     {"current_day_id", day}});
    }
};

// Day ids count from 1 while the calendar is indexed from 0, so dailyCalendar[0] belongs to day
// "1". The wrong day and the wrong amount are tried first, and neither may use up the day's claim,
// which the doubled claim then collects.
TEST_F(RewardTest, DailyRewardPaysTodaysCoinsOnceAndMovesThroughTheCalendar) {
    const auto a = Guest();
    const int day1 = Server().Content().dailyCalendar[0].coin;
    const int day2 = Server().Content().dailyCalendar[1].coin;
    EXPECT_EQ(MessageOf(Claim(a, day1, "DAILY", "", "2")),
              "The reward day has changed. Please reopen the reward.");
    EXPECT_EQ(MessageOf(Claim(a, day1 + 1, "DAILY", "", "1")), "That amount is not today's reward.");
    const auto paid = Claim(a, day1 * 2, "DAILY", "", "1");  // the video double-up
    ASSERT_EQ(StatusOf(paid), "OK") << paid.dump();
    EXPECT_EQ(paid["coinBalance"], 1000 + day1 * 2);
    EXPECT_EQ(paid["dailyRewardData"]["id"], 2);
    // The next reward lies in the future, which is why day 2's claim just below still fails
    // although its id and amount are right.
    EXPECT_GT(paid["dailyRewardData"]["rewardTime"].get<std::int64_t>(), kStartMs);
    EXPECT_EQ(StatusOf(Claim(a, day1, "DAILY", "", "1")), "FAIL");
    EXPECT_EQ(StatusOf(Claim(a, day2, "DAILY", "", "2")), "FAIL");  // tomorrow's, today

    clock.Advance(24h);
    // The plain amount is accepted as well as the doubled one: day 1 was paid twice over, day 2
    // once.
    EXPECT_EQ(Claim(a, day2, "DAILY", "", "2")["coinBalance"], 1000 + day1 * 2 + day2);
    clock.Advance(72h);  // a missed day starts the week again
    EXPECT_EQ(StatusOf(Claim(a, day1, "DAILY", "", "1")), "OK");
    // Day 1 counts three times: twice from the doubled claim and once after the calendar started
    // again.
    EXPECT_EQ(Balance(a), 1000 + day1 * 3 + day2);
}

TEST_F(RewardTest, ConcurrentRepeatsOfOneClaimPayOnce) {
    const auto a = Guest();
    const int coin = Server().Content().dailyCalendar[0].coin;
    // The port is read here, before the threads start, so that they share only plain values and
    // the atomic counter.
    const int port = Server().Port();
    std::atomic<int> paid{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 20; ++i)
        threads.emplace_back([&] {
            // Each thread has a client of its own, so the twenty claims can overlap at the server
            // and not queue behind one another on one client.
            TestClient client(port);
            const auto answer = client.Post("addCoin", {{"user_id", std::to_string(a.id)},
                                                        {"access_token", a.token},
                                                        {"coin", std::to_string(coin)},
                                                        {"source", "DAILY"},
                                                        {"current_day_id", "1"}});
            if (StatusOf(answer) == "OK") ++paid;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(Balance(a), 1000 + coin);
    // Two rows: the sign-up coins and the single payment. A second payment would show here even if
    // the balance were somehow right.
    EXPECT_EQ(Ledger(a).size(), 2u);
}

TEST_F(RewardTest, SpinnerPaysTheSegmentItsStartStopsOnForTheFreeSpinAndThreeVideoSpins) {
    const auto a = Guest();
    const auto& wheel = Server().Content().spinnerSegments;
    // The state names the next spin; the wheel's kinematics from its start give the segment.
    auto spin = Call("syncUserData", a)["spinRewards"];
    // Works out the prize as the wheel would: the start value fixes the spin, the spin gives a
    // segment index, and the index gives the coins.
    auto won = [&](const nlohmann::json& state) {
        const auto start = state["spinStart"].get<std::int64_t>();
        return wheel[SpinnerWheel::Spin(static_cast<std::uint32_t>(start), SpinnerWheel::kStartAngle)
                         .segment];
    };
    // Amount and start are passed apart from the state, so a case can falsify one of them while
    // the claim key stays valid.
    auto claim = [&](const nlohmann::json& state, int coin, std::int64_t start) {
        return Call("addCoin", a,
                    {{"coin", std::to_string(coin)},
                     {"source", "SPIN"},
                     {"claim_key", state["claimKey"].get<std::string>()},
                     {"spin_start", std::to_string(start)}});
    };
    const auto start = spin["spinStart"].get<std::int64_t>();
    EXPECT_EQ(MessageOf(claim(spin, 999999, start)), "That amount is not on the wheel.");
    // Adding one makes a start that differs from the given one, and the modulo keeps it below
    // 0x7fffffff: 5 becomes 6, and 0x7ffffffe becomes 0.
    EXPECT_EQ(MessageOf(claim(spin, won(spin), (start + 1) % 0x7fffffff)),
              "This is not the spin the wheel was given.");
    // Picks an amount that is on the wheel but was not won. Segments may carry equal amounts, so
    // if the first two both equal the prize there is no wrong amount to try and the check is
    // skipped.
    int other = wheel[0] == won(spin) ? wheel[1] : wheel[0];
    if (other != won(spin))
        EXPECT_EQ(MessageOf(claim(spin, other, start)), "That amount is not where the wheel stopped.");
    // The amount is right here, but Claim sends neither key nor start, and that alone gets it
    // refused.
    EXPECT_EQ(MessageOf(Claim(a, won(spin), "SPIN")), "This is not the spin the wheel was given.");

    int expected = 1000;
    std::set<std::int64_t> starts;
    for (int i = 0; i < 4; ++i) {  // the free spin, then three for videos
        // The first round claims the same spin that was refused above, which shows that refused
        // claims do not use it up.
        const auto answer = claim(spin, won(spin), spin["spinStart"].get<std::int64_t>());
        ASSERT_EQ(StatusOf(answer), "OK") << i << answer.dump();
        expected += won(spin);
        EXPECT_EQ(answer["coinBalance"], expected);
        starts.insert(spin["spinStart"].get<std::int64_t>());
        // A repeat of the paid claim: answered as paid, nothing more paid.
        const auto repeat = claim(spin, won(spin), spin["spinStart"].get<std::int64_t>());
        EXPECT_EQ(StatusOf(repeat), "OK");
        EXPECT_EQ(repeat["coinBalance"], expected);
        // Each paid answer carries the next spin. This comes after the repeat, which needs the old
        // state and its key.
        spin = answer["spinRewards"];
    }
    EXPECT_EQ(starts.size(), 4u);  // every spin starts afresh
    EXPECT_GT(spin["rewardTime"].get<std::int64_t>(), kStartMs);
    // Key, start and amount all fit the state, so only the waiting time can be the reason for the
    // refusal.
    EXPECT_EQ(MessageOf(claim(spin, won(spin), spin["spinStart"].get<std::int64_t>())),
              "No spin is due yet.");
    EXPECT_EQ(Balance(a), expected);

    clock.Advance(std::chrono::milliseconds(Server().Content().spinCooldownMs + 1));
    // The state is fetched again after the cooldown, and the claim is built from that.
    spin = Call("syncUserData", a)["spinRewards"];
    EXPECT_EQ(StatusOf(claim(spin, won(spin), spin["spinStart"].get<std::int64_t>())), "OK");
}

// A claim key makes a repeat harmless: the same request gets the same successful answer and the
// balance moves once. Without a key the second daily claim would fail, as the calendar case shows.
TEST_F(RewardTest, AClaimKeyPaysOnceAndAStaleKeyIsRefused) {
    const auto a = Guest();
    const auto daily = Call("syncUserData", a)["dailyRewards"];
    const int coin = Server().Content().dailyCalendar[0].coin;
    const Fields fields{{"coin", std::to_string(coin)},
                        {"source", "DAILY"},
                        {"current_day_id", "1"},
                        {"claim_key", daily["claimKey"].get<std::string>()}};
    for (int i = 0; i < 3; ++i) {  // the claim and two repeats whose answers the device did not get
        const auto answer = Call("addCoin", a, fields);
        ASSERT_EQ(StatusOf(answer), "OK") << i;
        EXPECT_EQ(answer["coinBalance"], 1000 + coin);
        EXPECT_EQ(answer["dailyRewardData"]["id"], 2);
    }
    // Tomorrow's key, kept over a missed day: the calendar has moved on without that claim.
    auto stale = fields;
    // Only the key is replaced; the day and the amount are still those of day 1.
    stale["claim_key"] = Call("syncUserData", a)["dailyRewards"]["claimKey"].get<std::string>();
    EXPECT_NE(stale["claim_key"], fields.at("claim_key"));
    clock.Advance(std::chrono::hours(48));
    EXPECT_EQ(MessageOf(Call("addCoin", a, stale)), "This reward has changed. Please reopen it.");
    const auto gift = Call("syncUserData", a)["giftRewardData"][0];
    const Fields giftFields{{"coin", std::to_string(gift["rewardCoin"].get<int>())},
                            {"source", "GIFT"},
                            {"source_sub_type", gift["rewardType"].get<std::string>()},
                            {"claim_key", gift["claimKey"].get<std::string>()}};
    EXPECT_EQ(StatusOf(Call("addCoin", a, giftFields)), "OK");
    EXPECT_EQ(StatusOf(Call("addCoin", a, giftFields)), "OK");
    EXPECT_EQ(Balance(a), 1000 + coin + gift["rewardCoin"].get<int>());
    // Three rows for the sign-up, the daily reward and the gift, although five of the requests
    // were answered OK.
    EXPECT_EQ(Ledger(a).size(), 3u);
}

TEST_F(RewardTest, GiftsPayTheirOwnAmountInOrderAndOnlyWhenReady) {
    const auto a = Guest();
    const auto& gifts = Server().Content().gifts;
    EXPECT_EQ(MessageOf(Claim(a, gifts[2].rewardCoin, "GIFT", gifts[2].rewardType)),
              "Collect the earlier gift first.");
    // The first gift is still uncollected here, yet the answer is about the amount: a wrong amount
    // is reported ahead of a wrong order.
    EXPECT_EQ(MessageOf(Claim(a, gifts[1].rewardCoin + 1, "GIFT", gifts[1].rewardType)),
              "That amount is not this gift's reward.");
    EXPECT_EQ(MessageOf(Claim(a, 10, "GIFT", "JACKPOT")), "Unknown gift.");
    int expected = 1000;
    // Going through the gifts in their listed order meets the earlier-gift rule, and each second
    // claim runs into that gift's own cooldown.
    for (const auto& gift : gifts) {
        const auto answer = Claim(a, gift.rewardCoin, "GIFT", gift.rewardType);
        ASSERT_EQ(StatusOf(answer), "OK") << gift.rewardType;
        expected += gift.rewardCoin;
        EXPECT_EQ(answer["coinBalance"], expected);
        EXPECT_EQ(answer["giftRewardData"].size(), 4u);
        EXPECT_EQ(MessageOf(Claim(a, gift.rewardCoin, "GIFT", gift.rewardType)),
                  "This gift is not ready yet.");
    }
    clock.Advance(std::chrono::milliseconds(gifts[0].cooldownMs + 1));
    EXPECT_EQ(StatusOf(Claim(a, gifts[0].rewardCoin, "GIFT", gifts[0].rewardType)), "OK");
    EXPECT_EQ(Balance(a), expected + gifts[0].rewardCoin);
}

TEST_F(RewardTest, PromotionalOfferIsPaidOnceToItsOwnerOnly) {
    const auto a = Guest();
    const auto b = Guest();
    const auto offers = Call("getPromotionalRewardData", a);
    ASSERT_EQ(offers["result"].size(), 1u);
    const auto offer = offers["result"][0];
    const std::string id = std::to_string(offer["promotionalRewardId"].get<int>());
    // Another account's offer is answered as if it did not exist, and the attempt leaves it
    // claimable for its owner.
    EXPECT_EQ(MessageOf(Call("updatePromotionalRewardData", b, {{"promotional_reward_id", id}})),
              "This offer does not exist.");
    const auto claimed = Call("updatePromotionalRewardData", a, {{"promotional_reward_id", id}});
    ASSERT_EQ(StatusOf(claimed), "OK");
    // The offer's coin is read as a floating-point number and converted, so that the sums below
    // stay in whole coins.
    const int coin = static_cast<int>(offer["coin"].get<double>());
    EXPECT_EQ(claimed["userDetail"]["coin"], 1000 + coin);
    // Without a key the repeat is an error; with the key built from the offer's id, such as
    // "promotion:7" for id 7, it succeeds and pays nothing more.
    EXPECT_EQ(MessageOf(Call("updatePromotionalRewardData", a, {{"promotional_reward_id", id}})),
              "This offer has been claimed already.");
    // A repeat that names the paid claim is answered as paid.
    const auto repeat = Call("updatePromotionalRewardData", a,
                             {{"promotional_reward_id", id}, {"claim_key", "promotion:" + id}});
    EXPECT_EQ(StatusOf(repeat), "OK");
    EXPECT_EQ(repeat["userDetail"]["coin"], 1000 + coin);
    EXPECT_TRUE(Call("getPromotionalRewardData", a)["result"].empty());
    EXPECT_EQ(Balance(a), 1000 + coin);
    EXPECT_EQ(Balance(b), 1000);
}

TEST_F(RewardTest, WinBonusIsHalfThePrizeOfAFreshWinAndPaidOnce) {
    replayer = std::make_shared<StandInReplayer>();
    const auto a = Guest();
    EXPECT_EQ(MessageOf(Claim(a, 45, "WIN_REWARDS")), "There is no win to collect a bonus for.");
    // Only one player id is sent for a two-player match; the opponent's id is taken from the
    // second entry of the answer's player list.
    const auto match = Call("createMatchHistory", a,
                            {{"player_ids", std::to_string(a.id)},
                             {"room_id", "Bt-1-ABCDE"},
                             {"entry_fee", "50"},
                             {"player_count", "2"},
                             {"match_type", "ONLINE"},
                             {"game_style", "0"}});
    ASSERT_EQ(StatusOf(match), "OK") << match.dump();
    const int prize = match["matchInfo"]["prize"][0]["coin"];
    const int bot = match["matchInfo"]["playerInfoList"][1]["userId"];
    // Winner and loser travel as JSON text inside form fields, hence the dump().
    const auto winner = nlohmann::json{{"id", a.id}, {"name", "me"}}.dump();
    const auto loser = nlohmann::json{{"id", bot}, {"name", "bot"}}.dump();
    ASSERT_EQ(StatusOf(Call("updateMatchHistory", a,
                            {{"match_type", "ONLINE"},
                             {"match_id", match["matchInfo"]["matchId"].get<std::string>()},
                             {"winner", winner},
                             {"looser", loser},
                             {"shot_log", ShotLogText(12)}})),
              "OK");
    // Claiming the full prize fails and leaves the bonus open, so the half claimed next is still
    // paid.
    EXPECT_EQ(MessageOf(Claim(a, prize, "WIN_REWARDS")), "That amount is not this match's bonus.");
    EXPECT_EQ(StatusOf(Claim(a, prize / 2, "WIN_REWARDS")), "OK");
    EXPECT_EQ(StatusOf(Claim(a, prize / 2, "WIN_REWARDS")), "FAIL");
    // The entry fee is taken, then the prize and half of it are added. With a prize of 90 that
    // would be 1000 - 50 + 90 + 45 = 1085.
    EXPECT_EQ(Balance(a), 1000 - 50 + prize + prize / 2);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
