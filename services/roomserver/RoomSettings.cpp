/*
 * Turns the operator's JSON text into a checked RoomSettings, or into one error message.
 * LoadRoomSettings reads the file and hands its text to ParseRoomSettings, which refuses unknown
 * keys, then overlays the keys present on the struct's defaults through ReadText and ReadInt, and
 * last checks the rules that span a whole value or two settings. The first problem found ends the
 * parse, so a caller gets complete settings or none. SplitHostPort serves both this check and the
 * server when it starts listening.
 */
#include "services/roomserver/RoomSettings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

namespace Carrom::RoomServer {

namespace {

// An absent key leaves the field as it was, which is how defaults survive. A key that is present
// with another type, null included, is an error.
bool ReadText(const nlohmann::json& doc, const char* key, std::string& field, std::string& error) {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_string()) {
        error = std::string("setting ") + key + " must be text";
        return false;
    }
    field = it->get<std::string>();
    return true;
}

bool ReadInt(const nlohmann::json& doc, const char* key, int& field, int lowest, int highest,
             std::string& error) {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    // The type test comes first because get would throw on text. The range is compared as long
    // long before narrowing: 4294967297 cast straight to int would typically become 1 and pass. A
    // value such as 4.0 is refused, being a float to the parser.
    if (!it->is_number_integer() || it->get<long long>() < lowest || it->get<long long>() > highest) {
        error = std::string("setting ") + key + " must be a whole number from " + std::to_string(lowest) +
                " to " + std::to_string(highest);
        return false;
    }
    field = static_cast<int>(it->get<long long>());
    return true;
}

}  // namespace

std::optional<RoomSettings> ParseRoomSettings(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, so bad syntax and a
    // non-object such as [] end in the same error.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "settings must be a JSON object";
        return std::nullopt;
    }
    // A new setting needs an entry here and a read below: without the entry its key is refused,
    // without the read it is accepted and ignored.
    static const char* const kKnown[] = {"listen",
                                         "gameServer",
                                         "certificateFile",
                                         "privateKeyFile",
                                         "threads",
                                         "idleTimeoutMs",
                                         "verifiedCacheMs",
                                         "refusedCacheMs",
                                         "verifyTimeoutMs",
                                         "maxConnectionsPerAddress",
                                         "maxMessagesPerSecond",
                                         "maxRoomMessagesPerSecond",
                                         "maxMembers",
                                         "maxNameBytes",
                                         "maxNicknameBytes",
                                         "maxPendingBytes",
                                         "sweepIntervalMs"};
    for (const auto& item : doc.items()) {
        bool known = false;
        for (const char* key : kKnown) known = known || item.key() == key;
        if (!known) {
            error = "unknown setting " + item.key();
            return std::nullopt;
        }
    }
    RoomSettings s;
    // The chain stops at the first failure, so error names that setting and later reads can't
    // overwrite it.
    const bool ok =
        ReadText(doc, "listen", s.listen, error) && ReadText(doc, "gameServer", s.gameServer, error) &&
        ReadText(doc, "certificateFile", s.certificateFile, error) &&
        ReadText(doc, "privateKeyFile", s.privateKeyFile, error) &&
        ReadInt(doc, "threads", s.threads, 0, 256, error) &&
        ReadInt(doc, "idleTimeoutMs", s.idleTimeoutMs, 200, 120000, error) &&
        ReadInt(doc, "verifiedCacheMs", s.verifiedCacheMs, 0, 3600000, error) &&
        ReadInt(doc, "refusedCacheMs", s.refusedCacheMs, 0, 3600000, error) &&
        ReadInt(doc, "verifyTimeoutMs", s.verifyTimeoutMs, 100, 60000, error) &&
        ReadInt(doc, "maxConnectionsPerAddress", s.maxConnectionsPerAddress, 1, 1000000, error) &&
        ReadInt(doc, "maxMessagesPerSecond", s.maxMessagesPerSecond, 1, 10000000, error) &&
        ReadInt(doc, "maxRoomMessagesPerSecond", s.maxRoomMessagesPerSecond, 1, 10000000, error) &&
        ReadInt(doc, "maxMembers", s.maxMembers, 1, 1000, error) &&
        ReadInt(doc, "maxNameBytes", s.maxNameBytes, 1, 1024, error) &&
        ReadInt(doc, "maxNicknameBytes", s.maxNicknameBytes, 1, 1024, error) &&
        ReadInt(doc, "maxPendingBytes", s.maxPendingBytes, 64 * 1024, 1 << 30, error) &&
        ReadInt(doc, "sweepIntervalMs", s.sweepIntervalMs, 10, 60000, error);
    if (!ok) return std::nullopt;
    std::string host;
    unsigned short port = 0;
    // Only the form is checked; host and port are discarded, and listen stays as text.
    if (!SplitHostPort(s.listen, host, port)) {
        error = "setting listen must be ADDRESS:PORT, not " + s.listen;
        return std::nullopt;
    }
    if (s.certificateFile.empty() != s.privateKeyFile.empty()) {
        error = "certificateFile and privateKeyFile go together";
        return std::nullopt;
    }
    return s;
}

std::optional<RoomSettings> LoadRoomSettings(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read settings file " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives empty text, which the parser then refuses as not being a JSON object.
    text << in.rdbuf();
    auto settings = ParseRoomSettings(text.str(), error);
    if (!settings) error = path + ": " + error;
    return settings;
}

bool SplitHostPort(const std::string& text, std::string& host, unsigned short& port) {
    // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:8766"
    // splits into "[::1]" and "8766", and the brackets are then stripped to give "::1".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    unsigned value = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The ptr test refuses trailing characters, as in "8766x". On this failure host has already
    // been overwritten, while port is untouched.
    if (ec != std::errc() || ptr != end || value > 65535) return false;
    port = static_cast<unsigned short>(value);
    return true;
}

}  // namespace Carrom::RoomServer
