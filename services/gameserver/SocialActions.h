#pragma once
// Friends and leaderboards: "updateFacebookFriends", "getAllFriends", "friendRequestAction",
// "getUserRank".
//
// Friendships start from the Facebook friend lists the devices report: a reported friend who plays
// gets a friend request from the reporter, and when both have reported each other the request is
// accepted on its own. The invited side accepts or declines with "friendRequestAction"; the sender
// may withdraw with a decline.
#include "services/gameserver/ActionRouter.h"
#include "services/gameserver/RankCache.h"

namespace Carrom::GameServer {

class SocialActions {
public:
    static constexpr int kLeaderBoardSize = static_cast<int>(RankCache::kBoardRows);
    static constexpr std::size_t kMaxReportedFriends = 1000;

    explicit SocialActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson UpdateFacebookFriends(ActionContext& context);
    AnswerJson GetAllFriends(ActionContext& context);
    AnswerJson FriendRequestAction(ActionContext& context);
    AnswerJson GetUserRank(ActionContext& context);

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
