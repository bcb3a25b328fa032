/*
 * Builds an immutable snapshot of all balances and answers rank and board queries from it. Rebuild
 * feeds each balance to three scopes, sorts them with Finish and only then publishes the result.
 * Readers take a shared pointer through Current and work without the lock, so a snapshot lives
 * until its last reader lets go. The mutex guards just that pointer.
 */
#include "services/gameserver/RankCache.h"

#include <algorithm>

namespace Carrom::GameServer {

namespace {

// The separator keeps different pairs apart: without it "ab" with "c" and "a" with "bc" would
// share one key.
std::string StateKey(const std::string& country, const std::string& state) {
    return country + '\n' + state;
}

// Needs ascending input. With 10, 20, 20, 50 and coin 20, upper_bound lands on 50, one balance is
// richer and the rank is 2; equal balances share a rank.
int RankIn(const std::vector<std::int64_t>& ascending, std::int64_t coin) {
    const auto richer = ascending.end() - std::upper_bound(ascending.begin(), ascending.end(), coin);
    return static_cast<int>(richer) + 1;
}

// The id breaks ties, so the order is strict and total as long as ids are unique, and the rows
// kept do not depend on scan order.
bool Richer(const RankCache::BoardRow& a, const RankCache::BoardRow& b) {
    return a.coin != b.coin ? a.coin > b.coin : a.userId < b.userId;
}

// Keeps the kBoardRows richest of the rows offered so far, in no order until Finish. Pruning only
// when twice that many have gathered keeps the scan linear in the number of users.
void Offer(std::vector<RankCache::BoardRow>& top, const RankCache::BoardRow& row) {
    top.push_back(row);
    if (top.size() < 2 * RankCache::kBoardRows) return;
    // At 200 rows the best 100 move to the front and the rest go. A dropped row already has 100
    // better ones, so it could not have reached the final board.
    std::nth_element(top.begin(), top.begin() + RankCache::kBoardRows, top.end(), Richer);
    top.resize(RankCache::kBoardRows);
}

// Up to 199 rows can still be waiting in top, hence the cut after sorting.
void Finish(std::vector<std::int64_t>& coins, std::vector<RankCache::BoardRow>& top) {
    std::sort(coins.begin(), coins.end());
    std::sort(top.begin(), top.end(), Richer);
    if (top.size() > RankCache::kBoardRows) top.resize(RankCache::kBoardRows);
    top.shrink_to_fit();
}

}  // namespace

void RankCache::Rebuild(GameStoreReader& reader) {
    auto next = std::make_shared<Snapshot>();
    // Reserves for the last known user count plus some growth, to spare the largest vector
    // repeated reallocation.
    if (const auto previous = Current()) next->global.coins.reserve(previous->global.coins.size() + 1024);
    reader.ForEachBalance(
        [&](std::int64_t userId, std::int64_t coin, const std::string& country, const std::string& state) {
            const BoardRow row{userId, coin};
            // The map lookups create a scope when its first user turns up. Pointers to
            // unordered_map elements stay valid when the map grows.
            for (Scope* scope :
                 {&next->global, &next->byCountry[country], &next->byState[StateKey(country, state)]}) {
                scope->coins.push_back(coin);
                Offer(scope->top, row);
            }
        });
    Finish(next->global.coins, next->global.top);
    for (auto& entry : next->byCountry) Finish(entry.second.coins, entry.second.top);
    for (auto& entry : next->byState) Finish(entry.second.coins, entry.second.top);
    // The lock is taken only for the swap, so queries keep running on the old snapshot during the
    // scan and the sorts.
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(next);
}

std::shared_ptr<const RankCache::Snapshot> RankCache::Current() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

const RankCache::Scope* RankCache::ScopeOf(const Snapshot& snapshot, LeaderScope scope,
                                           const std::string& country, const std::string& state) const {
    switch (scope) {
        case LeaderScope::Global:
            return &snapshot.global;
        case LeaderScope::Country: {
            const auto it = snapshot.byCountry.find(country);
            return it == snapshot.byCountry.end() ? nullptr : &it->second;
        }
        case LeaderScope::State: {
            const auto it = snapshot.byState.find(StateKey(country, state));
            return it == snapshot.byState.end() ? nullptr : &it->second;
        }
    }
    return nullptr;
}

std::optional<int> RankCache::RankOf(const UserRow& user, LeaderScope scope) const {
    const auto snapshot = Current();
    if (!snapshot) return std::nullopt;
    const Scope* found = ScopeOf(*snapshot, scope, user.countryName, user.state);
    // A scope absent from the snapshot, such as a country whose first user arrived after the
    // rebuild, has nobody richer in it, so the rank is 1.
    return found ? RankIn(found->coins, user.coin) : 1;
}

std::optional<std::vector<RankCache::BoardRow>> RankCache::Board(LeaderScope scope,
                                                                 const std::string& country,
                                                                 const std::string& state) const {
    const auto snapshot = Current();
    if (!snapshot) return std::nullopt;
    const Scope* found = ScopeOf(*snapshot, scope, country, state);
    return found ? found->top : std::vector<BoardRow>{};
}

std::size_t RankCache::Users() const {
    const auto snapshot = Current();
    return snapshot ? snapshot->global.coins.size() : 0;
}

}  // namespace Carrom::GameServer
