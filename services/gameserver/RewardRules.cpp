/*
 * Decides which reward is due, under which key, and what a claim moves in the user's row. The
 * State functions give the device its amounts, times and keys; the Claim functions recompute the
 * same facts from the row and compare them with what the device sent. A key is built from the
 * row's reward time or from the day, so it stays the same until the claim is paid and changes
 * afterwards. Each reference a claim returns must equal the matching key, or the repeat check in
 * AddCoin would not find it in the ledger.
 */
#include "services/gameserver/RewardRules.h"

#include "rewards/SpinnerWheel.h"
#include "services/gameserver/TimeFormat.h"

#include <algorithm>

namespace Carrom::GameServer::RewardRules {

namespace {
// Video spins must follow their free spin closely; later claims are not part of the same opening.
constexpr std::int64_t kExtraSpinWindowMs = 15 * 60 * 1000;
}  // namespace

// Returns a day from 1 to the calendar's length, or 0 when the calendar is empty; callers must
// test for 0 before indexing with day - 1.
int CurrentDailyDay(const UserRow& user, const GameContent& content, std::int64_t nowMs) {
    const int days = static_cast<int>(content.dailyCalendar.size());
    if (days == 0) return 0;
    // If the reward fell due at the start of Tuesday, it keeps its day throughout Tuesday and
    // falls back to day 1 from the start of Wednesday.
    if (user.dailyRewardMs > 0 && nowMs >= user.dailyRewardMs + TimeFormat::kDayMs) return 1;
    // The clamp covers a stored day outside the calendar: with 5 days, a stored 7 becomes 5 and a
    // stored 0 becomes 1.
    return std::clamp(user.dailyDayId, 1, days);
}

DailyRewardData DailyState(const UserRow& user, const GameContent& content, std::int64_t nowMs) {
    DailyRewardData data;
    data.id = CurrentDailyDay(user, content, nowMs);
    data.rewardTime = user.dailyRewardMs;
    data.rewards = content.dailyCalendar;
    data.claimKey = DailyKey(user, nowMs);
    return data;
}

// The start value is derived from the very key sent along with it, so ClaimSpin can work out the
// same number from the row alone.
SpinRewardData SpinState(const UserRow& user, const GameContent& content, std::int64_t nowMs) {
    SpinRewardData data;
    data.rewards = content.spinnerSegments;
    data.rewardCoin = user.spinLastCoin;
    data.rewardTime = user.spinRewardMs;
    data.claimKey = SpinKey(user, content, nowMs);
    data.spinStart = SpinStart(user.id, data.claimKey);
    return data;
}

// Offers at most four gifts even when the content holds more, the same limit as in GiftKey and
// ClaimGift.
std::vector<RewardData> GiftState(const UserRow& user, const GameContent& content) {
    std::vector<RewardData> gifts;
    for (std::size_t i = 0; i < content.gifts.size() && i < 4; ++i)
        gifts.push_back({content.gifts[i].rewardCoin, user.giftRewardMs[i], content.gifts[i].rewardType,
                         GiftKey(user, content, i)});
    return gifts;
}

// If the reward is due at the start of day 20001, a call on day 20000 gives "day:20001", and so
// does a call during day 20001. The + 1 matches the rule that due means strictly earlier than now.
// Once due, this equals the reference ClaimDaily builds.
std::string DailyKey(const UserRow& user, std::int64_t nowMs) {
    // The UTC day of the claim: today once due, else the day it becomes due.
    return "day:" + std::to_string(std::max(nowMs, user.dailyRewardMs + 1) / TimeFormat::kDayMs);
}

// A due free spin comes first, then an extra spin while its window is open, and otherwise the key
// of the coming free spin. ClaimSpin must test in the same order with the same limits.
std::string SpinKey(const UserRow& user, const GameContent& content, std::int64_t nowMs) {
    if (user.spinRewardMs < nowMs) return "free:" + std::to_string(user.spinRewardMs);
    // Works back to when the free spin was taken. Taken at 1,000,000 with a cooldown of 3,600,000,
    // it stored 4,600,000; subtracting gives 1,000,000 again, and extra spins stay open up to and
    // including 1,900,000.
    const std::int64_t freeSpinMs = user.spinRewardMs - content.spinCooldownMs;
    if (user.spinExtraLeft > 0 && nowMs - freeSpinMs <= kExtraSpinWindowMs)
        return "extra:" + std::to_string(user.spinRewardMs) + ":" + std::to_string(user.spinExtraLeft);
    return "free:" + std::to_string(user.spinRewardMs);
}

// An index without a gift gives an empty key. Otherwise the type and the stored time form it,
// exactly as ClaimGift builds its reference.
std::string GiftKey(const UserRow& user, const GameContent& content, std::size_t index) {
    if (index >= content.gifts.size() || index >= 4) return {};
    return content.gifts[index].rewardType + ":" + std::to_string(user.giftRewardMs[index]);
}

std::uint32_t SpinStart(std::int64_t userId, const std::string& spinKey) {
    // FNV-1a over the key, mixed with the user: spread, cheap, and the same on every server.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ static_cast<std::uint64_t>(userId) * 0x9e3779b97f4a7c15ULL;
    // Unsigned, so the result does not depend on whether char is signed on the platform.
    for (unsigned char c : spinKey) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    // Only the low 31 bits are returned, so the high bits are folded into them first.
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h & 0x7fffffffU);
}

