#pragma once
// Tickets of rewarded views: "<view id>.<signature>", the signature an HMAC-SHA256 of the view's row
// (id, user, issue time) under the server's key. A device can neither make one up nor move one to
// another account; whether the view was finished and the ticket already used is the row's to say.
// The key comes from the settings and is never logged or answered. Immutable; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Carrom::GameServer {

class ViewTickets {
public:
    explicit ViewTickets(std::string key) : key_(std::move(key)) {}

    std::string Issue(std::int64_t viewId, std::int64_t userId, std::int64_t issuedMs) const;
    // The view id a well-formed ticket names; nullopt for anything else. Checking the signature
    // needs the row: Verify.
    static std::optional<std::int64_t> ViewIdOf(std::string_view ticket);
    bool Verify(std::string_view ticket, std::int64_t viewId, std::int64_t userId,
                std::int64_t issuedMs) const;

private:
    std::string Signature(std::int64_t viewId, std::int64_t userId, std::int64_t issuedMs) const;
    std::string key_;
};

}  // namespace Carrom::GameServer
