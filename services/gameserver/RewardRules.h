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
SpinRewardData SpinState(const UserRow& user, const GameContent& content, std::int64_t nowMs);
std::vector<RewardData> GiftState(const UserRow& user, const GameContent& content);

// Claim keys: the ledger reference the next claim of each reward will be paid under. The device gets
// them with the reward state and sends one back with its claim ("claim_key"); a key already in the
// ledger is a repeat of a paid claim, answered with the state as it is now and paid nothing.
std::string DailyKey(const UserRow& user, std::int64_t nowMs);
std::string SpinKey(const UserRow& user, const GameContent& content, std::int64_t nowMs);
std::string GiftKey(const UserRow& user, const GameContent& content, std::size_t index);
// The start value of the spin a key names: the wheel's kinematics run from it on the device and,
// for the claim, here. A function of the user and the key, so a repeated claim finds the same spin.
std::uint32_t SpinStart(std::int64_t userId, const std::string& spinKey);

// A claim's verdict: paid (with the ledger reference that makes it once-only) or refused (why).
struct Claim {
    bool allowed = false;
    std::string reference;
    std::string refusal;
};

// Each checks the claim against the user's row and, when allowed, moves the row's reward times.
Claim ClaimDaily(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin, int dayId);
// A spin pays the value of the segment its start value stops on, and only that.
Claim ClaimSpin(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin,
                std::int64_t spinStart);
Claim ClaimGift(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin,
                const std::string& rewardType);

// The reward times of a new account: everything due at once.
void StartRewards(UserRow& user, std::int64_t nowMs);

}  // namespace Carrom::GameServer::RewardRules
