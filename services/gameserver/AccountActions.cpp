/*
 * Serves the account requests of a device, from first visit and login through sync and profile
 * changes to logout. Register ties each action name to a handler and to the sign-in it demands.
 * Handlers collect form fields, then work on the store inside a ReadStore or WriteStore callback,
 * where most answers are also built from the rows just read or written. A write callback that
 * returns false has not written anything before that point. Syncs share a cached count of online
 * players, held in two atomics.
 */
#include "services/gameserver/AccountActions.h"

#include "services/gameserver/AccessTokens.h"
#include "services/gameserver/FiberPool.h"
#include "services/gameserver/ProfileFields.h"
#include "services/gameserver/RecordBuilder.h"
#include "services/gameserver/RewardRules.h"
#include "services/gameserver/TimeFormat.h"

#include <limits>

namespace Carrom::GameServer {

namespace {

// Syncs arrive every 180 s per device; "last seen" needs no finer grain than this, and skipping the
// write keeps a plain sync a read.
constexpr std::int64_t kLastSeenGrainMs = 60 * 1000;
// Someone synced within this span counts as online (the device syncs every 180 s).
constexpr std::int64_t kOnlineSpanMs = 5 * 60 * 1000;
// A count is reused while it is younger than this: one taken at 5000 still serves a sync at 5999,
// while a sync at 6000 counts again.
constexpr std::int64_t kOnlineRecountMs = 1000;

// Tries up to eight random codes and returns the first that no user holds. A failing random source
// ends the loop at once and, like eight taken codes, leads to the StorageFault. Both callers pass
// the writer they then insert the user with.
std::string NewReferralCode(GameStoreReader& reader) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto code = AccessTokens::NewCode(8);
        if (!code) break;
        if (!reader.FindUserByReferralCode(*code)) return *code;
    }
    throw StorageFault("no free referral code could be drawn");
}

// Issues a token for the user and stores its hash; the text goes to the device only. The user's
// earlier tokens on the same device are revoked: a device holds one session per account.
std::string IssueToken(GameStoreWriter& writer, std::int64_t userId, const std::string& deviceId,
                       std::int64_t nowMs) {
    auto token = AccessTokens::NewToken();
    if (!token) throw StorageFault("the random source failed");
    writer.InsertToken(userId, AccessTokens::Hash(*token), deviceId, nowMs);
    // Pruning follows the insert, so the new token is counted among the kTokensPerUser a user may
    // keep.
    writer.PruneTokens(userId, AccountActions::kTokensPerUser);
    return *token;
}

void AddPromotion(GameStoreWriter& writer, std::int64_t userId, const PromotionDefinition& definition,
                  const std::string& referralCode, std::int64_t nowMs) {
    // An amount of zero or less in the content switches the promotion off: no row is written.
    if (definition.coin <= 0) return;
    PromotionRow row;
    row.userId = userId;
    row.referralCode = referralCode;
    row.title = definition.title;
    row.message = definition.message;
    row.coin = definition.coin;
    row.createdMs = nowMs;
    writer.InsertPromotion(row);
}

}  // namespace

void AccountActions::SeedBots(GameStoreWriter& writer, const GameContent& content, std::int64_t nowMs) {
    // One existing bot user is enough to count as seeded, so later starts add no duplicates.
    if (!writer.BotUserIds().empty()) return;
    for (const auto& bot : content.bots) {
        UserRow row;
        row.userType = UserTypeWord::BOT_USER;
        row.loginType = "BOT";
        row.nickName = bot.nickName;
        row.imageId = bot.imageId;
        row.countryName = bot.countryName;
        row.state = bot.state;
        row.referralCode = NewReferralCode(writer);
        row.actualLevel = bot.actualLevel;
        row.botIntelligencyType = bot.botIntelligencyType;
        // The content names a bot's striker, while the row needs its id. A name without a match
        // leaves the row's default striker in place.
        for (const auto& striker : content.strikers)
            if (striker.name == bot.strikerName) row.strikerId = striker.id;
        row.computer = bot.matches.computer;
        row.online = bot.matches.online;
        row.createdMs = nowMs;
        row.lastSeenMs = nowMs;
        const auto id = writer.InsertUser(row);
        // Coins are booked by user id, so this has to wait until the insert has returned one.
        if (bot.coin > 0) writer.ChangeCoins(id, bot.coin, "BOT_SEED", "seed", nowMs);
    }
}

