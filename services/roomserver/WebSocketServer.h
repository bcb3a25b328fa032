#pragma once
// The room service's front end on Boost.Beast: WebSocket (wss:// when a certificate and key are
// given) on one io_context per worker thread. A connection is accepted onto the workers in turn and,
// once in a room, moves to the room's worker (plain connections only; see README "Threads"), so a
// room's relaying stays on one thread. Each connection has one write queue, flushed as one WebSocket
// message per write, so notifications queued while a write is under way leave together. A failing
// connection is closed and logged, never the server. The keep-alive pings a client every half of the
// idle time-out and closes it when a half passed with nothing heard, so a dead peer is noticed within
// the idle time-out.
#include "services/roomserver/RoomService.h"
#include "services/roomserver/RoomSettings.h"

#include <functional>
#include <memory>
#include <string>

namespace Carrom::RoomServer {

class WebSocketServer {
public:
    using LogSink = std::function<void(const std::string&)>;
    // Binds and starts serving; nullptr with error set when the address, port or TLS files fail.
    // `service` must outlive the server. `onTick` runs every settings.sweepIntervalMs on a worker.
    static std::unique_ptr<WebSocketServer> Start(const RoomSettings& settings, RoomService& service,
                                                  LogSink log, std::function<void()> onTick,
                                                  std::string& error);
    ~WebSocketServer();  // stops

    unsigned short Port() const;
    bool Secure() const;
    std::size_t Connections() const;
    // Stops accepting, drops open connections and joins the threads. Idempotent. `releaseHook` runs
    // after the threads stopped and before the connections' sockets go: whoever still holds
    // connections (rooms, questions in flight) lets go of them there.
    void Stop();
    void SetReleaseHook(std::function<void()> releaseHook);

private:
    struct Impl;
    explicit WebSocketServer(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace Carrom::RoomServer
