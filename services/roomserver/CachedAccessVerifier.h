#pragma once
// Keeps the game server's answers for a short while, so a client that reconnects (or many that
// connect at once after a network blip) costs no request each. Only definite answers are kept; an
// unavailable game server is asked again next time. Tokens are kept as their SHA-256 only.
#include "services/roomserver/AccessVerifier.h"
#include "services/roomserver/RoomClock.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace Carrom::RoomServer {

class CachedAccessVerifier final : public AccessVerifier {
public:
    // `inner` and `clock` must outlive this.
    CachedAccessVerifier(AccessVerifier& inner, const RoomClock& clock, int validMs, int refusedMs);

    void Verify(std::int32_t userId, const std::string& token,
                std::function<void(AccessVerdict)> done) override;
    std::size_t QuestionsAsked() const;  // questions passed on to the game server

private:
    static constexpr std::size_t kMaxEntries = 100000;
    struct Entry {
        AccessVerdict verdict;
        std::int64_t expiresMs;
    };
    void Remember(const std::string& key, AccessVerdict verdict);

    AccessVerifier& inner_;
    const RoomClock& clock_;
    int validMs_;
    int refusedMs_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::size_t asked_ = 0;
};

}  // namespace Carrom::RoomServer
