#pragma once
// Every action the game sends to its server: the form fields of each, in the order they are sent,
// decoding of the answers into the shared records, and the outcome rules of the callers whose screens
// come later (coin claims, strikers, matches, profile, promotions). The session's own actions and
// their handling are in ServerSession.
//
// Sections: common field values (ClientFields) · payload builders (ServerActions::*) · answers
// (ServerAnswer, DecodeAnswer) · sending (SendAction) · caller outcomes (*Outcome).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/CallRestAPI.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Application;
class Component;
}  // namespace engine

namespace Carrom {

// The values every action draws on.
struct ClientFields {
    int userId = 0;           // "user_id", 0 before the first login
    std::string accessToken;  // "access_token"
    std::string deviceId;     // "device_id"
    std::string versionName;  // "android_version" and "ios_version"
    std::string androidToken, iosToken;
    std::string deviceInfo;          // JSON text of the device description
    std::string installReferrerUrl;  // already Base64
    std::optional<std::string> appInstanceId;

    // From the preferences and NativeUtility of `app`; the install referrer is encoded while it has
    // not been sent and a tracker reported one (`referrerText`, else the stored "ReferrerUrl"), else empty.
    static ClientFields Of(engine::Application& app, std::string_view referrerText = {});
};

struct GuestOrSocialLogin {
    std::string loginType = "GUEST";  // Constant::LoginType
    std::string socialLoginId, loginToken;
    std::string userName;
    int imageId = 0;
    std::string countryName, state;
};

struct ProfileFields {
    std::string userName;
    int imageId = 0;
    std::string countryName, state, referralCode;
};

namespace ServerActions {
Payload AppVisit(const ClientFields& c);
Payload UserLogin(const ClientFields& c, const GuestOrSocialLogin& login);
Payload SyncUserData(const ClientFields& c, std::string_view userName, int imageId,
                     std::string_view countryName, std::string_view stateName);
Payload GetAllCountry(const ClientFields& c);
Payload GetTrickShortData(const ClientFields& c);
// `shotLogs`: the shots of each completed level (a JSON object of level id to shot log), which the
// server replays; sent when not empty.
Payload UpdateTrickShortData(const ClientFields& c, std::string_view trickShortData,
                             std::string_view shotLogs = {});
Payload UpdateToken(const ClientFields& c);
Payload UpdateFacebookFriends(const ClientFields& c, std::string_view friendFbIds);
Payload UpdateUserProfile(const ClientFields& c, const ProfileFields& profile);
Payload GetAllFriends(const ClientFields& c);
Payload FriendRequestAction(const ClientFields& c, std::string_view friendUserId, bool accept);
Payload GetUserRank(const ClientFields& c, std::string_view rankType);
// `coin` is written as a decimal without a fraction when whole.
// `claimKey` (the reward state's, "" for none) makes a repeat of a paid claim pay nothing more;
// `spinStart` (a spin's start value, below 0 for none) names the spin being claimed. `viewTicket`:
// the finished rewarded view that pays for a video-doubled or video-paid claim. Each is sent only
// when given.
Payload AddCoin(const ClientFields& c, double coin, std::string_view source, std::string_view sourceSubType,
                std::string_view currentDayId, std::string_view claimKey = {}, std::int64_t spinStart = -1,
                std::string_view viewTicket = {});
Payload GetPromotionalRewardData(const ClientFields& c);
Payload UpdatePromotionalRewardData(const ClientFields& c, int promotionalRewardId,
                                    std::string_view claimKey = {});
Payload GetStrikerProducts(const ClientFields& c);
Payload PurchaseStriker(const ClientFields& c, int strikerId, std::string_view paymentMode);
Payload UpdateStriker(const ClientFields& c, int strikerId);
// `utcOffsetMinutes`: the device's offset now; sent URL-encoded ("+05:30" -> "%2B05%3A30").
Payload CreateMatchHistory(const ClientFields& c, const std::vector<int>& playerIds, std::string_view roomId,
                           int entryFee, std::string_view matchType, int gameStyle, int utcOffsetMinutes);
Payload CreateMatchHistoryWithoutPlayerIds(const ClientFields& c, int entryFee, std::string_view roomCode,
                                           int gameStyle);
// From the matching screen.
Payload GetMatchDetailsByRoomId(const ClientFields& c, std::string_view roomId, bool isManual);
// From the online-club screen: an online room (isOnlineRoom) or a private one.
Payload GetMatchDetailsByRoomIdForClub(const ClientFields& c, std::string_view roomId, bool isManual,
                                       bool isOnlineRoom, bool isBotPlayerGame,
                                       std::string_view lastActiveTime, std::string_view matchData);
// From the bot match resuming itself.
Payload GetMatchDetailsByRoomIdForBot(const ClientFields& c, std::string_view roomId,
                                      std::string_view lastActiveTime, std::string_view matchData);
Payload InviteUser(const ClientFields& c, int inviteId, std::string_view roomId, int gameStyle);
Payload UpdateMatchHistory(const ClientFields& c, std::string_view matchType, std::string_view matchId,
                           const MatchResult& winner, const MatchResult& looser);
Payload UpdateMatchHistoryForLocalAndComputer(const ClientFields& c, std::string_view matchType,
                                              int totalMatch, int totalWon, int totalLose);
// `timeOffset`: the standard offset in time-span form ("05:30:00", "-04:00:00").
Payload UpdateAdImpressionNew(const ClientFields& c, std::string_view adImpressions,
                              std::string_view timeOffset);
Payload AdClick(const ClientFields& c, std::string_view adId, std::string_view adType,
                std::string_view adNetworkType, std::string_view date, std::string_view timeOffset);

// The house ads of the game server, its outbox and the analytics.
Payload GetHouseAd(const ClientFields& c, std::string_view adUnitId, std::string_view adUnitType);
Payload CompleteAdView(const ClientFields& c, std::string_view viewTicket);
Payload GetNotifications(const ClientFields& c, std::int64_t acknowledgedId);
Payload LogAnalyticsEvents(const ClientFields& c, std::string_view eventsJson);
Payload ReportCrash(const ClientFields& c, std::string_view report);

// "05:30:00" / "-04:00:00".
std::string TimeSpanOffset(int offsetMinutes);
}  // namespace ServerActions

// One answer: the result code and, on 200, the decoded record. A 200 whose body does not decode
// gives a record of defaults (empty status), which no caller takes for "OK".
template <class T>
struct ServerAnswer {
    int resultCode = 0;
    T record{};
    bool answered = false;  // resultCode was 200
    bool decoded = false;   // the body decoded into T
    std::string body;       // the answer text, when decoded (what the record cannot tell: absent keys)

