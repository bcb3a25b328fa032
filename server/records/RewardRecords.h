#pragma once
// Reward records: daily calendar, spinner, gifts, promotional offers and the coin claim answer.
// Times are milliseconds since 1970 UTC on the server's clock; a reward is available when its
// `rewardTime` is earlier than the current server time.
#include "server/records/RequestStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Carrom {

struct DailyRewardsData {
    int id = 0;  // day id
    int coin = 0;
    std::string day;      // label shown for the day
    std::string message;  // text shown for the day
};
CARROM_RECORD(DailyRewardsData, id, coin, day, message)

struct DailyRewardData {
    int id = 0;  // today's day id, sent back as "current_day_id"
    std::int64_t rewardTime = 0;
    std::vector<DailyRewardsData> rewards;
    std::string claimKey;  // names today's claim; sent back as "claim_key" so a repeat pays nothing more
};
CARROM_RECORD(DailyRewardData, id, rewardTime, rewards, claimKey)

struct SpinRewardData {
    std::vector<int> rewards;  // segment values in wheel order
    int rewardCoin = 0;
    std::int64_t rewardTime = 0;
    std::string claimKey;        // names the next spin's claim ("claim_key")
    std::int64_t spinStart = 0;  // the next spin's start value (0 to 2^31 - 1), sent back as "spin_start"
};
CARROM_RECORD(SpinRewardData, rewards, rewardCoin, rewardTime, claimKey, spinStart)

// One gift.
struct RewardData {
    int rewardCoin = 0;
    std::int64_t rewardTime = 0;
    std::string rewardType;  // sent back as "source_sub_type"
    std::string claimKey;    // names this gift's claim ("claim_key")
};
CARROM_RECORD(RewardData, rewardCoin, rewardTime, rewardType, claimKey)

// Answer of "addCoin".
struct AllCoinRewards {
    RequestStatus requestStatus;
    int coinBalance = 0;
    DailyRewardData dailyRewardData;
    SpinRewardData spinRewards;
    std::vector<RewardData> giftRewardData;
};
CARROM_RECORD_LIMITS(AllCoinRewards, {"coinBalance", 0, 2147483647})
CARROM_RECORD(AllCoinRewards, requestStatus, coinBalance, dailyRewardData, spinRewards, giftRewardData)

struct PromotionalData {
    int promotionalRewardId = 0;
    std::string referralCode;
    std::string title;
    std::string message;
    float coin = 0.0f;
};
CARROM_RECORD(PromotionalData, promotionalRewardId, referralCode, title, message, coin)

// Answer of "getPromotionalRewardData".
struct PromotionalRewardsData {
    RequestStatus requestStatus;
    std::vector<PromotionalData> result;
};
CARROM_RECORD(PromotionalRewardsData, requestStatus, result)

}  // namespace Carrom
