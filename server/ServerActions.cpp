/*
 * Turns game calls into form fields for the server, and turns its answers into outcomes the caller
 * can act on. ClientFields::Of gathers the user's and device's identity from the preferences and
 * the platform; the ServerActions functions combine it with their arguments into a Payload without
 * touching the stores, and SendAction posts such a payload from a coroutine. The Handle functions
 * judge an answer once it is in: some are pure decisions, others also write profile, coins or
 * striker through PreferenceManager, whose main-thread rule therefore binds them too.
 */
#include "server/ServerActions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/net/FormEncoding.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/Settings.h"
#include "server/Utility.h"

namespace Carrom {
namespace {

std::string S(std::string_view text) {
    return std::string(text);
}
std::string N(long long value) {
    return std::to_string(value);
}

// Writes whole amounts as plain digits and others with up to 15 significant digits: 250.0 gives
// "250" and 2.5 gives "2.5".
std::string CoinText(double coin) {
    // The bound keeps the cast to long long in range; a NaN, an infinity or a larger amount goes
    // to the general format below, where 1e15 becomes "1e+15".
    if (std::isfinite(coin) && coin == std::floor(coin) && std::fabs(coin) < 1e15)
        return N(static_cast<long long>(coin));
    // The longest "%.15g" result is 22 characters (sign, 15 digits, point and an exponent such as
    // e-308), so 32 bytes hold it with its terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", coin);
    return buffer;
}

}  // namespace

// Takes a snapshot: later preference changes, such as a new access token after login, do not reach
// a ClientFields already built, so build a new one for a call that needs them. Without a
// registered NativeUtility, deviceId and deviceInfo keep their initial values.
ClientFields ClientFields::Of(engine::Application& app, std::string_view referrerText) {
    ClientFields c;
    PreferenceManager& prefs = PreferenceManager::Of(app);
    c.userId = prefs.UserId();
    c.accessToken = prefs.AccessToken();
    c.versionName = quorvane::NativeUtility::VersionName();
    c.androidToken = prefs.AndroidToken();
    c.iosToken = prefs.IOSToken();
    c.appInstanceId = prefs.FirebaseAppInstanceId();
    if (auto* native = app.Find<quorvane::NativeUtility>()) {
        c.deviceId = native->DeviceUniqueIdentifier();
        c.deviceInfo = native->DeviceInfo();
    }
    // The referrer the tracker stored (the desktop: the link of the first start), unless given.
    const std::string stored = referrerText.empty() ? prefs.ReferrerUrl() : std::string();
    // The view points into `stored`, which is why that text is a named local: it has to live until
    // the encoding below has read it.
    if (referrerText.empty()) referrerText = stored;
    // Once the referrer is marked as sent, an empty text is encoded instead, even when the caller
    // passed a referrer of its own.
    c.installReferrerUrl =
        Utility::Base64Encode(prefs.IsInstallReferrerUrlSend() ? std::string_view() : referrerText);
    return c;
}

namespace ServerActions {

// Carries no user id or token, so it can be built before anyone has logged in.
Payload AppVisit(const ClientFields& c) {
    return {{"device_id", c.deviceId},
            {"app_instance_id", c.appInstanceId},
            {"install_referrer_url", c.installReferrerUrl}};
}

// No user_id or access_token goes out here: both come back in the answer, where ValidLogin checks
// them. The one version name fills the Android and the iOS field alike, as in the other payloads
// that carry both.
Payload UserLogin(const ClientFields& c, const GuestOrSocialLogin& l) {
    return {{"login_type", l.loginType},     {"social_login_id", l.socialLoginId},
            {"login_token", l.loginToken},   {"user_name", l.userName},
            {"image_id", N(l.imageId)},      {"device_info", c.deviceInfo},
            {"country_name", l.countryName}, {"state", l.state},
            {"device_id", c.deviceId},       {"android_version", c.versionName},
            {"ios_version", c.versionName},  {"android_token", c.androidToken},
            {"ios_token", c.iosToken},       {"install_referrer_url", c.installReferrerUrl}};
}

// Identifies the user by access token and device, without a user_id. The name, image and place
// come from the arguments, so the caller decides whether stored or newly edited values are sent.
// The state travels as "state_name" here but as "state" in UserLogin and UpdateUserProfile.
Payload SyncUserData(const ClientFields& c, std::string_view userName, int imageId,
                     std::string_view countryName, std::string_view stateName) {
    return {
        {"access_token", c.accessToken},   {"user_name", S(userName)},         {"image_id", N(imageId)},
        {"country_name", S(countryName)},  {"state_name", S(stateName)},       {"device_id", c.deviceId},
        {"device_info", c.deviceInfo},     {"android_version", c.versionName}, {"ios_version", c.versionName},
        {"android_token", c.androidToken}, {"ios_token", c.iosToken}};
}

// The three identity fields many actions start with; callers append their own fields after them. A
// change here alters each payload built on it, while the actions that spell out their own list
// stay as they are.
static Payload UserTokenDevice(const ClientFields& c) {
    return {{"user_id", N(c.userId)}, {"access_token", c.accessToken}, {"device_id", c.deviceId}};
}

Payload GetAllCountry(const ClientFields& c) {
    return UserTokenDevice(c);
}
Payload GetTrickShortData(const ClientFields& c) {
    return UserTokenDevice(c);
}

// Both texts are passed on as given, without a check of their form.
Payload UpdateTrickShortData(const ClientFields& c, std::string_view trickShortData,
                             std::string_view shotLogs) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("trick_short_data", S(trickShortData));
    // The field is left out rather than sent empty, so a payload without logs has just the
    // identity and the trick shot data.
    if (!shotLogs.empty()) p.emplace_back("shot_logs", S(shotLogs));
    return p;
}

// Both push tokens are sent whatever the platform; one that was never stored reads as empty text
// in ClientFields::Of.
Payload UpdateToken(const ClientFields& c) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("android_token", c.androidToken);
    p.emplace_back("ios_token", c.iosToken);
    return p;
}

