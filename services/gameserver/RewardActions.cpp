/*
 * Answers the coin reward requests: it reads the form, decides inside one store write whether the
 * claim holds, pays through the ledger and sends back the state the device should show. AddCoin
 * lets RewardRules judge daily, spin and gift claims, judges the win bonus itself, and then puts
 * the claim key and the video ticket before the payment. The promotional pair lists a user's open
 * offers and pays one by id. The callbacks given to WriteStore return true only once the coins
 * have moved, and false on refusals and repeats.
 */
#include "services/gameserver/RewardActions.h"

#include "services/gameserver/HouseAdActions.h"
#include "services/gameserver/RecordBuilder.h"
#include "services/gameserver/RewardRules.h"

namespace Carrom::GameServer {

namespace {

// Builds the whole reward screen from the row it is given and does not read the store. The caller
// therefore chooses which moment is shown: the untouched row after a refusal, or a freshly read
// one after a payment.
AllCoinRewards RewardState(const ServerParts& parts, const UserRow& user, std::int64_t nowMs) {
    AllCoinRewards rewards;
    rewards.coinBalance = static_cast<int>(user.coin);
    rewards.dailyRewardData = RewardRules::DailyState(user, parts.content, nowMs);
    rewards.spinRewards = RewardRules::SpinState(user, parts.content, nowMs);
    rewards.giftRewardData = RewardRules::GiftState(user, parts.content);
    return rewards;
}

}  // namespace

// The handlers capture this object, so it must outlive their use by the router.
void RewardActions::Register(ActionRouter& router) {
    router.Add("addCoin", SignIn::UserAndToken, [this](ActionContext& c) { return AddCoin(c); });
    router.Add("getPromotionalRewardData", SignIn::UserAndToken,
               [this](ActionContext& c) { return GetPromotionalRewardData(c); });
    router.Add("updatePromotionalRewardData", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdatePromotionalRewardData(c); });
}

// Pays one reward claim. The order matters: repeat check, rule check, key check, ticket, ledger,
// row update. Each step runs only when the ones before it left the claim allowed.
AnswerJson RewardActions::AddCoin(ActionContext& c) {
    const auto coin = c.form.RequiredInteger("coin", 1, 1000000);
    const auto source = c.form.RequiredText("source", 16);
    const auto subType = c.form.OptionalText("source_sub_type", 64);
    // A missing day becomes 0, which ClaimDaily refuses, so a DAILY claim has to name its day.
    const auto dayId = c.form.OptionalInteger("current_day_id", 0, 1000, 0);
    const auto claimKey = c.form.OptionalText("claim_key", 96);
    // SpinStart yields 0 to 2147483647, the same range accepted here. The default of -1 lies
    // outside it, so a SPIN claim without a start value can't match by accident.
    const auto spinStart =
        c.form.OptionalInteger("spin_start", 0, std::numeric_limits<std::int32_t>::max(), -1);
    const auto viewTicket = c.form.OptionalText("view_ticket", 128);
    // Must come before the fields are dereferenced below; a required field that failed has no
    // value to use.
    if (c.form.Failed()) return Fail<AllCoinRewards>(c.form.Error());
    if (*source != "DAILY" && *source != "SPIN" && *source != "GIFT" && *source != "WIN_REWARDS")
        return Fail<AllCoinRewards>("field source must be DAILY, SPIN, GIFT or WIN_REWARDS");

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        // A repeat of a claim that was paid (its answer lost, a second tap, a restart): the state as
        // it is now, and nothing more paid.
        if (!claimKey.empty() && *source != "WIN_REWARDS" && w.HasLedgerEntry(user->id, *source, claimKey)) {
            answer = Ok(RewardState(parts_, *user, c.nowMs));
            return false;
        }
        // The Claim functions move reward times in *user as soon as they allow a claim, yet the
        // key or ticket check may still refuse it. This copy keeps the times as they were for that
        // answer.
        const UserRow original = *user;
        const int amount = static_cast<int>(*coin);
        RewardRules::Claim claim;
        std::int64_t wonMatchId = 0;
        // Paid for by a rewarded video: the doubled daily coins, the extra spins, the video gifts and
        // the win bonus.
        bool videoPaid = *source == "WIN_REWARDS";
        if (*source == "DAILY") {
            // Read before ClaimDaily, which moves the row on to the next day. If the day offers
            // 100, a claim of 100 needs no video and one of 200 does; 150 also counts as video
            // here, but ClaimDaily refuses it before a ticket is looked at.
            const int day = RewardRules::CurrentDailyDay(*user, parts_.content, c.nowMs);
            videoPaid =
                day > 0 && amount != parts_.content.dailyCalendar[static_cast<std::size_t>(day - 1)].coin;
            claim = RewardRules::ClaimDaily(*user, parts_.content, c.nowMs, amount, static_cast<int>(*dayId));
        } else if (*source == "SPIN") {
            claim = RewardRules::ClaimSpin(*user, parts_.content, c.nowMs, amount, *spinStart);
            // The reference tells the two kinds of spin apart: "free:" needs no video, "extra:"
            // does. A refused claim has an empty reference and counts as neither.
            videoPaid = claim.reference.rfind("extra:", 0) == 0;
        } else if (*source == "GIFT") {
            // The first gift in the content is the one without a video; a claim for another type
            // counts as a video gift.
            videoPaid = parts_.content.gifts.empty() || subType != parts_.content.gifts.front().rewardType;
            claim = RewardRules::ClaimGift(*user, parts_.content, c.nowMs, amount, subType);
        } else {
            // The bonus belongs to the newest win whose bonus is still open: half its prize, once.
            const auto since = c.nowMs - std::int64_t{parts_.settings.winBonusWindowMinutes} * 60 * 1000;
            // The window is computed in 64 bits, as int milliseconds would overflow beyond about
            // 35,791 minutes. A window of 60 minutes looks back 3,600,000 ms.
            const auto wins = w.UnclaimedWins(user->id, since);
            if (wins.empty()) {
                claim.refusal = "There is no win to collect a bonus for.";
            } else {
                const auto& match = wins.front();
                const int prize = match.prize.empty() ? 0 : match.prize.front();
                // Integer half: a prize of 500 pays 250 and one of 25 pays 12. A prize of 0 or 1
                // halves to 0, which no claim can name because coin is at least 1.
                if (amount != prize / 2) {
                    claim.refusal = "That amount is not this match's bonus.";
                } else {
                    claim = {true, "match:" + std::to_string(match.id), {}};
                    wonMatchId = match.id;
                }
            }
        }
        // The claim's key first: a claim for another reward than the one shown spends no ticket.
        if (claim.allowed && !claimKey.empty() && claim.reference != claimKey)
            claim = {false, {}, "This reward has changed. Please reopen it."};
        // An empty refusal from ClaimVideoTicket means the ticket was accepted. With no ticket
        // service set up while tickets are required, video rewards are refused.
        if (claim.allowed && videoPaid && parts_.settings.videoTicketsRequired) {
            claim.refusal = parts_.viewTickets ? HouseAdActions::ClaimVideoTicket(
                                                     w, *parts_.viewTickets, viewTicket, user->id, c.nowMs)
                                               : HouseAdActions::kWatchFirst;
            claim.allowed = claim.refusal.empty();
        }
        if (!claim.allowed) {
            // A refused claim leaves the row as it was, so the device gets the state it should show.
            answer = Answer(RewardState(parts_, original, c.nowMs), "FAIL", ResponseCode::Refused,
                            claim.refusal, "Sorry");
            return false;
        }
        // The reference, such as "match:42", makes the payment once-only. It goes to the ledger
        // before the win flag and the reward times are stored, so neither is written for a payment
        // that was not applied.
        const auto change = w.ChangeCoins(user->id, amount, *source, claim.reference, c.nowMs);
        if (change != CoinChange::Applied) {
            // Read from the store again, because *user already carries moved reward times that
            // were not saved.
            answer = Answer(RewardState(parts_, *w.FindUser(user->id), c.nowMs), "FAIL",
                            ResponseCode::AlreadyDone, "This reward has been collected already.", "Sorry");
            return false;
        }
        // Only WIN_REWARDS sets wonMatchId. The bonus is marked on this user's own entry; the
        // other players of the match keep theirs unchanged.
        if (wonMatchId != 0) {
            for (auto player : w.MatchPlayers(wonMatchId))
                if (player.userId == user->id) {
                    player.winBonusClaimed = true;
                    w.PutMatchPlayer(player);
                }
        }
        w.UpdateUser(*user);  // the moved reward times
        // The local row still holds the balance from before the payment, so the answer needs a
        // fresh read.
        auto paid = w.FindUser(user->id);
        answer = Ok(RewardState(parts_, *paid, c.nowMs));
        return true;
    });
    return answer;
}

