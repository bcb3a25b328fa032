#pragma once
// Matches: "createMatchHistory", "createMatchHistoryWithoutPlayerIds", "getMatchDetailsByRoomId",
// "inviteUser", "updateMatchHistory", "updateMatchHistoryForLocalAndComputer".
//
// A match lives in a room. The first device of a room to ask creates the match with every player it
// names; each device's own request charges that device's player the entry fee (once, ledger
// reference "match:<id>"), and every device of the room gets the same match back. A request that
// names its user alone gets a bot from the pool as opponent. The first result report settles the
// match: results, statistics and the winner's prize, all in one write; later reports change nothing.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class MatchActions {
public:
    static constexpr std::size_t kMaxRoomIdBytes = 64;
    static constexpr int kPrivateRoomCodeLength = 6;

    explicit MatchActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson CreateMatchHistory(ActionContext& context);
    AnswerJson CreatePrivateMatch(ActionContext& context);
    AnswerJson GetMatchDetailsByRoomId(ActionContext& context);
    AnswerJson InviteUser(ActionContext& context);
    AnswerJson UpdateMatchHistory(ActionContext& context);
    AnswerJson UpdateOfflineMatches(ActionContext& context);

    // The prize of a table with this fee, or nullptr when no table charges it.
    const OnlineClub* TableWithFee(int fee) const;

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