Payload UpdateFacebookFriends(const ClientFields& c, std::string_view friendFbIds) {
    return {{"user_id", N(c.userId)},
            {"friend_fb_id", S(friendFbIds)},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId}};
}

// Identity, version and push tokens come from the snapshot `c`, the edited values from `p`.
// Nothing is stored at this point: HandleUpdateProfileAnswer writes the profile from the server's
// answer.
Payload UpdateUserProfile(const ClientFields& c, const ProfileFields& p) {
    return {
        {"user_id", N(c.userId)},       {"access_token", c.accessToken},    {"user_name", p.userName},
        {"image_id", N(p.imageId)},     {"country_name", p.countryName},    {"state", p.state},
        {"device_id", c.deviceId},      {"android_version", c.versionName}, {"referral_code", p.referralCode},
        {"ios_version", c.versionName}, {"android_token", c.androidToken},  {"ios_token", c.iosToken}};
}

Payload GetAllFriends(const ClientFields& c) {
    return {{"user_id", N(c.userId)},           {"device_id", c.deviceId},
            {"android_version", c.versionName}, {"ios_version", c.versionName},
            {"android_token", c.androidToken},  {"ios_token", c.iosToken},
            {"access_token", c.accessToken}};
}

// The decision is spelled "1" or "0" here, unlike the "true" and "false" of the room queries
// below.
Payload FriendRequestAction(const ClientFields& c, std::string_view friendUserId, bool accept) {
    return {{"user_id", N(c.userId)},
            {"friend_user_id", S(friendUserId)},
            {"is_request_accepted", accept ? "1" : "0"},
            {"device_id", c.deviceId},
            {"android_version", c.versionName},
            {"ios_version", c.versionName},
            {"android_token", c.androidToken},
            {"ios_token", c.iosToken},
            {"access_token", c.accessToken}};
}

Payload GetUserRank(const ClientFields& c, std::string_view rankType) {
    return {{"user_id", N(c.userId)},
            {"rank_type", S(rankType)},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId}};
}