// Changes the row only after every check has passed. The day must match as well as the amount, so
// a screen opened before the day changed can't collect another day's coins.
Claim ClaimDaily(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin, int dayId) {
    if (!(user.dailyRewardMs < nowMs)) return {false, {}, "Today's reward has been collected already."};
    const int day = CurrentDailyDay(user, content, nowMs);
    if (day == 0 || dayId != day) return {false, {}, "The reward day has changed. Please reopen the reward."};
    const int offered = content.dailyCalendar[static_cast<std::size_t>(day - 1)].coin;
    // The device may double the day's coins after a rewarded video.
    if (coin != offered && coin != offered * 2) return {false, {}, "That amount is not today's reward."};
    const int days = static_cast<int>(content.dailyCalendar.size());
    // Wraps around after the last day: with 7 days, day 3 leads to 4 and day 7 back to 1.
    user.dailyDayId = day % days + 1;
    user.dailyRewardMs = TimeFormat::NextUtcMidnight(nowMs);
    return {true, "day:" + std::to_string(nowMs / TimeFormat::kDayMs), {}};
}

// The device's amount must be on the wheel, its start value must belong to the current key, and
// the wheel run from that start must stop on that amount. Only then is it checked whether a spin
// is due.
Claim ClaimSpin(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin,
                std::int64_t spinStart) {
    if (std::find(content.spinnerSegments.begin(), content.spinnerSegments.end(), coin) ==
        content.spinnerSegments.end())
        return {false, {}, "That amount is not on the wheel."};
    const std::string key = SpinKey(user, content, nowMs);
    if (spinStart != SpinStart(user.id, key)) return {false, {}, "This is not the spin the wheel was given."};
    // The wheel is run only over segments that have a value, at most kSection of them; the test of
    // segment below keeps the index inside the content's list.
    const int valued =
        static_cast<int>(std::min<std::size_t>(content.spinnerSegments.size(), SpinnerWheel::kSection));
    const int segment =
        SpinnerWheel::Spin(static_cast<std::uint32_t>(spinStart), SpinnerWheel::kStartAngle, valued).segment;
    if (segment >= valued || coin != content.spinnerSegments[static_cast<std::size_t>(segment)])
        return {false, {}, "That amount is not where the wheel stopped."};
    if (user.spinRewardMs < nowMs) {
        // Built before the time moves, since the reference must name the old time, as SpinKey did.
        // Taking the free spin also renews the extra spins.
        const std::string reference = "free:" + std::to_string(user.spinRewardMs);
        user.spinRewardMs = nowMs + content.spinCooldownMs;
        user.spinExtraLeft = content.spinExtraSpins;
        user.spinLastCoin = coin;
        return {true, reference, {}};
    }
    const std::int64_t freeSpinMs = user.spinRewardMs - content.spinCooldownMs;
    if (user.spinExtraLeft > 0 && nowMs - freeSpinMs <= kExtraSpinWindowMs) {
        // The count goes in before it is lowered, giving each extra spin its own reference: with 2
        // left they end in ":2" and then ":1". The reward time stays put, so extra spins do not
        // delay the next free one.
        const std::string reference =
            "extra:" + std::to_string(user.spinRewardMs) + ":" + std::to_string(user.spinExtraLeft);
        --user.spinExtraLeft;
        user.spinLastCoin = coin;
        return {true, reference, {}};
    }
    // Reached when the key names a free spin still to come: its start value matches, but it is too
    // early.
    return {false, {}, "No spin is due yet."};
}

// Index equal to count means no gift has this type. The order check starts at gift 1, so the first
// gift never blocks the others: gift 3 needs gifts 1 and 2 to be cooling down, whatever the state
// of gift 0.
Claim ClaimGift(UserRow& user, const GameContent& content, std::int64_t nowMs, int coin,
                const std::string& rewardType) {
    const auto count = std::min<std::size_t>(content.gifts.size(), 4);
    std::size_t index = count;
    for (std::size_t i = 0; i < count; ++i)
        if (content.gifts[i].rewardType == rewardType) index = i;
    if (index == count) return {false, {}, "Unknown gift."};
    if (!(user.giftRewardMs[index] < nowMs)) return {false, {}, "This gift is not ready yet."};
    // The video gifts are taken in order: one is open only when the earlier ones are used up.
    for (std::size_t earlier = 1; index >= 1 && earlier < index; ++earlier)
        if (user.giftRewardMs[earlier] < nowMs) return {false, {}, "Collect the earlier gift first."};
    if (coin != content.gifts[index].rewardCoin) return {false, {}, "That amount is not this gift's reward."};
    // Taken before the time moves on the next line, so that it equals the key the device was
    // shown.
    const std::string reference = rewardType + ":" + std::to_string(user.giftRewardMs[index]);
    user.giftRewardMs[index] = nowMs + content.gifts[index].cooldownMs;
    return {true, reference, {}};
}

void StartRewards(UserRow& user, std::int64_t nowMs) {
    user.dailyDayId = 1;
    // One millisecond back, because a reward is due only when its time is strictly earlier than
    // now; a claim at nowMs itself then succeeds.
    user.dailyRewardMs = nowMs - 1;
    user.spinRewardMs = nowMs - 1;
    // Extra spins are granted only by taking a free spin.
    user.spinExtraLeft = 0;
    for (auto& gift : user.giftRewardMs) gift = nowMs - 1;
}

}  // namespace Carrom::GameServer::RewardRules