// Lists the offers without claiming them. Each id is what the device sends back as
// promotional_reward_id.
AnswerJson RewardActions::GetPromotionalRewardData(ActionContext& c) {
    PromotionalRewardsData data;
    ReadStore(c, [&](GameStoreReader& r) {
        for (const auto& row : r.OpenPromotions(c.userId))
            data.result.push_back({static_cast<int>(row.id), row.referralCode, row.title, row.message,
                                   static_cast<float>(row.coin)});
    });
    return Ok(data);
}

AnswerJson RewardActions::UpdatePromotionalRewardData(ActionContext& c) {
    const auto id =
        c.form.RequiredInteger("promotional_reward_id", 1, std::numeric_limits<std::int32_t>::max());
    const auto claimKey = c.form.OptionalText("claim_key", 96);
    if (c.form.Failed()) return Fail<LoginResponse>(c.form.Error());
    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        const auto promotion = w.FindPromotion(*id);
        // Another user's offer gets the same answer as one that does not exist, so trying ids
        // reveals nothing about other accounts.
        if (!promotion || promotion->userId != c.userId) {
            answer = Fail<LoginResponse>("This offer does not exist.", ResponseCode::NotFound);
            return false;
        }
        const std::string reference = "promotion:" + std::to_string(promotion->id);
        // The repeat of a paid claim that names it: answered as paid, nothing more paid.
        if (claimKey == reference && w.HasLedgerEntry(c.userId, "PROMOTION", reference)) {
            // A repeat that sends no claim_key does not get here and is answered as already
            // claimed further down.
            if (auto user = w.FindUser(c.userId)) answer = Ok(RecordBuilder(parts_, w).LoginAnswerOf(*user));
            return false;
        }
        // The tests run left to right and stop at the first failure: coins move only after
        // ClaimPromotion has succeeded, and an offer with a claim time is neither marked nor paid
        // again.
        if (promotion->claimedMs != 0 || !w.ClaimPromotion(promotion->id, c.nowMs) ||
            w.ChangeCoins(c.userId, promotion->coin, "PROMOTION", reference, c.nowMs) !=
                CoinChange::Applied) {
            answer = Fail<LoginResponse>("This offer has been claimed already.", ResponseCode::AlreadyDone);
            return false;
        }
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        answer = Ok(RecordBuilder(parts_, w).LoginAnswerOf(*user));
        return true;
    });
    return answer;
}

}  // namespace Carrom::GameServer