// The first seven fields are present in each call, even when their text is empty; the last three
// depend on the kind of reward. A claim that is sent again needs the same `claimKey` as the first
// time, so the caller has to keep it.
Payload AddCoin(const ClientFields& c, double coin, std::string_view source, std::string_view sourceSubType,
                std::string_view currentDayId, std::string_view claimKey, std::int64_t spinStart,
                std::string_view viewTicket) {
    Payload p = {{"user_id", N(c.userId)},
                 {"coin", CoinText(coin)},
                 {"source", S(source)},
                 {"source_sub_type", S(sourceSubType)},
                 {"current_day_id", S(currentDayId)},
                 {"access_token", c.accessToken},
                 {"device_id", c.deviceId}};
    if (!claimKey.empty()) p.emplace_back("claim_key", S(claimKey));
    // A negative value means no spin, so 0 is a real start and is sent: -1 adds no field, 0 adds
    // "0".
    if (spinStart >= 0) p.emplace_back("spin_start", std::to_string(spinStart));
    if (!viewTicket.empty()) p.emplace_back("view_ticket", S(viewTicket));
    return p;
}

Payload GetHouseAd(const ClientFields& c, std::string_view adUnitId, std::string_view adUnitType) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("ad_unit_id", S(adUnitId));
    p.emplace_back("ad_unit_type", S(adUnitType));
    return p;
}

// The ticket goes under the same "view_ticket" key that AddCoin uses, but here it is sent even
// when empty.
Payload CompleteAdView(const ClientFields& c, std::string_view viewTicket) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("view_ticket", S(viewTicket));
    return p;
}

// The id is sent whatever its value, 0 and negative numbers included; no value stands for leaving
// it out.
Payload GetNotifications(const ClientFields& c, std::int64_t acknowledgedId) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("acknowledged_id", std::to_string(acknowledgedId));
    return p;
}

// The events must already be JSON text: they become one form field and are not parsed or checked
// here.
Payload LogAnalyticsEvents(const ClientFields& c, std::string_view eventsJson) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("events", S(eventsJson));
    return p;
}

Payload ReportCrash(const ClientFields& c, std::string_view report) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("report", S(report));
    return p;
}

Payload GetPromotionalRewardData(const ClientFields& c) {
    return UserTokenDevice(c);
}

// As in AddCoin, an empty claim key leaves the field out. The answer belongs to
// HandlePromotionalClaimAnswer.
Payload UpdatePromotionalRewardData(const ClientFields& c, int promotionalRewardId,
                                    std::string_view claimKey) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("promotional_reward_id", N(promotionalRewardId));
    if (!claimKey.empty()) p.emplace_back("claim_key", S(claimKey));
    return p;
}

Payload GetStrikerProducts(const ClientFields& c) {
    return UserTokenDevice(c);
}

// The price is not part of the request. When the answer is handled under the action name
// "purchaseStriker", HandleStrikerAnswer also takes the new coin balance from it.
Payload PurchaseStriker(const ClientFields& c, int strikerId, std::string_view paymentMode) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("striker_id", N(strikerId));
    p.emplace_back("payment_mode", S(paymentMode));
    return p;
}

Payload UpdateStriker(const ClientFields& c, int strikerId) {
    Payload p = UserTokenDevice(c);
    p.emplace_back("striker_id", N(strikerId));
    return p;
}

// Describes a match whose players are known; the player count is fixed at two and does not follow
// the length of `playerIds`.
Payload CreateMatchHistory(const ClientFields& c, const std::vector<int>& playerIds, std::string_view roomId,
                           int entryFee, std::string_view matchType, int gameStyle, int utcOffsetMinutes) {
    std::string ids;
    // The comma goes before each id but the first, so 12 and 34 give "12,34" and an empty list
    // gives "".
    for (size_t i = 0; i < playerIds.size(); ++i) ids += (i ? "," : "") + N(playerIds[i]);
    // Encoded here and once more by the form encoding: the server decodes the field itself.
    return {{"user_id", N(c.userId)},
            {"player_ids", ids},
            {"room_id", S(roomId)},
            {"entry_fee", N(entryFee)},
            {"player_count", "2"},
            {"match_type", S(matchType)},
            {"game_style", N(gameStyle)},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId},
            {"time_zone", engine::FormEscape(Utility::UtcOffsetText(utcOffsetMinutes))}};
}

