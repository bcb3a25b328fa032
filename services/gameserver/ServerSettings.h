#pragma once
// The operator's settings, read from a JSON file (every key optional; unknown keys are refused so a
// typo does not go unnoticed). Example:
//   { "matchingType": "ONLINE", "MatchingTimeRangeActiveForBot": "10,20",
//     "listen": "0.0.0.0:8443", "certificateFile": "/etc/carrom/cert.pem",
//     "privateKeyFile": "/etc/carrom/key.pem", "threads": 4, "startingCoins": 1000 }
#include "server/records/AccountRecords.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Carrom::GameServer {

struct ServerSettings {
    // Matching-screen settings handed to every client with its profile.
    std::string matchingType = "ONLINE";
    std::string MatchingTimeRangeActiveForBot;

    // "ADDRESS:PORT"; --listen overrides it.
    std::string listen = "127.0.0.1:8765";
    // Both set: the server speaks HTTPS only.
    std::string certificateFile;
    std::string privateKeyFile;
    int threads = 0;  // worker threads; 0: one per core

    // Request limits.
    std::size_t maxBodyBytes = 256 * 1024;
    std::size_t maxFieldBytes = 128 * 1024;

    // Economy.
    int startingCoins = 1000;
    // How long after a win its video bonus ("WIN_REWARDS") may be claimed.
    int winBonusWindowMinutes = 60;
    // A bot match not heard of for this long is given to the bot when the player asks to resume it.
    int botMatchAbandonMinutes = 30;

    // "VERIFIED": a Facebook login needs a verifier (none is built in yet), so it is refused.
    // "TRUSTED": the social id is taken on the client's word; only safe when the server is reachable
    // from this machine alone. The default "" means TRUSTED on a loopback address, else VERIFIED.
    std::string socialLoginVerification;

    // Texts and client data passed through unchanged.
    std::string shareMessage = "Play carrom with me! Download the game and use my referral code.";
    std::string shareMatchMessage = "Join my carrom room! Room code: <room_code>";
    std::string fbFeedLink;
    std::string referMessage = "Invite friends and earn coins when they join.";
    AdsSetting adsSettings;
    AdData adData;
    AppUpdateData appUpdateData;
};

// Reads a settings file; nullopt with error set when it cannot be read or holds a bad value.
std::optional<ServerSettings> LoadServerSettings(const std::string& path, std::string& error);
// Parses settings from JSON text (the same rules as the file).
std::optional<ServerSettings> ParseServerSettings(const std::string& text, std::string& error);

// Splits "ADDRESS:PORT" (IPv6 as "[::1]:8765"); false when malformed.
bool SplitListenAddress(const std::string& listen, std::string& address, unsigned short& port);

}  // namespace Carrom::GameServer
