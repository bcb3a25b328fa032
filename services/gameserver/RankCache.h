#pragma once
// Ranks and leaderboards by coins without counting or sorting rows on every request: a snapshot of
// every balance, sorted per scope (global, country, country and state), with each scope's richest
// users, rebuilt by the server's maintenance at a set interval (settings.rankRefreshSeconds). A rank
// costs a binary search in the snapshot and a board is a copy of its rows, so a sync costs the same
// with a thousand users as with a million, and no index on the balances slows down coin changes.
// Ranks and boards lag balance changes by at most that interval.
//
// Threading: Rebuild from one thread at a time (the maintenance), RankOf and Board from any thread;
// a reader keeps the snapshot it started with while a rebuild swaps in the next one.
#include "services/gameserver/GameStore.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Carrom::GameServer {

class RankCache {
public:
    // The most rows a board keeps.
    static constexpr std::size_t kBoardRows = 100;

    struct BoardRow {
        std::int64_t userId = 0;
        std::int64_t coin = 0;  // the balance when the snapshot was taken
    };

    // Reads every balance through the reader (a full scan, off the request path).
    void Rebuild(GameStoreReader& reader);
    // 1 + the number of users of the user's scope with more coins in the snapshot; nullopt before
    // the first rebuild.
    std::optional<int> RankOf(const UserRow& user, LeaderScope scope) const;
    // The scope's richest users in the snapshot (at most kBoardRows), richest first, ties by id;
    // empty for a scope nobody is in, nullopt before the first rebuild. country and state name the
    // scope (state only for LeaderScope::State, neither for Global).
    std::optional<std::vector<BoardRow>> Board(LeaderScope scope, const std::string& country,
                                               const std::string& state) const;
    std::size_t Users() const;

private:
    struct Scope {
        std::vector<std::int64_t> coins;  // ascending
        std::vector<BoardRow> top;        // richest first, ties by id
    };
    struct Snapshot {
        Scope global;
        std::unordered_map<std::string, Scope> byCountry;
        std::unordered_map<std::string, Scope> byState;  // key: country '\n' state
    };

    std::shared_ptr<const Snapshot> Current() const;
    const Scope* ScopeOf(const Snapshot& snapshot, LeaderScope scope, const std::string& country,
                         const std::string& state) const;

    mutable std::mutex mutex_;
    std::shared_ptr<const Snapshot> snapshot_;
};

}  // namespace Carrom::GameServer
