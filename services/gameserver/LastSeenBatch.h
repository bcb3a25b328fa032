#pragma once
// Last-seen times gathered in memory and written in one transaction now and then, so an ordinary
// sync stays a read. The times only feed "online" counts and friends' "last seen", which may lag
// by the flush interval (settings.lastSeenFlushSeconds); a crash loses at most that much of them.
//
// Threading: Mark from any thread; Take from the maintenance.
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Carrom::GameServer {

class LastSeenBatch {
public:
    void Mark(std::int64_t userId, std::int64_t seenMs) {
        std::lock_guard lock(mutex_);
        auto& pending = pending_[userId];
        if (seenMs > pending) pending = seenMs;
    }
    // Everything marked since the last Take, emptied.
    std::vector<std::pair<std::int64_t, std::int64_t>> Take() {
        std::unordered_map<std::int64_t, std::int64_t> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(pending_);
        }
        return {taken.begin(), taken.end()};
    }
    // Puts back what could not be written, keeping any newer mark.
    void Restore(const std::vector<std::pair<std::int64_t, std::int64_t>>& entries) {
        for (const auto& [userId, seenMs] : entries) Mark(userId, seenMs);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::int64_t, std::int64_t> pending_;
};

}  // namespace Carrom::GameServer