// For a friend match whose opponent is not known yet: player_ids is sent empty and the match type
// is fixed. Unlike CreateMatchHistory it sends neither a player count nor a time zone.
Payload CreateMatchHistoryWithoutPlayerIds(const ClientFields& c, int entryFee, std::string_view roomCode,
                                           int gameStyle) {
    return {{"user_id", N(c.userId)},        {"player_ids", ""},       {"entry_fee", N(entryFee)},
            {"room_id", S(roomCode)},        {"match_type", "FRIEND"}, {"game_style", N(gameStyle)},
            {"access_token", c.accessToken}, {"device_id", c.deviceId}};
}

Payload GetMatchDetailsByRoomId(const ClientFields& c, std::string_view roomId, bool isManual) {
    return {{"user_id", N(c.userId)},
            {"room_id", S(roomId)},
            {"is_manual", isManual ? "true" : "false"},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId}};
}

// The same keys are sent for both kinds of room, but the bot flag, last active time and match data
// carry the arguments for an online room alone. With isOnlineRoom false and isBotPlayerGame true,
// is_bot_player_game is still "false" and the other two are empty.
Payload GetMatchDetailsByRoomIdForClub(const ClientFields& c, std::string_view roomId, bool isManual,
                                       bool isOnlineRoom, bool isBotPlayerGame,
                                       std::string_view lastActiveTime, std::string_view matchData) {
    return {{"user_id", N(c.userId)},
            {"room_id", S(roomId)},
            {"is_manual", isManual ? "true" : "false"},
            // The stored flag in the platform's boolean spelling for an online room.
            {"is_bot_player_game", isOnlineRoom ? (isBotPlayerGame ? "True" : "False") : "false"},
            {"last_active_time", isOnlineRoom ? S(lastActiveTime) : ""},
            {"is_online_room_id", isOnlineRoom ? "true" : "false"},
            {"match_data", isOnlineRoom ? S(matchData) : ""},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId}};
}

// Sends the last active time and match data unconditionally, and none of the flags of the club
// variant.
Payload GetMatchDetailsByRoomIdForBot(const ClientFields& c, std::string_view roomId,
                                      std::string_view lastActiveTime, std::string_view matchData) {
    return {{"user_id", N(c.userId)},
            {"room_id", S(roomId)},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId},
            {"last_active_time", S(lastActiveTime)},
            {"match_data", S(matchData)}};
}

Payload InviteUser(const ClientFields& c, int inviteId, std::string_view roomId, int gameStyle) {
    return {{"user_id", N(c.userId)},     {"invite_id", N(inviteId)},      {"room_id", S(roomId)},
            {"game_style", N(gameStyle)}, {"access_token", c.accessToken}, {"device_id", c.deviceId}};
}

// Each result is turned into text by RecordToText and travels as a single form field, so the two
// players' values stay apart.
Payload UpdateMatchHistory(const ClientFields& c, std::string_view matchType, std::string_view matchId,
                           const MatchResult& winner, const MatchResult& looser) {
    return {{"user_id", N(c.userId)},         {"match_type", S(matchType)},
            {"match_id", S(matchId)},         {"winner", RecordToText(winner)},
            {"looser", RecordToText(looser)}, {"access_token", c.accessToken},
            {"device_id", c.deviceId}};
}

// Reports totals instead of a single match, so it has no match id and no results. The totals are
// sent as given; zeroing the stored counters is left to the caller.
Payload UpdateMatchHistoryForLocalAndComputer(const ClientFields& c, std::string_view matchType,
                                              int totalMatch, int totalWon, int totalLose) {
    return {{"user_id", N(c.userId)},   {"match_type", S(matchType)}, {"total_match", N(totalMatch)},
            {"total_won", N(totalWon)}, {"total_lose", N(totalLose)}, {"access_token", c.accessToken},
            {"device_id", c.deviceId}};
}

