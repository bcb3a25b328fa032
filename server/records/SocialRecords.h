#pragma once
// Social records: friends, friend requests and leaderboards.
#include "server/records/RequestStatus.h"

#include <string>
#include <vector>

namespace Carrom {

struct Friend {
    std::string userId;  // a string on the wire, unlike every other user id
    std::string name;
    int imageId = 0;
    int actualLevel = 0;
    bool isOnline = false;
    std::string lastSeenTime;   // "yyyy-MM-dd HH:mm:ss zzz"
    bool isNewRequest = false;  // the entry is a pending friend request
    bool isMyRequest = false;   // this user sent it and waits for the other side
    std::string requestTime;    // same format
};
CARROM_RECORD(Friend, userId, name, imageId, actualLevel, isOnline, lastSeenTime, isNewRequest, isMyRequest,
              requestTime)

// Answer of "getAllFriends" and "friendRequestAction".
struct FriendResponse {
    RequestStatus requestStatus;
    std::vector<Friend> friends;
};
// As many friends as the server takes in one report.
CARROM_RECORD_LIMITS(FriendResponse, {"friends", 0, 1000})
CARROM_RECORD(FriendResponse, requestStatus, friends)

struct LeaderBoard {
    int userId = 0;
    std::string name;
    int imageId = 0;
    int coin = 0;
    int rank = 0;
};
CARROM_RECORD(LeaderBoard, userId, name, imageId, coin, rank)

// Answer of "getUserRank".
struct LeaderBoardResponse {
    RequestStatus requestStatus;
    std::vector<LeaderBoard> leaderBoards;
    std::string nextRankingDay;  // "yyyy-MM-dd HH:mm:ss", no offset
};
CARROM_RECORD_LIMITS(LeaderBoardResponse, {"leaderBoards", 0, 1000})
CARROM_RECORD(LeaderBoardResponse, requestStatus, leaderBoards, nextRankingDay)

}  // namespace Carrom
