#pragma once
// Random secrets of the server: access tokens (stored only as their SHA-256), referral and room codes.
// OpenSSL's RAND_bytes is thread-safe, so any thread may call these.
#include <optional>
#include <string>
#include <string_view>

namespace Carrom::GameServer::AccessTokens {

// 32 random bytes as 64 lower-case hex digits; nullopt when the random source fails.
std::optional<std::string> NewToken();
// The 32-byte SHA-256 digest of the token text: the only form in which a token is stored.
std::string Hash(std::string_view token);
// `length` characters from an alphabet without look-alikes (no 0/O, 1/I); nullopt on failure.
std::optional<std::string> NewCode(int length);
// A uniformly drawn whole number in [0, bound); nullopt on failure. bound > 0.
std::optional<unsigned> RandomBelow(unsigned bound);

}  // namespace Carrom::GameServer::AccessTokens
