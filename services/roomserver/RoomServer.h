#pragma once
// The room service: settings, the access check against the game server (with its cache), the room
// directory, the room logic and the WebSocket front end, owned by one object. `carrom-roomd` builds
// one from its command line; the game builds one inside its own process (EmbeddedRoomServer).
// Nothing here is process-wide, so several services can run in one process (tests do).
//
// Address: ws://HOST:PORT/ (wss:// when the settings name a certificate and key).
#include "services/roomserver/AccessVerifier.h"
#include "services/roomserver/RoomClock.h"
#include "services/roomserver/RoomSettings.h"

#include <functional>
#include <memory>
#include <string>

namespace Carrom::RoomServer {

class CachedAccessVerifier;
class LocalRoomDirectory;
class RoomService;
class WebSocketServer;

struct RoomServerOptions {
    RoomSettings settings;
    const RoomClock* clock = nullptr;  // a steady clock when null; must outlive the server
    // Answers access questions instead of the game server at settings.gameServer (tests of the cache
    // hand one in); must outlive the server.
    AccessVerifier* verifier = nullptr;
    // One line per connection event, on the worker threads; null: engine::Log at Info. No secrets.
    std::function<void(const std::string&)> log;
};

class RoomServer {
public:
    // Checks the settings and starts serving; nullptr with error set on failure.
    static std::unique_ptr<RoomServer> Start(RoomServerOptions options, std::string& error);
    ~RoomServer();

    unsigned short Port() const;
    bool Secure() const;
    std::string Url() const;  // ws://127.0.0.1:PORT/ for a loopback or any-address listen
    void Stop();              // idempotent

    // Ends expired places and rooms now (the workers do it every sweep interval anyway).
    void Sweep();
    std::size_t RoomCount() const;
    std::size_t Connections() const;
    std::size_t AccessQuestionsAsked() const;  // passed on past the cache
    std::int32_t ServerTime() const;

private:
    RoomServer();

    RoomSettings settings_;
    SteadyRoomClock steadyClock_;
    const RoomClock* clock_ = nullptr;
    std::unique_ptr<AccessVerifier> gameServerVerifier_;
    std::unique_ptr<CachedAccessVerifier> cache_;
    std::unique_ptr<LocalRoomDirectory> directory_;
    std::unique_ptr<RoomService> service_;
    std::unique_ptr<WebSocketServer> front_;
};

}  // namespace Carrom::RoomServer
