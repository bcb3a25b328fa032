/*
 * Makes the random and hashed strings a sign-in sends out and reads the query that comes back.
 * Verifier and state are random bytes passed through Base64Url, and the challenge is the
 * verifier's SHA-256 through the same encoder. ParseQuery is strict: one bad field rejects the
 * whole query. The functions keep no state between calls.
 */
#include "account/Pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cctype>

namespace Carrom::Pkce {

namespace {

std::string RandomBase64Url(int bytes) {
    std::string raw(static_cast<size_t>(bytes), '\0');
    // A failed draw gives an empty string, never the zero-filled buffer, so callers must test for
    // empty.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) return {};
    return Base64Url(raw);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "a+b%2Fc" gives "a b/c", with %2F as 2 * 16 + 15 = 47. A '%' without two
// hex digits after it rejects the text.
std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: in "%2" the index i + 2 is already past the
            // end.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::string Base64Url(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char matter: a plain char of 0x80 or more could be negative and
        // spill ones into the higher bits.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int s : {18, 12, 6, 0}) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    // One leftover byte gives two characters and two give three, with no '=' padding. "Ma" is
    // 0x4D6100 in `v`, whose sixes 19, 22 and 4 give "TWE".
    if (const size_t rest = bytes.size() - i; rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        if (rest == 2) out.push_back(kAlphabet[(v >> 6) & 63]);
    }
    return out;
}

std::string NewVerifier() {
    // 32 bytes are ten full groups and two left over: 40 + 3 = 43 characters.
    return RandomBase64Url(32);
}

std::string NewState() {
    return RandomBase64Url(16);
}

std::string Challenge(std::string_view verifier) {
    // The raw 32-byte digest is encoded, not its hex text.
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    return Base64Url(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// An empty query gives an empty map, not a failure. "a=1&&b" gives a = "1" and b = "", while "=1"
// and "a=1&a=2" are refused.
std::optional<std::map<std::string, std::string>> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> fields;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (part.empty()) continue;
        const size_t eq = part.find('=');
        // Decoded after the split, so an escaped '&' or '=' stays part of its field. Only the
        // first '=' separates: "a=b=c" has the value "b=c".
        auto key = Decode(part.substr(0, eq));
        auto value = Decode(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
        if (!key || !value || key->empty()) return std::nullopt;
        if (!fields.emplace(std::move(*key), std::move(*value)).second) return std::nullopt;
    }
    return fields;
}

std::string Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned char, because isalnum and the table index below need a value that is not
    // negative. Text beyond ASCII is escaped byte by byte, and a space becomes "%20", not '+'.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace Carrom::Pkce
