#pragma once
// Turns stored rows into the records the devices read.
#include "services/gameserver/ActionContext.h"

namespace Carrom::GameServer {

class RecordBuilder {
public:
    RecordBuilder(const ServerParts& parts, GameStoreReader& reader) : parts_(parts), reader_(reader) {}

    // The profile of a signed-in user; `rank` is the global rank by coins.
    UserDetail UserDetailOf(const UserRow& user);
    // The answer of every action that hands the device its whole profile (logins, profile edits).
    LoginResponse LoginAnswerOf(const UserRow& user) {
        LoginResponse response;
        response.userLoginDetail.userId = static_cast<int>(user.id);
        response.userDetail = UserDetailOf(user);
        return response;
    }
    // A player of a match, with the result word of that match ("" while undecided).
    PlayerInfo PlayerInfoOf(const UserRow& user, const std::string& result);
    MatchSummary MatchSummaryOf(const UserRow& user) const {
        return MatchSummary{user.computer, user.online};
    }
    // A match with its players in seat order.
    MatchInfo MatchInfoOf(const MatchRow& match, const std::vector<MatchPlayerRow>& players);
    std::string StrikerNameOf(int strikerId) const;
    // The number of players shown at each table, given how many people are about.
    std::vector<int> TablePlayers(int onlinePlayers) const;

private:
    // From the rank cache; counted in the store only before the cache's first build.
    int RankOf(const UserRow& user);

    const ServerParts& parts_;
    GameStoreReader& reader_;
};

}  // namespace Carrom::GameServer
