#pragma once
// Account records: login, the user's profile and the user sync.
#include "server/records/AdRecords.h"
#include "server/records/MatchRecords.h"
#include "server/records/RequestStatus.h"
#include "server/records/RewardRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Carrom {

// Bounds of the account texts: a name is at most 20 characters of up to 4 UTF-8 bytes each.
inline constexpr std::int64_t kMaxNameBytes = 80;
inline constexpr std::int64_t kMaxTokenBytes = 256;
inline constexpr std::int64_t kMaxWordBytes = 64;  // codes, kinds, countries, design names

struct UserLoginDetail {
    int userId = 0;
    std::string accessToken;  // sent as "access_token" from then on
};
CARROM_RECORD_LIMITS(UserLoginDetail, {"userId", 0, 2147483647}, {"accessToken", 0, kMaxTokenBytes})
CARROM_RECORD(UserLoginDetail, userId, accessToken)

struct UserDetail {
    int userId = 0;
    std::string accessToken;  // never filled by our server: the token travels in UserLoginDetail only
    std::string nickName;
    std::string referralCode;
    std::string referrerId;
    std::string usedReferralCode;
    int imageId = 0;
    int coin = 0;
    int diamond = 0;
    std::string loginType;  // "GUEST" or "FB_LOGIN"
    std::string userStatus;
    std::string countryName;
    std::string state;
    int actualLevel = 0;
    int currentLevel = 0;
    int currentMaxLevel = 0;
    bool isAdFreeUser = false;
    std::string referMsg;
    std::string share;
    std::string shareMatch;
    std::string fbFeedLink;
    std::string matchingTimeRangeActiveForBot;
    std::string accountStatus;
    bool isGameLogEnable = false;
    bool isTextChatBane = false;
    std::string botIntelligencyType;
    std::string matchingType;
    int rank = 0;
    std::string strikerName;
    bool isAdjustEnabled = true;
    bool isTenjinEnabled = true;
};
#define CARROM_USER_DETAIL_LIMITS(Type)                                                                      \
    CARROM_RECORD_LIMITS(                                                                                    \
        Type, {"userId", 0, 2147483647}, {"accessToken", 0, kMaxTokenBytes}, {"nickName", 0, kMaxNameBytes}, \
        {"referralCode", 0, kMaxWordBytes}, {"referrerId", 0, kMaxWordBytes},                                \
        {"usedReferralCode", 0, kMaxWordBytes}, {"imageId", 0, 2147483647}, {"coin", 0, 2147483647},         \
        {"diamond", 0, 2147483647}, {"loginType", 0, kMaxWordBytes}, {"userStatus", 0, kMaxWordBytes},       \
        {"countryName", 0, kMaxWordBytes}, {"state", 0, kMaxWordBytes}, {"actualLevel", 0, 2147483647},      \
        {"currentLevel", 0, 2147483647}, {"currentMaxLevel", 0, 2147483647},                                 \
        {"accountStatus", 0, kMaxWordBytes}, {"botIntelligencyType", 0, kMaxWordBytes},                      \
        {"matchingType", 0, kMaxWordBytes}, {"rank", 0, 2147483647}, {"strikerName", 0, kMaxWordBytes})
CARROM_USER_DETAIL_LIMITS(UserDetail)
CARROM_RECORD(UserDetail, userId, accessToken, nickName, referralCode, referrerId, usedReferralCode, imageId,
              coin, diamond, loginType, userStatus, countryName, state, actualLevel, currentLevel,
              currentMaxLevel, isAdFreeUser, referMsg, share, shareMatch, fbFeedLink,
              matchingTimeRangeActiveForBot, accountStatus, isGameLogEnable, isTextChatBane,
              botIntelligencyType, matchingType, rank, strikerName, isAdjustEnabled, isTenjinEnabled)