// The stored lambdas capture `this`, so this object must outlive the router's use of them.
void AccountActions::Register(ActionRouter& router) {
    router.Add("appVisit", SignIn::None, [this](ActionContext& c) { return AppVisit(c); });
    router.Add("userLogin", SignIn::None, [this](ActionContext& c) { return UserLogin(c); });
    router.Add("syncUserData", SignIn::TokenOnly, [this](ActionContext& c) { return SyncUserData(c); });
    router.Add("updateUserProfile", SignIn::UserAndToken,
               [this](ActionContext& c) { return UpdateUserProfile(c); });
    router.Add("updateToken", SignIn::UserAndToken, [this](ActionContext& c) { return UpdateToken(c); });
    router.Add("userLogout", SignIn::UserAndToken, [this](ActionContext& c) { return UserLogout(c); });
    router.Add("getAllCountry", SignIn::UserIfGiven, [this](ActionContext& c) { return GetAllCountry(c); });
}

AnswerJson AccountActions::AppVisit(ActionContext& c) {
    const auto deviceId = c.form.OptionalText("device_id", 128);
    const auto instanceId = c.form.OptionalText("app_instance_id", 256);
    const auto referrer = c.form.OptionalText("install_referrer_url", 4096);
    if (c.form.Failed()) return Fail(c.form.Error());
    WriteStore(c, [&](GameStoreWriter& w) {
        w.InsertAppVisit(deviceId, instanceId, referrer, c.platform, c.nowMs);
        return true;
    });
    return Ok(RequestResult{});
}

