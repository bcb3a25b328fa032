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
    // Threads that run the actions, each action on a fiber of its own (the event loops never wait
    // for the database). 0: one per worker on SQLite, where a fiber that waits for the writer gives
    // its thread to the next action; sixty-four per worker (at most 1,024) on PostgreSQL, whose
    // queries hold their thread while the database answers.
    int handlerThreads = 0;
    // Open connections at most; the listener pauses while the server holds this many. Also capped by
    // the process's descriptor limit.
    int maxConnections = 10000;
    // "error", "warning", "info" (one line per request) or "debug"; --log-level overrides it.
    std::string logLevel = "info";

    // Where the accounts live. "sqlite" (also the default ""): one file in the data directory, for
    // one process. "postgresql": the database that `postgresql` names (a libpq connection string or
    // URI), which any number of server processes may share; `postgresqlConnections` is each
    // process's pool (0: thirty-two). The connection string may hold a password: it is never logged.
    std::string store;
    std::string postgresql;
    int postgresqlConnections = 0;

    // Request limits.
    std::size_t maxBodyBytes = 256 * 1024;
    std::size_t maxFieldBytes = 128 * 1024;

    // Economy.
    int startingCoins = 1000;
    // How long after a win its video bonus ("WIN_REWARDS") may be claimed.
    int winBonusWindowMinutes = 60;
    // A bot match not heard of for this long is given to the bot when the player asks to resume it.
    int botMatchAbandonMinutes = 30;
    // Whether the game shows a bot opponent as the computer (sent in every sync).
    bool presentBotAsComputer = true;
    // A match that not all its players joined (paid in) within this time is void and refunded.
    int matchJoinSeconds = 120;
    // Referral rewards one referrer may earn per UTC day, and whether they wait for the new player's
    // first finished match.
    int referralRewardsPerDay = 5;
    bool referralAfterFirstMatch = true;

    // Rewarded videos. The key that signs the view tickets (at least 32 characters; kept here and
    // never logged or answered). Empty: a random key per start, so tickets do not outlive a restart.
    std::string adViewTicketSecret;
    // How long the house clip lasts; a view reported finished sooner pays nothing.
    int rewardedClipSeconds = 15;
    // Video-paid and video-doubled coin claims need a finished view's ticket.
    bool videoTicketsRequired = true;

    // Sessions: an access token unused for this long is void; each use extends it.
    int tokenIdleDays = 30;

    // How stale a rank may be, and how long last-seen times wait in memory before they are written.
    int rankRefreshSeconds = 60;
    int lastSeenFlushSeconds = 5;

    // "VERIFIED" (also the default ""): a Facebook login is accepted only when the verifier handed
    // to the server confirms its token; without one it is refused. "TRUSTED": the social id is taken
    // on the client's word, whatever the listen address; for a test bench only, never for a server
    // anyone else can reach (a loopback address is no protection: any local process reaches it).
    std::string socialLoginVerification;
    // With "VERIFIED": the social network's graph base (ending in "/") that the token is checked
    // against (https, or http on a loopback host).
    std::string socialGraphUrl;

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
