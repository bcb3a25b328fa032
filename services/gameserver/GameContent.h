#pragma once
// What the server offers: trick-shot levels, the reward tables, the striker catalogue, the online
// tables, countries and the pool of bot users. MakeDefaultGameContent() builds the game's own; tests
// and operators may hand the server another.
//
// Trick-shot positions are board coordinates, as the game lays men out: the board's centre is (0, 0),
// the playing surface reaches ±1.073, the pockets sit at (±1.0085, ±1.0085) and the bottom player's
// baseline at y = -0.825.
#include "server/records/ServerRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Carrom::GameServer {

struct GiftDefinition {
    std::string rewardType;  // "FREE_GIFT", then "ADS_REWARD_GIFT_1" to "_3" in the order they are taken
    int rewardCoin = 0;
    std::int64_t cooldownMs = 0;  // from a claim until the gift is offered again
};

struct BotProfile {
    std::string nickName;
    int imageId = 0;  // a built-in avatar
    std::string countryName;
    std::string state;
    int botIntelligencyType = 0;  // skill 0 to 4
    std::string strikerName;
    int coin = 0;
    int actualLevel = 1;
    MatchSummary matches;
};

struct PromotionDefinition {
    std::string title;
    std::string message;
    int coin = 0;
};

// A house advertisement: our own creative, shown where an ad network would show one. Its pictures
// are game resources "HouseAds/<id>/Banner" (320×50), "HouseAds/<id>/Rectangle" (300×250) and
// "HouseAds/<id>/FullScreen" (the interstitial and the rewarded clip).
struct HouseAdDefinition {
    std::string id;
    std::string title;
    std::string message;
    std::string link;                     // what a click opens (a carrom:// address), or ""
    std::vector<std::string> placements;  // AdUnitType names it may fill; empty: every placement
};

struct GameContent {
    std::vector<TrickShot> trickShots;            // `star` is 0 here; the player's stars are added per user
    std::vector<DailyRewardsData> dailyCalendar;  // ids 1..n in calendar order
    std::vector<int> spinnerSegments;             // 16 values in wheel order
    std::int64_t spinCooldownMs = 4LL * 3600 * 1000;
    int spinExtraSpins = 3;               // video spins allowed after each free spin
    std::vector<GiftDefinition> gifts;    // exactly 4
    std::vector<StrikerData> strikers;    // isPurchase/isSelected are per user; id 1 is owned by all
    std::vector<OnlineClub> onlineClubs;  // totalOnlinePlayer is filled per answer
    std::vector<Country> countries;
    std::vector<BotProfile> bots;
    PromotionDefinition welcome;              // offered to every new account
    PromotionDefinition referralForReferrer;  // to the owner of a referral code when someone uses it
    PromotionDefinition referralForNewUser;   // to the user who entered the code
    std::vector<HouseAdDefinition> houseAds;
};

// A fresh copy each call: every server owns its content, nothing is shared between servers.
GameContent MakeDefaultGameContent();

}  // namespace Carrom::GameServer