AnswerJson AccountActions::UserLogin(ActionContext& c) {
    const auto loginType = c.form.RequiredText("login_type", 16);
    const auto socialId = c.form.OptionalText("social_login_id", 128);
    const auto loginToken = c.form.OptionalText("login_token", 4096);
    const auto userName = ProfileFields::CleanName(c.form.OptionalText("user_name", 256));
    const auto imageId = c.form.OptionalInteger("image_id", 0, std::numeric_limits<std::int32_t>::max(), 0);
    const auto country = c.form.OptionalText("country_name", 128);
    const auto state = c.form.OptionalText("state", 128);
    const auto referrer = c.form.OptionalText("install_referrer_url", 4096);
    // The form remembers a failed field instead of stopping, so one check covers all the reads
    // above. The optionals loginType and imageId may be dereferenced only after it.
    if (c.form.Failed()) return Fail<LoginResponse>(c.form.Error());
    if (*loginType != "GUEST" && *loginType != "FB_LOGIN")
        return Fail<LoginResponse>("field login_type must be GUEST or FB_LOGIN");
    const bool social = *loginType == "FB_LOGIN";
    if (social) {
        if (socialId.empty()) return Fail<LoginResponse>("missing field social_login_id");
        // The verifier may talk to the social network, for seconds: it runs before the write lock is
        // taken, and on a thread of its own, so that the handlers' threads go on serving meanwhile.
        std::string refusal;
        // The lambda works on locals by reference and refusal is read right afterwards, so the
        // verification has to be finished when this call returns. An empty refusal means the login
        // was accepted.
        FiberPool::Blocking([&] { refusal = parts_.socialLogin.Verify(*loginType, socialId, loginToken); });
        if (!refusal.empty()) return Fail<LoginResponse>(refusal, ResponseCode::Refused);
    }

    LoginResponse response;
    WriteStore(c, [&](GameStoreWriter& w) {
        std::optional<UserRow> user;
        // Only a social login can find an earlier account. A guest login leaves user empty and
        // therefore creates a new user each time.
        if (social) user = w.FindUserBySocialId(*loginType, socialId);
        if (!user) {
            UserRow row;
            row.userType = social ? UserTypeWord::NORMAL_USER : UserTypeWord::GUEST_USER;
            row.loginType = *loginType;
            row.socialLoginId = social ? socialId : std::string();
            row.nickName = userName;
            if (row.nickName.empty()) {
                // Gives a number from 0 to 999999 without padding, so names run from "Guest0" to
                // "Guest999999". Nothing checks whether the name is taken; users are told apart by
                // id.
                const auto number = AccessTokens::RandomBelow(1000000);
                if (!number) throw StorageFault("the random source failed");
                row.nickName = "Guest" + std::to_string(*number);
            }
            // A picture the new user may not have becomes 0 rather than failing the login;
            // UpdateUserProfile refuses it instead. The check receives the row, so the user and
            // login types are filled in first.
            row.imageId =
                ProfileFields::AllowedImage(row, static_cast<int>(*imageId)) ? static_cast<int>(*imageId) : 0;
            row.countryName = ProfileFields::KnownCountry(parts_.content, country);
            // An unknown or missing country falls back to "World". This must precede the state
            // lookup, which searches within the country finally chosen.
            if (row.countryName.empty()) row.countryName = "World";
            row.state = ProfileFields::KnownState(parts_.content, row.countryName, state);
            row.referralCode = NewReferralCode(w);
            row.installReferrer = referrer;
            row.createdMs = c.nowMs;
            row.lastSeenMs = c.nowMs;
            RewardRules::StartRewards(row, c.nowMs);
            ProfileFields::ApplyDeviceFields(c.form, row);
            // The coins, the striker and the welcome promotion below all refer to the user by id,
            // so the row has to be inserted before them.
            row.id = w.InsertUser(row);
            if (parts_.settings.startingCoins > 0)
                w.ChangeCoins(row.id, parts_.settings.startingCoins, "SIGNUP", "signup", c.nowMs);
            w.AddOwnedStriker(row.id, 1, c.nowMs);
            AddPromotion(w, row.id, parts_.content.welcome, "", c.nowMs);
            // The row is read back because ChangeCoins was given only the id: the local row does
            // not show the starting coins, and the login answer is built from user.
            user = w.FindUser(row.id);
        } else {
            // For a returning user, only the device fields and the last-seen time are taken. The
            // name, picture, country and state sent with the login are ignored, so logging in
            // cannot overwrite the stored profile.
            ProfileFields::ApplyDeviceFields(c.form, *user);
            user->lastSeenMs = c.nowMs;
            w.UpdateUser(*user);
        }
        response = RecordBuilder(parts_, w).LoginAnswerOf(*user);
        response.userLoginDetail.accessToken = IssueToken(w, user->id, user->deviceId, c.nowMs);
        return true;
    });
    return Ok(response);
}

// Gathers all parts of a sync answer from one user row and one moment. SyncUserData calls it with
// a reader when nothing changed and with the writer after an update, so the answer then reflects
// the row as just written.
SyncUserPart AccountActions::BuildSync(GameStoreReader& reader, const UserRow& user, std::int64_t nowMs) {
    RecordBuilder builder(parts_, reader);
    SyncUserPart sync;
    sync.userDetail = builder.UserDetailOf(user);
    sync.matches = builder.MatchSummaryOf(user);
    sync.spinRewardCoin = user.spinLastCoin;
    sync.spinRewardTime = user.spinRewardMs;
    sync.spinClaimKey = RewardRules::SpinKey(user, parts_.content, nowMs);
    // The start position is derived from the claim key, so the key must be set first.
    sync.spinStart = RewardRules::SpinStart(user.id, sync.spinClaimKey);
    sync.giftRewardData = RewardRules::GiftState(user, parts_.content);
    sync.dailyRewardId = RewardRules::CurrentDailyDay(user, parts_.content, nowMs);
    sync.dailyRewardTime = user.dailyRewardMs;
    sync.dailyClaimKey = RewardRules::DailyKey(user, nowMs);
    sync.tablePlayers = builder.TablePlayers(OnlinePlayers(reader, nowMs));
    sync.serverTime = TimeFormat::WithOffset(nowMs);
    return sync;
}

