#pragma once
// One connected client as the room logic sees it. The WebSocket session implements it; rooms hold
// their members' peers and queue bytes on them while they hold the room's lock, which keeps every
// member's view of a room in one order. Queuing never waits for the network.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Carrom::RoomServer {

class RoomPeer {
public:
    virtual ~RoomPeer() = default;
    // Queues whole protocol messages; they leave with the next write of this connection. Any thread.
    virtual void Send(std::string_view messages) = 0;
    // Sends a Disconnect with the cause and closes the connection. Any thread; idempotent.
    virtual void Kick(std::int32_t cause, const std::string& why) = 0;
    // Runs `action` on the connection's own thread, after what is already queued there. Any thread.
    virtual void Post(std::function<void()> action) = 0;
    // "ADDRESS:PORT" of the remote end, for log lines.
    virtual const std::string& Remote() const = 0;
    // The I/O worker a room this peer creates should gather its members on (Room::Affinity), or -1
    // when the front end has no preference. Called under the directory lock.
    virtual int PlaceRoom() const { return -1; }
};

}  // namespace Carrom::RoomServer
