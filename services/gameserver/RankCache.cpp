#include "services/gameserver/RankCache.h"

#include <algorithm>

namespace Carrom::GameServer {

namespace {

std::string StateKey(const std::string& country, const std::string& state) {
    return country + '\n' + state;
}

int RankIn(const std::vector<std::int64_t>& ascending, std::int64_t coin) {
    const auto richer = ascending.end() - std::upper_bound(ascending.begin(), ascending.end(), coin);
    return static_cast<int>(richer) + 1;
}

}  // namespace

void RankCache::Rebuild(GameStoreReader& reader) {
    auto next = std::make_shared<Snapshot>();
    if (const auto previous = Current()) next->global.reserve(previous->global.size() + 1024);
    reader.ForEachBalance([&](std::int64_t coin, const std::string& country, const std::string& state) {
        next->global.push_back(coin);
        next->byCountry[country].push_back(coin);
        next->byState[StateKey(country, state)].push_back(coin);
    });
    std::sort(next->global.begin(), next->global.end());
    for (auto& entry : next->byCountry) std::sort(entry.second.begin(), entry.second.end());
    for (auto& entry : next->byState) std::sort(entry.second.begin(), entry.second.end());
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(next);
}

std::shared_ptr<const RankCache::Snapshot> RankCache::Current() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

std::optional<int> RankCache::RankOf(const UserRow& user, LeaderScope scope) const {
    const auto snapshot = Current();
    if (!snapshot) return std::nullopt;
    switch (scope) {
        case LeaderScope::Global:
            return RankIn(snapshot->global, user.coin);
        case LeaderScope::Country: {
            const auto it = snapshot->byCountry.find(user.countryName);
            return it == snapshot->byCountry.end() ? 1 : RankIn(it->second, user.coin);
        }
        case LeaderScope::State: {
            const auto it = snapshot->byState.find(StateKey(user.countryName, user.state));
            return it == snapshot->byState.end() ? 1 : RankIn(it->second, user.coin);
        }
    }
    return std::nullopt;
}

std::size_t RankCache::Users() const {
    const auto snapshot = Current();
    return snapshot ? snapshot->global.size() : 0;
}

}  // namespace Carrom::GameServer