int AccountActions::OnlinePlayers(GameStoreReader& reader, std::int64_t nowMs) {
    const auto countedMs = onlineCountedMs_.load(std::memory_order_acquire);
    // A negative time means no count exists yet. The test nowMs >= countedMs forces a recount when
    // the clock has stepped back; without it the difference would be negative and the old count
    // would be kept until the clock caught up.
    if (countedMs >= 0 && nowMs >= countedMs && nowMs - countedMs < kOnlineRecountMs)
        return onlineCount_.load(std::memory_order_relaxed);
    const int count = reader.CountUsersSeenSince(nowMs - kOnlineSpanMs);
    // The count is stored before its time, and the release store pairs with the acquire load
    // above. A thread that sees the new time therefore also sees this count or a later one, never
    // the older figure.
    onlineCount_.store(count, std::memory_order_relaxed);
    onlineCountedMs_.store(nowMs, std::memory_order_release);
    return count;
}

ActionAnswer AccountActions::SyncUserData(ActionContext& c) {
    // The profile fields the device sends back are its copy of ours: changes go through
    // "updateUserProfile", where they are checked. Only the device's own fields are taken here.
    // The last-seen time goes to the batch, so a sync writes only when the device's fields changed.
    SyncUserPart sync;
    bool found = false;
    bool needsWrite = false;
    // The first pass only reads. It applies the device fields to a copy to learn whether they
    // would change anything; if not, the answer is built here from the untouched row and no write
    // is needed.
    ReadStore(c, [&](GameStoreReader& r) {
        auto user = r.FindUser(c.userId);
        if (!user) return;
        found = true;
        UserRow updated = *user;
        needsWrite = ProfileFields::ApplyDeviceFields(c.form, updated);
        if (!needsWrite) sync = BuildSync(r, *user, c.nowMs);
    });
    // This check comes after the read because ApplyDeviceFields is what reads the form, inside the
    // callback above. It must still come before the last-seen mark and the write, so that a bad
    // form changes nothing.
    if (c.form.Failed()) return Fail<SyncResponse>(c.form.Error());
    if (!found) return Fail<SyncResponse>("Your account could not be found.", ResponseCode::NotFound);
    parts_.lastSeen.Mark(c.userId, c.nowMs);
    if (needsWrite) {
        // The user may have been removed between the two passes. Resetting the flag and looking
        // the row up again turns that case into NotFound, and applying the fields to the fresh row
        // keeps changes other requests made meanwhile.
        found = false;
        WriteStore(c, [&](GameStoreWriter& w) {
            auto user = w.FindUser(c.userId);
            if (!user) return false;
            found = true;
            ProfileFields::ApplyDeviceFields(c.form, *user);
            w.UpdateUser(*user);
            sync = BuildSync(w, *user, c.nowMs);
            return true;
        });
        if (!found) return Fail<SyncResponse>("Your account could not be found.", ResponseCode::NotFound);
    }
    return ActionAnswer::Text(syncAnswer_.Write(sync), RequestStatusWord::OK);
}

AnswerJson AccountActions::UpdateUserProfile(ActionContext& c) {
    const auto rawName = c.form.RequiredText("user_name", 256);
    const auto imageId = c.form.OptionalInteger("image_id", 0, std::numeric_limits<std::int32_t>::max(), 0);
    const auto country = c.form.OptionalText("country_name", 128);
    const auto state = c.form.OptionalText("state", 128);
    const auto referral = c.form.OptionalText("referral_code", 32);
    if (c.form.Failed()) return Fail<LoginResponse>(c.form.Error());
    const auto name = ProfileFields::CleanName(*rawName);
    // Checked after cleaning, since a name that was present in the form can still come out empty.
    if (name.empty()) return Fail<LoginResponse>("Please enter your name.");
    // A missing country means "World", but a country that is given and unknown is refused, unlike
    // at login, where it silently becomes "World".
    const auto knownCountry =
        country.empty() ? std::string("World") : ProfileFields::KnownCountry(parts_.content, country);
    if (knownCountry.empty()) return Fail<LoginResponse>("Please choose a country from the list.");
    const auto knownState = ProfileFields::KnownState(parts_.content, knownCountry, state);
    // An empty state is accepted. Only a state that was given and is not known for the chosen
    // country is an error.
    if (!state.empty() && knownState.empty())
        return Fail<LoginResponse>("Please choose a state from the list.");

    AnswerJson answer;
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        if (!ProfileFields::AllowedImage(*user, static_cast<int>(*imageId))) {
            answer = Fail<LoginResponse>("That picture is not available.");
            return false;
        }
        // Sending the code already used is no error, so a device may repeat its whole profile.
        // With "ABCD2345" on record, the same code skips this block, while a different one is
        // refused below.
        if (!referral.empty() && referral != user->usedReferralCode) {
            if (!user->usedReferralCode.empty()) {
                answer = Fail<LoginResponse>("A referral code has been used on this account already.");
                return false;
            }
            auto owner = w.FindUserByReferralCode(referral);
            // Refuses a code nobody owns, the user's own code and the code of a bot.
            if (!owner || owner->id == user->id || owner->userType == UserTypeWord::BOT_USER) {
                answer = Fail<LoginResponse>("That referral code is not valid.");
                return false;
            }
            user->usedReferralCode = referral;
            user->referrerId = owner->id;
            user->referralRewarded = false;
            // Rewarded now only where the operator does not wait for a finished match.
            if (!parts_.settings.referralAfterFirstMatch) RewardReferral(w, *user, parts_, c.nowMs);
        }
        user->nickName = name;
        user->imageId = static_cast<int>(*imageId);
        user->countryName = knownCountry;
        user->state = knownState;
        ProfileFields::ApplyDeviceFields(c.form, *user);
        w.UpdateUser(*user);
        answer = Ok(RecordBuilder(parts_, w).LoginAnswerOf(*user));
        return true;
    });
    return answer;
}

