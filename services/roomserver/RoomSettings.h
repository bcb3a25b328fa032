#pragma once
// The operator's settings of the room service, read from a JSON file (every key optional; unknown
// keys are refused so a typo does not go unnoticed). Example:
//   { "listen": "0.0.0.0:8766", "gameServer": "http://10.0.0.5:8765/carrom/v1/",
//     "certificateFile": "/etc/carrom/cert.pem", "privateKeyFile": "/etc/carrom/key.pem",
//     "threads": 4, "maxConnectionsPerAddress": 16 }
#include <optional>
#include <string>

namespace Carrom::RoomServer {

struct RoomSettings {
    static constexpr unsigned short kDefaultPort = 8766;

    std::string listen = "127.0.0.1:8766";  // "ADDRESS:PORT"; port 0 picks a free one
    // The game server's base URL (as the game's own): where access tokens are checked.
    std::string gameServer = "http://127.0.0.1:8765/carrom/v1/";
    // Both set: wss:// only (PEM files).
    std::string certificateFile;
    std::string privateKeyFile;
    int threads = 0;  // I/O threads; 0: one per usable core

    // A connection that sends nothing, not even a ping answer, for this long is closed. The service
    // pings an idle connection halfway through, so a dead peer is noticed within this time.
    int idleTimeoutMs = 8000;
    // How long an answer of the game server about a user id and token is reused.
    int verifiedCacheMs = 30000;
    int refusedCacheMs = 5000;
    int verifyTimeoutMs = 5000;

    int maxConnectionsPerAddress = 32;
    // Messages per second one connection, and one room, may send; the excess is dropped with a Notice.
    // A shooter streams about 1,700 a second (14 pieces every physics step at 120 steps a second).
    int maxMessagesPerSecond = 4000;
    int maxRoomMessagesPerSecond = 6000;
    int maxMembers = 16;    // the largest room a client may ask for
    int maxNameBytes = 64;  // room and lobby names
    int maxNicknameBytes = 64;
    // Bytes waiting for a client that does not read; past this the connection is closed.
    int maxPendingBytes = 1024 * 1024;
    int sweepIntervalMs = 250;  // how often time-to-live deadlines are checked
};

// Reads a settings file; nullopt with error set when it cannot be read or holds a bad value.
std::optional<RoomSettings> LoadRoomSettings(const std::string& path, std::string& error);
// Parses settings from JSON text (the same rules as the file).
std::optional<RoomSettings> ParseRoomSettings(const std::string& text, std::string& error);
// Splits "ADDRESS:PORT" (IPv6 as "[::1]:8766"); false when malformed.
bool SplitHostPort(const std::string& text, std::string& host, unsigned short& port);

}  // namespace Carrom::RoomServer
