#pragma once
// Ranks by coins without counting rows on every request: a snapshot of every balance, sorted per
// scope (global, country, country and state), rebuilt by the server's maintenance at a set interval
// (settings.rankRefreshSeconds). A rank costs a binary search in the snapshot, so a sync costs the
// same with a thousand users as with a million; ranks lag balance changes by at most that interval.
//
// Threading: Rebuild from one thread at a time (the maintenance), RankOf from any thread; a reader
// keeps the snapshot it started with while a rebuild swaps in the next one.
#include "services/gameserver/GameStore.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Carrom::GameServer {

class RankCache {
public:
    // Reads every balance through the reader (a full scan, off the request path).
    void Rebuild(GameStoreReader& reader);
    // 1 + the number of users of the user's scope with more coins in the snapshot; nullopt before
    // the first rebuild.
    std::optional<int> RankOf(const UserRow& user, LeaderScope scope) const;
    std::size_t Users() const;

private:
    struct Snapshot {
        std::vector<std::int64_t> global;  // ascending
        std::unordered_map<std::string, std::vector<std::int64_t>> byCountry;
        std::unordered_map<std::string, std::vector<std::int64_t>> byState;  // key: country '\n' state
    };

    std::shared_ptr<const Snapshot> Current() const;

    mutable std::mutex mutex_;
    std::shared_ptr<const Snapshot> snapshot_;
};

}  // namespace Carrom::GameServer
