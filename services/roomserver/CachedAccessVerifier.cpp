/*
 * Answers an access question from a recent verdict when there is one, and otherwise passes it to
 * the inner verifier, whose callback stores the verdict before handing it on. The map and the
 * counter share one mutex, which is released before the inner verifier or a callback runs. Equal
 * questions asked before the first answer arrives are each passed on.
 */
#include "services/roomserver/CachedAccessVerifier.h"

#include <openssl/sha.h>

#include <optional>

namespace Carrom::RoomServer {

namespace {

// The id is decimal, so the first colon ends it and two different pairs cannot run together. The
// digest is appended as raw bytes, which makes the key binary.
std::string KeyOf(std::int32_t userId, const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return std::to_string(userId) + ":" + std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace

CachedAccessVerifier::CachedAccessVerifier(AccessVerifier& inner, const RoomClock& clock, int validMs,
                                           int refusedMs)
    : inner_(inner), clock_(clock), validMs_(validMs), refusedMs_(refusedMs) {}

void CachedAccessVerifier::Verify(std::int32_t userId, const std::string& token,
                                  std::function<void(AccessVerdict)> done) {
    std::string key = KeyOf(userId, token);
    std::optional<AccessVerdict> known;
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(key);
        if (it != entries_.end() && clock_.NowMs() < it->second.expiresMs)
            known = it->second.verdict;
        else if (it != entries_.end())
            entries_.erase(it);
        if (!known) ++asked_;
    }
    // Outside the lock: done may connect the user and take other locks.
    if (known) return done(*known);
    // The callback uses this object, so it must outlive every question still open in the inner
    // verifier.
    inner_.Verify(userId, token, [this, key = std::move(key), done = std::move(done)](AccessVerdict verdict) {
        if (verdict != AccessVerdict::Unavailable) Remember(key, verdict);
        done(verdict);
    });
}

void CachedAccessVerifier::Remember(const std::string& key, AccessVerdict verdict) {
    const int keepMs = verdict == AccessVerdict::Valid ? validMs_ : refusedMs_;
    // A keep time of zero or less turns caching off for that verdict.
    if (keepMs <= 0) return;
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.NowMs();
    if (entries_.size() >= kMaxEntries) {
        std::erase_if(entries_, [now](const auto& item) { return item.second.expiresMs <= now; });
        // Still full of live answers: start over rather than grow without bound.
        if (entries_.size() >= kMaxEntries) entries_.clear();
    }
    // Two open questions may share a key; the later answer replaces the earlier one.
    entries_.insert_or_assign(key, Entry{verdict, now + keepMs});
}

std::size_t CachedAccessVerifier::QuestionsAsked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

}  // namespace Carrom::RoomServer