// The impressions travel as one ready-made text and the offset as given; neither is parsed here.
Payload UpdateAdImpressionNew(const ClientFields& c, std::string_view adImpressions,
                              std::string_view timeOffset) {
    return {{"user_id", N(c.userId)},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId},
            {"app_instance_id", c.appInstanceId},
            {"ad_impressions", S(adImpressions)},
            {"time_offset", S(timeOffset)}};
}

// Describes a single click. The date and the offset are separate fields, so the caller should take
// both from the same moment.
Payload AdClick(const ClientFields& c, std::string_view adId, std::string_view adType,
                std::string_view adNetworkType, std::string_view date, std::string_view timeOffset) {
    return {{"user_id", N(c.userId)},
            {"access_token", c.accessToken},
            {"device_id", c.deviceId},
            {"app_instance_id", c.appInstanceId},
            {"ad_id", S(adId)},
            {"ad_type", S(adType)},
            {"ad_network_type", S(adNetworkType)},
            {"date", S(date)},
            {"time_offset", S(timeOffset)}};
}

// Formats an offset as hours, minutes and seconds with a sign for negative values alone: 330 gives
// "05:30:00" and -330 gives "-05:30:00".
std::string TimeSpanOffset(int offsetMinutes) {
    char buffer[16];
    // The sign is written apart from the digits because integer division would lose it: -45 / 60
    // is 0, yet the text has to be "-00:45:00".
    const int magnitude = std::abs(offsetMinutes);
    std::snprintf(buffer, sizeof buffer, "%s%02d:%02d:00", offsetMinutes < 0 ? "-" : "", magnitude / 60,
                  magnitude % 60);
    return buffer;
}

}  // namespace ServerActions

void ReportUndecodable(std::string_view action, std::string_view error) {
    engine::LogWarning("answer of " + std::string(action) + " does not decode: " + std::string(error));
}

// Returns false, without ever calling `onResult`, when the REST service or the settings are not
// registered; a caller that waits for the result must handle that case. True means the coroutine
// was started, not that the server answered.
bool SendAction(engine::Component& owner, std::string action, Payload payload, OnResult onResult) {
    engine::Application& app = owner.app();
    CallRestAPI* api = app.Find<CallRestAPI>();
    const Settings* settings = app.Find<Settings>();
    if (!api || !settings) return false;
    // The action, payload and callback are moved in, so the caller's own strings need not outlive
    // this call.
    owner.StartCoroutine(api->PostDataUsingPostMethod(settings->serverBaseUrl, std::move(action),
                                                      std::move(payload), std::move(onResult)));
    return true;
}

// A text that does not decode gives an update with no field set, which StoreUserDetail turns into
// no change at all.
UserDetailUpdate ProfileOf(std::string_view answerText) {
    auto parsed = ParseRecord<UserDetailAnswer>(answerText);
    return parsed.value ? std::move(parsed.value->userDetail) : UserDetailUpdate{};
}

// Merges the server's record into the stored one: a field missing from the answer leaves its
// stored value alone, while a present one overwrites it, even with 0 or an empty text. The name,
// login type and striker are stricter.
void StoreUserDetail(engine::Application& app, const UserDetailUpdate& u) {
    PreferenceManager& p = PreferenceManager::Of(app);
    auto blank = [](const std::optional<std::string>& text) {
        return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
    };
    // Holds nothing but setters, as WriteTogether requires: a getter called in here would still
    // read the old values.
    auto store = [&] {
        // A blank name is skipped because the UserName getter would replace it with a new guest
        // name, and the player would lose the name already stored.
        if (!blank(u.nickName)) p.UserName(*u.nickName);
        if (u.referralCode) p.ReferralCode(*u.referralCode);
        if (u.usedReferralCode) p.UsedReferralCode(*u.usedReferralCode);
        if (u.imageId) p.UserImageId(*u.imageId);
        if (u.coin) p.CoinBalance(*u.coin);
        // A login type other than these two is ignored and the stored one stays.
        if (u.loginType &&
            (*u.loginType == Constant::LoginType::GUEST || *u.loginType == Constant::LoginType::FB_LOGIN))
            p.LoginType(*u.loginType);
        if (u.countryName) p.countryName(*u.countryName);
        if (u.state) p.UserState(*u.state);
        if (u.actualLevel) p.UserActualLevel(*u.actualLevel);
        if (u.currentLevel) p.UserCurrentLevel(*u.currentLevel);
        if (u.currentMaxLevel) p.UserCurrentMaxLevel(*u.currentMaxLevel);
        if (u.isAdFreeUser) p.IsAdFreeUser(*u.isAdFreeUser);
        if (u.share) p.ShareGameMsg(*u.share);
        if (u.shareMatch) p.ShareMatchMsg(*u.shareMatch);
        if (u.fbFeedLink) p.ShareFacebookFeedLink(*u.fbFeedLink);
        if (u.matchingTimeRangeActiveForBot)
            p.MatchingTimeRangeActiveForBot(*u.matchingTimeRangeActiveForBot);
        if (u.matchingType) p.matchingType(*u.matchingType);
        if (u.rank) p.PlayeRank(*u.rank);
        // A blank striker name would overwrite the equipped striker with nothing, so the previous
        // one is kept.
        if (!blank(u.strikerName)) p.strikerSelectedName(*u.strikerName);
    };
    // One step, so that a crash cannot leave, say, the new coins beside the old level.
    p.WriteTogether(store);
}

