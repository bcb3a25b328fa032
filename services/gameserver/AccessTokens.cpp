/*
 * Draws secrets and codes from OpenSSL's random source and hashes token text for storage. NewCode
 * picks its characters through RandomBelow, and a failing source reaches the caller as nullopt,
 * never as a partial result.
 */
#include "services/gameserver/AccessTokens.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cassert>

namespace Carrom::GameServer::AccessTokens {

std::optional<std::string> NewToken() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    token.reserve(bytes.size() * 2);
    for (const unsigned char b : bytes) {
        // High half first: the byte 0xa7 becomes "a7".
        token.push_back(kHex[b >> 4]);
        token.push_back(kHex[b & 15]);
    }
    return token;
}

std::string Hash(std::string_view token) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
    // The digest is raw bytes and may contain zeros, so its length is passed explicitly.
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::optional<unsigned> RandomBelow(unsigned bound) {
    assert(bound > 0);
    // Rejection sampling keeps the draw uniform.
    const unsigned limit = (0xffffffffu / bound) * bound;
    for (;;) {
        unsigned value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) return std::nullopt;
        // For bound 1000000 the limit is 4294000000; larger draws are repeated, since keeping them
        // would favour small remainders.
        if (value < limit) return value % bound;
    }
}

std::optional<std::string> NewCode(int length) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    for (int i = 0; i < length; ++i) {
        const auto index = RandomBelow(static_cast<unsigned>(kAlphabet.size()));
        if (!index) return std::nullopt;
        code.push_back(kAlphabet[*index]);
    }
    return code;
}

}  // namespace Carrom::GameServer::AccessTokens
