/*
 * Reads the server's settings from JSON and refuses a document with an unknown name, a wrong type
 * or a value out of range. LoadServerSettings reads the file and hands its text to
 * ParseServerSettings, which checks the names, fills a default ServerSettings through ReadSetting
 * and then tests ranges and combinations. The first fault ends the work: the result is empty and
 * error says why. SplitListenAddress checks the listen setting here and the --listen option on the
 * command line.
 */
#include "services/gameserver/ServerSettings.h"

#include "engine/core/Log.h"
#include "server/records/RecordParse.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace Carrom::GameServer {

namespace {

// Reads one setting into its field. A name that is absent counts as success and leaves the default
// in place; a value ReadValue rejects with a RecordError gives false and a message starting with
// "setting".
template <class T>
bool ReadSetting(const nlohmann::json& document, const char* key, T& field, std::string& error) {
    const auto it = document.find(key);
    if (it == document.end()) return true;
    try {
        RecordDetail::ReadValue(*it, field, key);
    } catch (const RecordError& e) {
        error = std::string("setting ") + e.what();
        return false;
    }
    return true;
}

}  // namespace

// Returns settings only when all checks pass, so a caller never receives a half-filled set. The
// range checks run on the final values, defaults included.
std::optional<ServerSettings> ParseServerSettings(const std::string& text, std::string& error) {
    auto document = ParseJsonText(text, error);
    if (!document) return std::nullopt;
    if (!document->is_object()) {
        error = "settings must be a JSON object";
        return std::nullopt;
    }
    // Keep this list in step with the ReadSetting calls below. A name missing here is refused as
    // unknown even though it could be read; a name found only here would be accepted and have no
    // effect.
    static const char* const kKnown[] = {"matchingType",
                                         "MatchingTimeRangeActiveForBot",
                                         "listen",
                                         "certificateFile",
                                         "privateKeyFile",
                                         "threads",
                                         "handlerThreads",
                                         "maxConnections",
                                         "logLevel",
                                         "matchJoinSeconds",
                                         "referralRewardsPerDay",
                                         "referralAfterFirstMatch",
                                         "tokenIdleDays",
                                         "rankRefreshSeconds",
                                         "lastSeenFlushSeconds",
                                         "maxBodyBytes",
                                         "maxFieldBytes",
                                         "startingCoins",
                                         "winBonusWindowMinutes",
                                         "botMatchAbandonMinutes",
                                         "presentBotAsComputer",
                                         "socialLoginVerification",
                                         "socialGraphUrl",
                                         "shareMessage",
                                         "shareMatchMessage",
                                         "fbFeedLink",
                                         "referMessage",
                                         "adsSettings",
                                         "adData",
                                         "appUpdateData",
                                         "adViewTicketSecret",
                                         "rewardedClipSeconds",
                                         "videoTicketsRequired",
                                         "store",
                                         "postgresql",
                                         "postgresqlConnections"};
    // Without this check a misspelled name such as "maxConections" would pass unnoticed and the
    // default would stay in force.
    for (const auto& item : document->items()) {
        bool known = false;
        for (const char* key : kKnown) known = known || item.key() == key;
        if (!known) {
            error = "unknown setting " + item.key();
            return std::nullopt;
        }
    }
    ServerSettings s;
    // The && chain stops at the first setting that can't be read, so error keeps the message for
    // that one and is not overwritten by later ones.
    const bool ok =
        ReadSetting(*document, "matchingType", s.matchingType, error) &&
        ReadSetting(*document, "MatchingTimeRangeActiveForBot", s.MatchingTimeRangeActiveForBot, error) &&
        ReadSetting(*document, "listen", s.listen, error) &&
        ReadSetting(*document, "certificateFile", s.certificateFile, error) &&
        ReadSetting(*document, "privateKeyFile", s.privateKeyFile, error) &&
        ReadSetting(*document, "threads", s.threads, error) &&
        ReadSetting(*document, "handlerThreads", s.handlerThreads, error) &&
        ReadSetting(*document, "maxConnections", s.maxConnections, error) &&
        ReadSetting(*document, "logLevel", s.logLevel, error) &&
        ReadSetting(*document, "matchJoinSeconds", s.matchJoinSeconds, error) &&
        ReadSetting(*document, "referralRewardsPerDay", s.referralRewardsPerDay, error) &&
        ReadSetting(*document, "referralAfterFirstMatch", s.referralAfterFirstMatch, error) &&
        ReadSetting(*document, "tokenIdleDays", s.tokenIdleDays, error) &&
        ReadSetting(*document, "rankRefreshSeconds", s.rankRefreshSeconds, error) &&
        ReadSetting(*document, "lastSeenFlushSeconds", s.lastSeenFlushSeconds, error) &&
        ReadSetting(*document, "maxBodyBytes", s.maxBodyBytes, error) &&
        ReadSetting(*document, "maxFieldBytes", s.maxFieldBytes, error) &&
        ReadSetting(*document, "startingCoins", s.startingCoins, error) &&
        ReadSetting(*document, "winBonusWindowMinutes", s.winBonusWindowMinutes, error) &&
        ReadSetting(*document, "botMatchAbandonMinutes", s.botMatchAbandonMinutes, error) &&
        ReadSetting(*document, "presentBotAsComputer", s.presentBotAsComputer, error) &&
        ReadSetting(*document, "socialLoginVerification", s.socialLoginVerification, error) &&
        ReadSetting(*document, "socialGraphUrl", s.socialGraphUrl, error) &&
        ReadSetting(*document, "shareMessage", s.shareMessage, error) &&
        ReadSetting(*document, "shareMatchMessage", s.shareMatchMessage, error) &&
        ReadSetting(*document, "fbFeedLink", s.fbFeedLink, error) &&
        ReadSetting(*document, "referMessage", s.referMessage, error) &&
        ReadSetting(*document, "adsSettings", s.adsSettings, error) &&
        ReadSetting(*document, "adData", s.adData, error) &&
        ReadSetting(*document, "appUpdateData", s.appUpdateData, error) &&
        ReadSetting(*document, "adViewTicketSecret", s.adViewTicketSecret, error) &&
        ReadSetting(*document, "rewardedClipSeconds", s.rewardedClipSeconds, error) &&
        ReadSetting(*document, "videoTicketsRequired", s.videoTicketsRequired, error) &&
        ReadSetting(*document, "store", s.store, error) &&
        ReadSetting(*document, "postgresql", s.postgresql, error) &&
        ReadSetting(*document, "postgresqlConnections", s.postgresqlConnections, error);
    if (!ok) return std::nullopt;
    // Wanted only for the check; the settings keep listen as text, and the split parts are
    // dropped.
    std::string address;
    unsigned short port = 0;
    if (!SplitListenAddress(s.listen, address, port)) {
        error = "setting listen must be ADDRESS:PORT";
        return std::nullopt;
    }
    if (s.threads < 0 || s.threads > 256) {
        error = "setting threads must be between 0 (one per core) and 256";
        return std::nullopt;
    }
    if (s.handlerThreads < 0 || s.handlerThreads > 1024) {
        error = "setting handlerThreads must be between 0 (automatic) and 1024";
        return std::nullopt;
    }
    if (s.maxConnections < 1) {
        error = "setting maxConnections must be at least 1";
        return std::nullopt;
    }
    // Only tests that the level can be parsed; the field stays text.
    if (!engine::ParseLogLevel(s.logLevel)) {
        error = "setting logLevel must be error, warning, info or debug";
        return std::nullopt;
    }
    // One message covers the whole group, so it names every limit rather than the setting that
    // broke one. For example, a matchJoinSeconds of 9 is refused and 10 is accepted.
    if (s.matchJoinSeconds < 10 || s.referralRewardsPerDay < 0 || s.tokenIdleDays < 1 ||
        s.rankRefreshSeconds < 1 || s.lastSeenFlushSeconds < 1) {
        error =
            "setting matchJoinSeconds must be at least 10, referralRewardsPerDay not negative, and "
            "tokenIdleDays, rankRefreshSeconds and lastSeenFlushSeconds at least 1";
        return std::nullopt;
    }
    if (s.startingCoins < 0 || s.winBonusWindowMinutes < 0 || s.botMatchAbandonMinutes < 1) {
        error = "economy settings must not be negative";
        return std::nullopt;
    }
    // Only a secret that is set is measured, and size counts bytes: 31 are refused, 32 accepted.
    if (!s.adViewTicketSecret.empty() && s.adViewTicketSecret.size() < 32) {
        error = "setting adViewTicketSecret must be at least 32 characters";
        return std::nullopt;
    }
    if (s.rewardedClipSeconds < 1 || s.rewardedClipSeconds > 120) {
        error = "setting rewardedClipSeconds must be between 1 and 120";
        return std::nullopt;
    }
    // The smallest accepted limits are 1024 bytes for a body and 256 for a field.
    if (s.maxBodyBytes < 1024 || s.maxFieldBytes < 256) {
        error = "request limits are too small";
        return std::nullopt;
    }
    // The two sides differ when exactly one file is named, so both or neither pass.
    if (s.certificateFile.empty() != s.privateKeyFile.empty()) {
        error = "certificateFile and privateKeyFile go together";
        return std::nullopt;
    }
    // The comparison is exact, so lower-case spellings are refused. Leaving the setting empty is
    // accepted.
    if (!s.socialLoginVerification.empty() && s.socialLoginVerification != "TRUSTED" &&
        s.socialLoginVerification != "VERIFIED") {
        error = "setting socialLoginVerification must be TRUSTED or VERIFIED";
        return std::nullopt;
    }
    if (!s.socialGraphUrl.empty()) {
        const std::string& u = s.socialGraphUrl;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        const bool https = u.rfind("https://", 0) == 0;
        // The colon closing each prefix makes a port necessary and keeps out longer host names
        // that merely begin with a loopback name.
        const bool loopback = u.rfind("http://127.0.0.1:", 0) == 0 || u.rfind("http://localhost:", 0) == 0;
        // back() needs a non-empty string, which the enclosing test guarantees.
        if ((!https && !loopback) || u.back() != '/') {
            error =
                "setting socialGraphUrl must be an https address (http only on a loopback host) ending in /";
            return std::nullopt;
        }
    }
    if (!s.store.empty() && s.store != "sqlite" && s.store != "postgresql") {
        error = "setting store must be sqlite or postgresql";
        return std::nullopt;
    }
    // Compares two truths: PostgreSQL is chosen, and a connection string is given. The settings
    // are refused when only one holds, so a connection string next to "sqlite" or next to no store
    // at all is an error as well.
    if ((s.store == "postgresql") != !s.postgresql.empty()) {
        error = "setting postgresql (the connection string) goes with store \"postgresql\", and only with it";
        return std::nullopt;
    }
    if (s.postgresqlConnections < 0 || s.postgresqlConnections > 1000) {
        error = "setting postgresqlConnections must be between 0 (thirty-two) and 1000";
        return std::nullopt;
    }
    return s;
}