// A successful status is not enough: user id 0 means "not logged in" to
// PreferenceManager::IsLogin, and later calls need the token. Callers get nullopt for either gap
// and have no half-valid login to store.
std::optional<UserLoginDetail> ValidLogin(const ServerAnswer<LoginResponse>& answer) {
    const UserLoginDetail& login = answer.record.userLoginDetail;
    if (!answer.IsOk() || login.userId <= 0 || login.accessToken.empty()) return std::nullopt;
    return login;
}

// Serves several striker actions; `action` has to be the exact name that was sent, since
// "purchaseStriker" alone turns on the coin update and the toast. On failure the outcome has no
// strikers and nothing is stored.
StrikerOutcome HandleStrikerAnswer(engine::Application& app, std::string_view action,
                                   const ServerAnswer<strikerResponse>& answer) {
    StrikerOutcome out;
    if (answer.IsOk()) {
        out.ok = true;
        out.strikers = answer.record.strikerDatas;
        // Should several strikers be marked as selected, the last one in the list counts; with
        // none marked, `equipped` stays empty and the stored name is kept.
        for (const StrikerData& s : out.strikers)
            if (s.isSelected) out.equipped = s;
        PreferenceManager& prefs = PreferenceManager::Of(app);
        // The striker name and the balance after a purchase are stored together. The balance is
        // decoded separately from the raw body, and an answer without one leaves the stored coins
        // as they were.
        prefs.WriteTogether([&] {
            if (out.equipped && !out.equipped->name.empty()) prefs.strikerSelectedName(out.equipped->name);
            if (action == "purchaseStriker")
                if (auto balance = ParseRecord<CoinAnswer>(answer.body); balance.value && balance.value->coin)
                    prefs.CoinBalance(*balance.value->coin);
        });
    } else if (answer.answered && action == "purchaseStriker" && answer.Status() == RequestStatusWord::FAIL) {
        // Set for an answered FAIL of a purchase; a lost answer or another action's failure leaves
        // the toast empty for the caller to deal with.
        out.toast = std::string(Constant::AlertMessage::InsufficientBalance);
    }
    return out;
}

// Decides without storing anything. No answer and an empty body are both treated as a network
// error and keep the outcome's initial kind; a refusal carries the server's own message.
CreateMatchOutcome HandleCreateMatchAnswer(const ServerAnswer<MatchData>& answer, bool emptyBody) {
    CreateMatchOutcome out;
    if (!answer.answered || emptyBody) {
        out.message = std::string(Constant::AlertMessage::NetworkError);
        return out;
    }
    const MatchInfo& info = answer.record.matchInfo;
    if (!answer.IsOk()) {
        out.kind = CreateMatchOutcome::Kind::Refused;
        out.message = answer.record.requestStatus.message;
        return out;
    }
    out.kind = CreateMatchOutcome::Kind::Created;
    out.matchId = info.matchId;
    // The first prize entry is taken as the winnings; with an empty list winningCoins keeps its
    // initial value.
    if (!info.prize.empty()) out.winningCoins = info.prize.front().coin;
    // Set when the server replaced the requested room id, so the caller has to go on with this
    // one.
    if (info.isRoomIdChanged) out.changedRoomId = info.roomId;
    int bots = 0;
    for (const PlayerInfo& p : info.playerInfoList) bots += p.userType == UserTypeWord::BOT_USER ? 1 : 0;
    // A bot match has one player who is not a bot: of two players with one bot, 1 equals 2 - 1,
    // while two people give 0 and do not match.
    out.isBotMatch = !info.playerInfoList.empty() && bots == static_cast<int>(info.playerInfoList.size()) - 1;
    return out;
}

