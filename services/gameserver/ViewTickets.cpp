#include "services/gameserver/ViewTickets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>

namespace Carrom::GameServer {

std::string ViewTickets::Signature(std::int64_t viewId, std::int64_t userId, std::int64_t issuedMs) const {
    const std::string message =
        "view:" + std::to_string(viewId) + ":" + std::to_string(userId) + ":" + std::to_string(issuedMs);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
        return {};
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::string ViewTickets::Issue(std::int64_t viewId, std::int64_t userId, std::int64_t issuedMs) const {
    return std::to_string(viewId) + "." + Signature(viewId, userId, issuedMs);
}

std::optional<std::int64_t> ViewTickets::ViewIdOf(std::string_view ticket) {
    const auto dot = ticket.find('.');
    if (dot == std::string_view::npos || dot == 0 || ticket.size() - dot - 1 != 64) return std::nullopt;
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(ticket.data(), ticket.data() + dot, id);
    if (ec != std::errc() || end != ticket.data() + dot || id <= 0) return std::nullopt;
    return id;
}

bool ViewTickets::Verify(std::string_view ticket, std::int64_t viewId, std::int64_t userId,
                         std::int64_t issuedMs) const {
    const std::string expected = Issue(viewId, userId, issuedMs);
    return ticket.size() == expected.size() && expected.size() > 65 &&
           CRYPTO_memcmp(ticket.data(), expected.data(), expected.size()) == 0;
}

}  // namespace Carrom::GameServer