AnswerJson AccountActions::UpdateToken(ActionContext& c) {
    // The device decodes this answer as a bare RequestStatus; the nested copy keeps the rule that
    // every answer carries `requestStatus`.
    auto bare = [](AnswerJson answer) {
        AnswerJson out = answer["requestStatus"];
        out["requestStatus"] = answer["requestStatus"];
        return out;
    };
    // A trial run on a scratch row brings out form errors before the store is opened for writing.
    UserRow probe;
    ProfileFields::ApplyDeviceFields(c.form, probe);
    if (c.form.Failed()) return bare(Fail(c.form.Error()));
    WriteStore(c, [&](GameStoreWriter& w) {
        auto user = w.FindUser(c.userId);
        if (!user) return false;
        // Device fields equal to the stored ones cause no row update.
        if (ProfileFields::ApplyDeviceFields(c.form, *user)) w.UpdateUser(*user);
        return true;
    });
    return bare(Ok(RequestResult{}));
}

AnswerJson AccountActions::UserLogout(ActionContext& c) {
    WriteStore(c, [&](GameStoreWriter& w) {
        w.RevokeToken(c.tokenHash);
        return true;
    });
    return Ok(RequestResult{});
}

void AccountActions::RewardReferral(GameStoreWriter& writer, UserRow& user, const ServerParts& parts,
                                    std::int64_t nowMs) {
    if (user.referrerId == 0 || user.referralRewarded) return;
    // The mark is set and written before any promotion is added, so a later call for this user
    // stops at the check above and cannot pay twice.
    user.referralRewarded = true;
    writer.UpdateUser(user);
    AddPromotion(writer, user.id, parts.content.referralForNewUser, user.usedReferralCode, nowMs);
    const auto referrer = writer.FindUser(user.referrerId);
    // The new player's promotion has been added by now, so a referrer who no longer exists costs
    // only the referrer's share.
    if (!referrer) return;
    // Integer division drops the part of the day already passed. With a day of 86400000 ms, nowMs
    // 90000000 gives 1 * 86400000, the last UTC midnight.
    const std::int64_t dayStart = nowMs / TimeFormat::kDayMs * TimeFormat::kDayMs;
    // Over the day's cap the referrer earns nothing for this one; the new player keeps theirs.
    if (writer.CountReferralRewardsSince(referrer->id, referrer->referralCode, dayStart) >=
        parts.settings.referralRewardsPerDay)
        return;
    AddPromotion(writer, referrer->id, parts.content.referralForReferrer, referrer->referralCode, nowMs);
}

AnswerJson AccountActions::GetAllCountry(ActionContext&) {
    CountryStateCityData data;
    data.countryStateList = parts_.content.countries;
    return Ok(data);
}

}  // namespace Carrom::GameServer
