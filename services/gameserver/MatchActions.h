#pragma once
// Matches: "createMatchHistory", "createMatchHistoryWithoutPlayerIds", "getMatchDetailsByRoomId",
// "inviteUser", "updateMatchHistory", "updateMatchHistoryForLocalAndComputer".
//
// A match lives in a room. The first device of a room to ask creates the match with every player it
// names; a player joins (is charged the entry fee, once, ledger reference "match:<id>") only by
// their own device's request, and every device of the room gets the same match back. A request that
// names its user alone gets a bot from the pool as opponent and the seed the bot plays by.
//
// A match is settled only once every player joined, and only by one of its players: the first
// result report settles it (results, statistics and the winner's prize, all in one write); later
// reports change nothing. A match that not every player joined within settings.matchJoinSeconds is
// void ("VOID"): whoever paid is refunded. A bot match the player claims to have won is replayed
// from its shot log (field shot_log, see ShotLog) and settled as the replay ends; without a
// replayer such a claim is refused and pays nothing.
//
// Offline totals ("updateMatchHistoryForLocalAndComputer") are bounded by the time since the last
// report, one match per kMinOfflineMatchSeconds (banked up to kMaxBankedOfflineMatches, a new
// account starting with kOfflineMatchesAtStart), and every counter saturates.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class MatchActions {
public:
    static constexpr std::size_t kMaxRoomIdBytes = 64;
    static constexpr int kPrivateRoomCodeLength = 6;
    static constexpr std::int64_t kMinOfflineMatchSeconds = 60;
    static constexpr std::int64_t kOfflineMatchesAtStart = 10;
    static constexpr std::int64_t kMaxBankedOfflineMatches = 24 * 60;
    static constexpr const char* kVoid = "VOID";

    // Voids the active matches whose join time is up with a seat still empty (at most `limit`);
    // returns how many. The maintenance runs it; requests that meet such a match void it as well.
    static int VoidUnjoinedMatches(GameStoreWriter& writer, const ServerParts& parts, std::int64_t nowMs,
                                   int limit);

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
