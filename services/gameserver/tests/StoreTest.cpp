// The striker store: prices, ownership, equipping, and purchases racing for one balance.
#include "services/gameserver/tests/ServerFixture.h"

#include <atomic>
#include <thread>

namespace Carrom::GameServer::Testing {
namespace {

class StoreTest : public ServerFixture {};

// The pointer leads into `answer`, so the answer must be kept in a variable for as long as the
// result is used. An id that is not listed gives nullptr, and the tests dereference the result
// directly, so they should ask only for ids they expect.
const nlohmann::json* Striker(const nlohmann::json& answer, int id) {
    for (const auto& s : answer["strikerDatas"])
        if (s["id"] == id) return &s;
    return nullptr;
}

TEST_F(StoreTest, OffersTheTwentyOneDesignsWithCommonOwnedAndEquipped) {
    const auto a = Guest();
    const auto list = Call("getStrikerProducts", a);
    ASSERT_EQ(StatusOf(list), "OK");
    // Collected in a set so that the order in which the server lists the designs does not matter.
    std::set<std::string> names;
    for (const auto& s : list["strikerDatas"]) names.insert(s["name"].get<std::string>());
    EXPECT_EQ(names, (std::set<std::string>{
                         "Common",  "Bali",   "BlueDot", "BullStriker", "DarkBlue", "Dazzel", "Dragon",
                         "Flower",  "Heart",  "Ruby",    "Moksha",      "Orizon",   "Shader", "Shine",
                         "Shooter", "Spring", "Star",    "Taj",         "Thunder",  "Wind",   "Wood"}));
    EXPECT_EQ(list["coin"], 1000);
    EXPECT_TRUE((*Striker(list, 1))["isPurchase"].get<bool>());
    EXPECT_TRUE((*Striker(list, 1))["isSelected"].get<bool>());
    EXPECT_FALSE((*Striker(list, 2))["isPurchase"].get<bool>());
}

TEST_F(StoreTest, PurchaseChargesThePriceOnceAndEquipNeedsOwnership) {
    const auto a = Guest();
    // Refers to content owned by the running server, so it would dangle after a Restart(). The two
    // designs below are copies.
    const auto& strikers = Server().Content().strikers;
    const auto cheap = strikers[1];  // Wood, 500
    const auto dear = strikers[20];  // Dragon, 20000
    auto buy = [&](const StrikerData& s) {
        return Call("purchaseStriker", a,
                    {{"striker_id", std::to_string(s.id)}, {"payment_mode", s.paymentMode}});
    };

    // 20000 is more than the 1000 starting coins. The refusal must also report the unchanged
    // balance.
    const auto poor = buy(dear);
    EXPECT_EQ(MessageOf(poor), "Insufficient Balance!");
    EXPECT_EQ(poor["coin"], 1000);
    // Has to run before the purchase below, while the account does not yet own the design.
    EXPECT_EQ(MessageOf(Call("updateStriker", a, {{"striker_id", std::to_string(cheap.id)}})),
              "Buy this striker first.");
    EXPECT_EQ(MessageOf(Call("purchaseStriker", a, {{"striker_id", "999"}, {"payment_mode", "COIN"}})),
              "This striker is not in the store.");
    EXPECT_EQ(MessageOf(Call("purchaseStriker", a, {{"striker_id", "2"}, {"payment_mode", "INR"}})),
              "This striker is sold for COIN only.");

    const auto bought = buy(cheap);
    ASSERT_EQ(StatusOf(bought), "OK");
    EXPECT_EQ(bought["coin"], 1000 - cheap.price);
    EXPECT_TRUE((*Striker(bought, cheap.id))["isPurchase"].get<bool>());
    // After the first purchase 1000 - 500 = 500 coins remain, exactly enough for a second one. The
    // refusal therefore comes from ownership and not from the balance, and the balance must stay
    // at 500.
    EXPECT_EQ(MessageOf(buy(cheap)), "You own this striker already.");
    EXPECT_EQ(Balance(a), 1000 - cheap.price);

    const auto equipped = Call("updateStriker", a, {{"striker_id", std::to_string(cheap.id)}});
    ASSERT_EQ(StatusOf(equipped), "OK");
    EXPECT_TRUE((*Striker(equipped, cheap.id))["isSelected"].get<bool>());
    EXPECT_FALSE((*Striker(equipped, 1))["isSelected"].get<bool>());
    EXPECT_EQ(Client().Post("syncUserData", {{"access_token", a.token}})["userDetail"]["strikerName"],
              "Wood");

    const auto ledger = Ledger(a);
    // Row 0 is the credit of the starting coins and row 1 the purchase, with delta -500 and 500
    // left. Exactly two rows also shows that none of the refused attempts wrote to the ledger.
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[1].delta, -cheap.price);
    EXPECT_EQ(ledger[1].balanceAfter, 1000 - cheap.price);
    EXPECT_EQ(ledger[1].source, "STRIKER");
}

TEST_F(StoreTest, FiftyParallelPurchasesWithCoinsForTenSellExactlyTen) {
    // Fifty designs of one price, and a starting balance for exactly ten of them.
    GameContent custom = MakeDefaultGameContent();
    // Keeps only the first design, which new accounts own, so ids 2 to 51 are free for the fifty
    // added below.
    custom.strikers.resize(1);
    for (int id = 2; id <= 51; ++id) {
        StrikerData s;
        s.id = id;
        s.name = "Design" + std::to_string(id);
        s.display = s.name;
        s.paymentMode = "COIN";
        s.price = 100;
        custom.strikers.push_back(s);
    }
    // Must be set before Guest(), since that first call opens the server with the content and
    // settings as they are then.
    content = custom;
    settings.startingCoins = 1000;
    const auto a = Guest();
    // Read before the threads start, so they need only this number and do not touch the fixture's
    // shared client. Each thread makes a client of its own.
    const int port = Server().Port();

    std::atomic<int> sold{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int id = 2; id <= 51; ++id)
        threads.emplace_back([&, id] {
            TestClient client(port);
            const auto answer = client.Post("purchaseStriker", {{"user_id", std::to_string(a.id)},
                                                                {"access_token", a.token},
                                                                {"striker_id", std::to_string(id)},
                                                                {"payment_mode", "COIN"}});
            // Any other answer raises neither counter, so an unexpected error shows up as totals
            // that miss 10 and 40.
            if (StatusOf(answer) == "OK")
                ++sold;
            else if (MessageOf(answer) == "Insufficient Balance!")
                ++refused;
        });
    // The threads hold references to the counters and the account, so they must all end before the
    // results are read and before these locals go out of scope.
    for (auto& t : threads) t.join();

    EXPECT_EQ(sold.load(), 10);
    EXPECT_EQ(refused.load(), 40);
    EXPECT_EQ(Balance(a), 0);
    const auto ledger = Ledger(a);
    // One row for the starting 1000 coins and ten purchases of 100 each.
    ASSERT_EQ(ledger.size(), 11u);
    std::int64_t sum = 0;
    for (const auto& row : ledger) {
        sum += row.delta;
        // The running sum goes 1000, 900, 800 and so on down to 0. If two purchases had started
        // from the same balance, a stored balanceAfter would differ from the sum at that row.
        EXPECT_EQ(row.balanceAfter, sum);
        EXPECT_GE(row.balanceAfter, 0);
    }
    int owned = 0;
    ASSERT_EQ(Server().Store().Read(
                  [&](GameStoreReader& r) { owned = static_cast<int>(r.OwnedStrikers(a.id).size()); }),
              "");
    EXPECT_EQ(owned, 11);  // the ten bought and Common
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
