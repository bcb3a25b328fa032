#pragma once
// The room service inside the game's own process, for a game with no room service configured. It
// takes a fixed loopback port, so two copies of the game on one machine meet with no set-up: the
// first one serves, and a second one that finds the port taken by a room service uses that one.
//
//   std::string error;
//   auto rooms = EmbeddedRoomServer::StartOrJoin({.gameServer = settings.serverBaseUrl}, error);
//   if (!rooms) ...;                       // the port is taken by something else, or bad settings
//   roomServerUrl = rooms->Url();          // hand to the game's RoomClient
//
// Keep the object for as long as the game may use the service; destroying it stops the service
// (when this process runs it).
#include "services/roomserver/RoomServer.h"

#include <chrono>
#include <memory>
#include <string>

namespace Carrom::RoomServer {

struct EmbeddedRoomServerOptions {
    unsigned short port = RoomSettings::kDefaultPort;
    std::string gameServer;  // the game server's base URL; its tokens are the ones checked
    int threads = 2;
    // Message caps per connection and per room, per second (a simulator raises them: its games run
    // many times faster than real time).
    int maxMessagesPerSecond = RoomSettings{}.maxMessagesPerSecond;
    int maxRoomMessagesPerSecond = RoomSettings{}.maxRoomMessagesPerSecond;
    // Bytes waiting for a client that does not read before it is closed.
    int maxPendingBytes = RoomSettings{}.maxPendingBytes;
    std::function<void(const std::string&)> log;  // null: engine::Log at Debug
};

class EmbeddedRoomServer {
public:
    static std::unique_ptr<EmbeddedRoomServer> StartOrJoin(EmbeddedRoomServerOptions options,
                                                           std::string& error);

    const std::string& Url() const { return url_; }
    // True when this process runs the service; false when it joined another copy's.
    bool Owned() const { return server_ != nullptr; }
    RoomServer* Server() { return server_.get(); }

private:
    std::unique_ptr<RoomServer> server_;
    std::string url_;
};

// Whether a room service answers a Ping at ws://127.0.0.1:port/ within `timeout`.
bool ProbeRoomService(unsigned short port, std::chrono::milliseconds timeout);

}  // namespace Carrom::RoomServer