// Puts the path before a parse error, so the message tells which file is at fault.
std::optional<ServerSettings> LoadServerSettings(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read settings file " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // Copies the whole file in one go; binary mode above keeps its bytes unchanged on every
    // platform.
    text << file.rdbuf();
    auto settings = ParseServerSettings(text.str(), error);
    if (!settings) error = path + ": " + error;
    return settings;
}

// Splits ADDRESS:PORT, for example "localhost:8765" into "localhost" and 8765. The outputs count
// only when it returns true: a bad port is found after address has already been written. The
// address itself is not checked for being a real one.
bool SplitListenAddress(const std::string& listen, std::string& address, unsigned short& port) {
    // The last colon separates the port, since an IPv6 address contains colons of its own.
    const auto colon = listen.rfind(':');
    // Refuses text without a colon, with nothing before it, or with nothing after it.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= listen.size()) return false;
    address = listen.substr(0, colon);
    // Takes the brackets off an IPv6 address. The length test leaves a bare "[]" as it is.
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    // Wider than a port, so that 70000 is seen as too large; stored directly as an unsigned short
    // it would wrap to 4464.
    unsigned value = 0;
    const auto* begin = listen.data() + colon + 1;
    const auto* end = listen.data() + listen.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars stops at the first character that is not a digit, so ptr must have reached the
    // end: "80x" is refused, and so are signs and spaces. Port 0 is accepted.
    if (ec != std::errc() || ptr != end || value > 65535) return false;
    port = static_cast<unsigned short>(value);
    return true;
}

}  // namespace Carrom::GameServer
