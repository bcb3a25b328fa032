#pragma once
// The pieces of the native-app authorization code flow with proof key (RFC 7636 and 8252): a fresh
// code verifier and its S256 challenge, the state that ties the redirect to this attempt, and the
// reading of the redirect's query. The verifier and the code are secrets: never logged or shown.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Carrom::Pkce {

// 43 characters of base64url from 32 random bytes; empty when the system has no randomness.
std::string NewVerifier();
// base64url(SHA-256(verifier)) without padding.
std::string Challenge(std::string_view verifier);
// 22 characters of base64url from 16 random bytes; empty when the system has no randomness.
std::string NewState();
std::string Base64Url(std::string_view bytes);

// "a=1&b=x%20y" into its fields, percent- and plus-decoded; nullopt when a field is malformed (a
// bad escape) or repeated.
std::optional<std::map<std::string, std::string>> ParseQuery(std::string_view query);
// Percent-encodes for a query value (RFC 3986 unreserved characters stay).
std::string Escape(std::string_view text);

}  // namespace Carrom::Pkce
