#pragma once
// When the daily, spinner and gift rewards are due and what a claim may pay. Pure functions over a
// user's row, the content and the time; AddCoin applies them inside one write.
//
// A reward is due when its time is earlier than now. A claim is paid only when it is due and its
// amount is one the server offers; after a claim the reward's time moves forward, so a replayed
// claim finds nothing due.
#include "services/gameserver/GameContent.h"
#include "services/gameserver/GameStore.h"

#include <string>

namespace Carrom::GameServer::RewardRules {

// The day the user is on: the stored day, or day 1 when a whole day was missed.
int CurrentDailyDay(const UserRow& user, const GameContent& content, std::int64_t nowMs);
DailyRewardData DailyState(const UserRow& user, const GameContent& content, std::int64_t nowMs);
SpinRewardData SpinState(const UserRow& user, const GameContent& content);
std::vector<RewardData> GiftState(const UserRow& user, const GameContent& content);

// A claim's verdict: paid (with the ledger reference that makes it once-only) or refused (why).
struct Claim {
    bool allowed = false;
    std::string reference;
    std::string refusal;
};

// Each checks the claim against the user's row and, when allowed, moves the row's reward times.
Claim ClaimDaily(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin, int dayId);
Claim ClaimSpin(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin);
Claim ClaimGift(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin,
                const std::string& rewardType);

// The reward times of a new account: everything due at once.
void StartRewards(UserRow& user, std::int64_t nowMs);

}  // namespace Carrom::GameServer::RewardRules