// The profile values an answer carries, for storing on the device: a key that is absent or null
// stays nullopt, so that it leaves the stored value as it was. Same keys and bounds as UserDetail.
struct UserDetailUpdate {
    std::optional<std::string> nickName;
    std::optional<std::string> referralCode;
    std::optional<std::string> usedReferralCode;
    std::optional<int> imageId;
    std::optional<int> coin;
    std::optional<std::string> loginType;
    std::optional<std::string> countryName;
    std::optional<std::string> state;
    std::optional<int> actualLevel;
    std::optional<int> currentLevel;
    std::optional<int> currentMaxLevel;
    std::optional<bool> isAdFreeUser;
    std::optional<std::string> share;
    std::optional<std::string> shareMatch;
    std::optional<std::string> fbFeedLink;
    std::optional<std::string> matchingTimeRangeActiveForBot;
    std::optional<std::string> matchingType;
    std::optional<int> rank;
    std::optional<std::string> strikerName;
};
CARROM_USER_DETAIL_LIMITS(UserDetailUpdate)
CARROM_RECORD_DECODER(UserDetailUpdate, nickName, referralCode, usedReferralCode, imageId, coin, loginType,
                      countryName, state, actualLevel, currentLevel, currentMaxLevel, isAdFreeUser, share,
                      shareMatch, fbFeedLink, matchingTimeRangeActiveForBot, matchingType, rank, strikerName)

// The profile part of "userLogin", "updateUserProfile", "updatePromotionalRewardData" and
// "syncUserData" answers.
struct UserDetailAnswer {
    UserDetailUpdate userDetail;
};
CARROM_RECORD_DECODER(UserDetailAnswer, userDetail)

// The balance of "purchaseStriker" and "addCoin" answers, absent when the answer has none.
struct CoinAnswer {
    std::optional<int> coin;         // "purchaseStriker"
    std::optional<int> coinBalance;  // "addCoin"
};
CARROM_RECORD_LIMITS(CoinAnswer, {"coin", 0, 2147483647}, {"coinBalance", 0, 2147483647})
CARROM_RECORD_DECODER(CoinAnswer, coin, coinBalance)

// Answer of "userLogin", "updateUserProfile" and "updatePromotionalRewardData".
struct LoginResponse {
    RequestStatus requestStatus;
    UserLoginDetail userLoginDetail;
    UserDetail userDetail;
};
CARROM_RECORD(LoginResponse, requestStatus, userLoginDetail, userDetail)

struct AppUpdateData {
    int currentVersionCodeAndroid = 0;
    int currentVersionCodeIos = 0;
    std::string currentAppVersionIos;
    std::string currentAppVersionAndroid;
    std::string title;
    bool isForceUpdate = false;
    std::string message;
    std::string buildLink;
};
CARROM_RECORD(AppUpdateData, currentVersionCodeAndroid, currentVersionCodeIos, currentAppVersionIos,
              currentAppVersionAndroid, title, isForceUpdate, message, buildLink)

// Answer of "syncUserData" (and, for its requestStatus only, "updateMatchHistoryForLocalAndComputer").
struct SyncResponse {
    RequestStatus requestStatus;
    UserDetail userDetail;
    MatchSummary matches;
    SpinRewardData spinRewards;
    AdsSetting adsSettings;
    std::vector<RewardData> giftRewardData;
    DailyRewardData dailyRewards;
    AppUpdateData appUpdateData;
    AdData adData;
    std::vector<OnlineClub> onlineClubs;
    std::string serverTime;  // "yyyy-MM-dd HH:mm:ss zzz"
    // Whether a bot opponent is shown as the computer (its panel and result card say so).
    bool presentBotAsComputer = true;
};
CARROM_RECORD(SyncResponse, requestStatus, userDetail, matches, spinRewards, adsSettings, giftRewardData,
              dailyRewards, appUpdateData, adData, onlineClubs, serverTime, presentBotAsComputer)

}  // namespace Carrom
