#pragma once
// Table and match records: the online tables, a match with its players and prizes, and the saved
// state of a match against a bot.
#include "common/MatchSummary.h"
#include "server/records/RequestStatus.h"

#include <string>
#include <vector>

namespace Carrom {

// Match status words (`MatchInfo.status`, `PlayerInfo.status`): Constant::MatchStatus's, as C strings.
namespace MatchStatusWord {
inline constexpr const char* ACTIVE = Constant::MatchStatus::ACTIVE.data();
inline constexpr const char* NONE = Constant::MatchStatus::NONE.data();
inline constexpr const char* LOSE = Constant::MatchStatus::LOSE.data();
inline constexpr const char* WIN = Constant::MatchStatus::WIN.data();
}  // namespace MatchStatusWord

// User types of `PlayerInfo.userType`: Constant::UserType's, as C strings.
namespace UserTypeWord {
inline constexpr const char* NORMAL_USER = Constant::UserType::NORMAL_USER.data();
inline constexpr const char* BOT_USER = Constant::UserType::BOT_USER.data();
inline constexpr const char* GUEST_USER = Constant::UserType::GUEST_USER.data();
}  // namespace UserTypeWord

CARROM_RECORD(MatchesData, totalmatches, totalWonmatches, totalLosematches)

CARROM_RECORD(MatchSummary, computer, online)

// One online table.
struct OnlineClub {
    bool isDefault = false;
    int fee = 0;
    std::vector<int> winAmounts;
    std::string clubName;
    int totalOnlinePlayer = 0;

    // Sum of the prize amounts; computed, never a key.
    int TotalPrize() const {
        int total = 0;
        for (const int amount : winAmounts) total += amount;
        return total;
    }
};
CARROM_RECORD(OnlineClub, isDefault, fee, winAmounts, clubName, totalOnlinePlayer)

struct PlayerInfo {
    int userId = 0;
    std::string nickName;
    int imageId = 0;
    int rank = 0;
    std::string status;  // "WIN", "LOSE" or another word while undecided
    std::string coin;    // coin balance as text
    std::string userType;
    bool isInGame = false;
    std::string friendStatus;
    std::string countryName;
    int botIntelligencyType = 0;  // skill 0 to 4 of a bot player
    std::string strikerName;
    MatchSummary matches;
};
CARROM_RECORD(PlayerInfo, userId, nickName, imageId, rank, status, coin, userType, isInGame, friendStatus,
              countryName, botIntelligencyType, strikerName, matches)

struct PrizeBreakUp {
    int coin = 0;
};
CARROM_RECORD(PrizeBreakUp, coin)

struct MatchInfo {
    std::string matchId;
    std::string matchName;
    int numberOfPlayers = 0;
    std::string status;  // "ACTIVE", "NONE" or a finished word
    std::string share;
    std::string roomId;
    bool isRoomIdChanged = false;
    int gameStyle = 0;  // 0 BLACK_OR_WHITE, 1 FREE
    std::string shareImage;
    int entryFee = 0;
    std::string activeTurn;
    int remaningTime = 0;
    int diceValue = 0;
    std::vector<PlayerInfo> playerInfoList;
    std::vector<PrizeBreakUp> prize;  // the first entry's coin is the winner's prize
};
CARROM_RECORD(MatchInfo, matchId, matchName, numberOfPlayers, status, share, roomId, isRoomIdChanged,
              gameStyle, shareImage, entryFee, activeTurn, remaningTime, diceValue, playerInfoList, prize)

struct Vector3Record {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
CARROM_RECORD(Vector3Record, x, y, z)

struct CarromCoin {
    int id = 0;             // the man's viewId
    std::string menType;    // "WHITE", "BLACK" or "QUEEN"
    std::string menStatus;  // "NOT_POCKED", "POCKED" or "COVERED"
    Vector3Record startPosition;
};
CARROM_RECORD(CarromCoin, id, menType, menStatus, startPosition)

// Snapshot of a match against a bot, written by the device and returned on resume.
struct PlayingMatchData {
    int activeTurn = 0;
    bool isGameInProgress = false;
    int remaningTime = 0;
    int gameStyle = 0;
    int selfUserId = 0;
    int selfUserRemaingTurn = 0;
    int opponentUserId = 0;
    int opponentUserRemaingTurn = 0;
    std::vector<CarromCoin> carromMens;
    std::vector<CarromCoin> CarromMenSelf;
    std::vector<CarromCoin> CarromMenOpponent;
};
CARROM_RECORD(PlayingMatchData, activeTurn, isGameInProgress, remaningTime, gameStyle, selfUserId,
              selfUserRemaingTurn, opponentUserId, opponentUserRemaingTurn, carromMens, CarromMenSelf,
              CarromMenOpponent)

// Answer of the match actions.
struct MatchData {
    RequestStatus requestStatus;
    MatchInfo matchInfo;
    PlayingMatchData matchData;
};
CARROM_RECORD(MatchData, requestStatus, matchInfo, matchData)

// One player of a result report ("winner" and "looser").
struct MatchResult {
    int id = 0;
    std::string name;
};
CARROM_RECORD(MatchResult, id, name)

}  // namespace Carrom