// Maps the state of a room to what the user should see next, without storing anything.
// `lossEndsActive` decides whether a user already marked as LOSE in a match that is still active
// sees the loss or resumes.
RoomDetailsOutcome HandleRoomDetailsAnswer(const ServerAnswer<MatchData>& answer, bool emptyBody, int userId,
                                           bool lossEndsActive) {
    using Kind = RoomDetailsOutcome::Kind;
    RoomDetailsOutcome out;
    if (!answer.answered || emptyBody) {
        out.message = std::string(Constant::AlertMessage::NetworkError);
        return out;
    }
    // Has to come before the general failure check, which would otherwise report a missing room as
    // Other with the server's message.
    if (answer.Status() == RequestStatusWord::ROOM_NOT_EXIST)
        return {Kind::RoomNotExist, std::string(Constant::AlertMessage::RoomCode)};
    if (!answer.IsOk()) return {Kind::Other, answer.record.requestStatus.message};
    const MatchInfo& info = answer.record.matchInfo;
    // Stays empty when the user is not in the player list, and then equals neither WIN nor LOSE in
    // the checks below.
    std::string mine;
    for (const PlayerInfo& p : info.playerInfoList)
        if (p.userId == userId) mine = p.status;
    const RoomDetailsOutcome won{Kind::Won, std::string(Constant::AlertMessage::ResultWinMessage)};
    const RoomDetailsOutcome lost{Kind::Lost, std::string(Constant::AlertMessage::ResultLosMessage)};
    // A match can still be active while this user's own result is settled, so that result is
    // looked at first and resuming is what remains.
    if (info.status == MatchStatusWord::ACTIVE) {
        if (mine == MatchStatusWord::WIN) return won;
        if (lossEndsActive && mine == MatchStatusWord::LOSE) return lost;
        return {Kind::Resume, {}};
    }
    if (info.status == MatchStatusWord::NONE) return {Kind::RoomFree, {}};
    // Past this point the match is neither active nor NONE, so a status other than WIN counts as a
    // loss.
    return mine == MatchStatusWord::WIN ? won : lost;
}

// Four cases: success stores the profile and goes home; no answer goes home with nothing stored;
// FAIL shows the server's message and does not go home; another status leaves the outcome at its
// defaults.
ProfileOutcome HandleUpdateProfileAnswer(engine::Application& app,
                                         const ServerAnswer<LoginResponse>& answer) {
    ProfileOutcome out;
    if (!answer.answered || answer.IsOk()) out.goHome = true;
    if (answer.IsOk()) {
        // The profile is decoded from the raw body so that fields the server left out can be told
        // from empty ones and do not overwrite stored values.
        StoreUserDetail(app, ProfileOf(answer.body));
        out.stored = true;
    } else if (answer.answered && answer.Status() == RequestStatusWord::FAIL) {
        out.alert = answer.record.requestStatus.message;
    }
    return out;
}

// True means the claim was accepted, even when the answer names no balance; the stored coins then
// stay as they were. The coin value is written as the new total, not added to the old one.
bool HandlePromotionalClaimAnswer(engine::Application& app, const ServerAnswer<LoginResponse>& answer) {
    if (!answer.IsOk()) return false;
    if (const auto coin = ProfileOf(answer.body).coin) PreferenceManager::Of(app).CoinBalance(*coin);
    return true;
}

}  // namespace Carrom
