#pragma once
// Account records: login, the user's profile and the user sync.
#include "server/records/AdRecords.h"
#include "server/records/MatchRecords.h"
#include "server/records/RequestStatus.h"
#include "server/records/RewardRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Carrom {

struct UserLoginDetail {
    int userId = 0;
    std::string accessToken;  // sent as "access_token" from then on
};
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
CARROM_RECORD(UserDetail, userId, accessToken, nickName, referralCode, referrerId, usedReferralCode, imageId,
              coin, diamond, loginType, userStatus, countryName, state, actualLevel, currentLevel,
              currentMaxLevel, isAdFreeUser, referMsg, share, shareMatch, fbFeedLink,
              matchingTimeRangeActiveForBot, accountStatus, isGameLogEnable, isTextChatBane,
              botIntelligencyType, matchingType, rank, strikerName, isAdjustEnabled, isTenjinEnabled)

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
};
CARROM_RECORD(SyncResponse, requestStatus, userDetail, matches, spinRewards, adsSettings, giftRewardData,
              dailyRewards, appUpdateData, adData, onlineClubs, serverTime)

}  // namespace Carrom
