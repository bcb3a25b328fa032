#pragma once
// The answer of "syncUserData", written straight to text. Every device sends a sync every 180 s, so
// it is the one answer whose cost decides how many players a server carries.
//
// Most of a sync is the same for everybody: the ad and update settings, the spinner segments, the
// daily calendar and the tables. Those are rendered once, when the server opens (settings and content
// are fixed for a server's life; new ones mean a new server). Per request only the user's own part is
// written, by hand, without building a JSON document.
//
// The text is byte for byte what encoding the complete SyncResponse record gives (the records the
// devices decode). The constructor checks that on a probe; should a record ever gain a field this
// writer does not know, Write falls back to the record encoder, so answers stay right, only slower.
//
// Threading: immutable after construction; Write may run on any number of threads at once.
#include "server/records/AccountRecords.h"
#include "services/gameserver/GameContent.h"
#include "services/gameserver/ServerSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Carrom::GameServer {

// What one sync says about its user and its moment.
struct SyncUserPart {
    UserDetail userDetail;
    MatchSummary matches;
    int spinRewardCoin = 0;
    std::int64_t spinRewardTime = 0;
    std::string spinClaimKey;
    std::int64_t spinStart = 0;
    std::vector<RewardData> giftRewardData;
    int dailyRewardId = 0;
    std::int64_t dailyRewardTime = 0;
    std::string dailyClaimKey;
    std::vector<int> tablePlayers;  // totalOnlinePlayer of each table, in table order
    std::string serverTime;
};

class SyncAnswer {
public:
    // Both must outlive the writer.
    SyncAnswer(const ServerSettings& settings, const GameContent& content);

    // The whole "OK" answer for the part.
    std::string Write(const SyncUserPart& part) const;
    // The same answer as a record: the part with the shared data filled in.
    SyncResponse Complete(const SyncUserPart& part) const;
    // False when the probe found the hand-written text differing from the record encoder's.
    bool Fast() const { return fast_; }

private:
    const ServerSettings& settings_;
    const GameContent& content_;
    std::string spinnerSegments_;  // `spinRewards.rewards` array
    std::string adsSettings_;
    std::string dailyCalendar_;  // `dailyRewards.rewards` array
    std::string appUpdateData_;
    std::string adData_;
    std::vector<std::string> tableHeads_;  // each table's object up to its player count
    bool fast_ = false;
};

}  // namespace Carrom::GameServer