    bool IsOk() const { return answered && record.requestStatus.status == RequestStatusWord::OK; }
    const std::string& Status() const { return record.requestStatus.status; }
};

// Logs a body that does not decode (once per action and run is the caller's concern; this logs each).
void ReportUndecodable(std::string_view action, std::string_view error);

template <class T>
ServerAnswer<T> DecodeAnswer(std::string_view action, int resultCode,
                             const std::optional<std::string>& result) {
    ServerAnswer<T> answer;
    answer.resultCode = resultCode;
    answer.answered = resultCode == CallRestAPI::OK;
    if (!answer.answered) return answer;
    ParsedRecord<T> parsed = ParseRecord<T>(result.value_or(""));
    if (parsed.value) {
        answer.record = std::move(*parsed.value);
        answer.decoded = true;
        answer.body = *result;
    } else {
        ReportUndecodable(action, parsed.error);
    }
    return answer;
}

// Starts the action on `owner` against the configured server (Settings.serverBaseUrl). False when
// the Application has no server client or settings.
bool SendAction(engine::Component& owner, std::string action, Payload payload, OnResult onResult);

// Caller outcomes ----------------------------------------------------------------------------------

// "purchaseStriker", "getStrikerProducts", "updateStriker": on "OK" the list and the equipped design
// replace the shown ones, and a purchase stores the server's balance. A refused purchase shows
// "Insufficient Balance!".
struct StrikerOutcome {
    bool ok = false;
    std::vector<StrikerData> strikers;
    std::optional<StrikerData> equipped;
    std::optional<std::string> toast;
};
StrikerOutcome HandleStrikerAnswer(engine::Application& app, std::string_view action,
                                   const ServerAnswer<strikerResponse>& answer);

// "createMatchHistory" / "createMatchHistoryWithoutPlayerIds".
struct CreateMatchOutcome {
    enum class Kind { NetworkIssue, Refused, Created } kind = Kind::NetworkIssue;
    std::string message;  // NetworkIssue: "Network issue, Please retry."; Refused: the server's message
    std::string matchId;
    int winningCoins = 0;
    std::optional<std::string> changedRoomId;
    bool isBotMatch = false;
};
CreateMatchOutcome HandleCreateMatchAnswer(const ServerAnswer<MatchData>& answer, bool emptyBody);

// "getMatchDetailsByRoomId": what the asking screen does with the room.
struct RoomDetailsOutcome {
    enum class Kind {
        NetworkIssue,
        Resume,
        Won,
        Lost,
        RoomFree,
        RoomNotExist,
        Other
    } kind = Kind::NetworkIssue;
    std::string message;  // the alert text for NetworkIssue, Won, Lost and RoomNotExist
};
// `userId`: this device's user. `lossEndsActive`: the bot and table screens also end an active match
// this user already lost.
RoomDetailsOutcome HandleRoomDetailsAnswer(const ServerAnswer<MatchData>& answer, bool emptyBody, int userId,
                                           bool lossEndsActive);

// "updateUserProfile": a code other than 200 or "OK" goes to the HOME tab; "OK" also stores the user
// record; "FAIL" shows the server's message with an "OK" button.
struct ProfileOutcome {
    bool goHome = false;
    bool stored = false;
    std::optional<std::string> alert;
};
ProfileOutcome HandleUpdateProfileAnswer(engine::Application& app, const ServerAnswer<LoginResponse>& answer);

// "updatePromotionalRewardData": "OK" stores the new balance; the offers are then asked for again.
bool HandlePromotionalClaimAnswer(engine::Application& app, const ServerAnswer<LoginResponse>& answer);

// The profile values an answer text carries; none when it does not decode.
UserDetailUpdate ProfileOf(std::string_view answerText);
// Copies the server's user record into the preferences (the balance is replaced, never adjusted):
// only the values the answer carries and that the game can use (a blank name, an unknown login type
// or an empty striker name are not); the others keep what is stored. Call inside WriteTogether to
// make it part of a larger step; on its own it is one step.
void StoreUserDetail(engine::Application& app, const UserDetailUpdate& user);
// The answer's login: a valid "OK" with a user id above 0 and a token; nullopt for anything else,
// which must leave the stored account as it is.
std::optional<UserLoginDetail> ValidLogin(const ServerAnswer<LoginResponse>& answer);

}  // namespace Carrom
