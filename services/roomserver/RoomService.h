#pragma once
// The room service's operations, apart from any socket: a connection hands in each WebSocket message
// it receives, and the service answers and notifies through RoomPeer. The WebSocket server drives
// it; tests of the room logic could drive it with peers of their own.
//
// Threading: OnFrame and OnClosed for one connection run on that connection's thread, one at a time;
// different connections run on different threads at once. Lock order: the directory lock, then a
// room's lock; a peer's Send takes only the peer's own lock.
#include "services/roomserver/AccessVerifier.h"
#include "services/roomserver/Room.h"
#include "services/roomserver/RoomClock.h"
#include "services/roomserver/RoomDirectory.h"
#include "services/roomserver/RoomPeer.h"
#include "services/roomserver/RoomSettings.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Carrom::RoomServer {

// What the service knows of one connection. Owned by the connection; touched on its thread only.
struct Connection {
    enum class State { Fresh, Verifying, Connected, Closed };
    State state = State::Fresh;
    Identity who;
    std::string version;
    std::string lobby;  // the lobby joined, "" when none
    std::shared_ptr<Room> room;
    std::string roomKey;
    // The per-connection rate cap.
    double tokens = 0;
    std::int64_t refilledMs = 0;
    std::int64_t noticeMs = -1000000;
    bool rateStarted = false;
};

class RoomService {
public:
    using LogSink = std::function<void(const std::string&)>;

    // Everything handed in must outlive the service.
    RoomService(const RoomSettings& settings, const RoomClock& clock, AccessVerifier& verifier,
                RoomDirectory& directory, LogSink log);

    // One WebSocket message from the connection. Never throws; bad input gets a Failed answer.
    void OnFrame(Connection& connection, const std::shared_ptr<RoomPeer>& peer, std::string_view frame);
    // The connection is gone: its member turns inactive (or leaves), its user id is free again.
    void OnClosed(Connection& connection, RoomPeer& peer);
    // Ends expired places and rooms. Called every sweep interval, and by tests after moving the clock.
    void Sweep();

    // Forgets every room and user without notifications; the service is stopping.
    void DropAll();

    // The clock every member shares: signed 32-bit milliseconds that wrap.
    std::int32_t ServerTime() const;
    std::size_t RoomCount() const;
    std::size_t ConnectedUsers() const;

private:
    // What the messages of one WebSocket message share while OnFrame handles them.
    struct Batch {
        std::int64_t nowMs;
        std::unique_lock<std::mutex> roomLock;  // the connection's room, across a run of relays
    };
    // The operations that run under the room's lock alone, so a run of them keeps it.
    static bool RelaysInRoom(RoomProtocol::Op op);
    void Handle(Connection& c, const std::shared_ptr<RoomPeer>& peer, RoomProtocol::Op op, std::int32_t rid,
                const RoomProtocol::TableView& body, Batch& batch);
    void Connect(Connection& c, const std::shared_ptr<RoomPeer>& peer, const RoomProtocol::TableView& body);
    void FinishConnect(Connection& c, const std::shared_ptr<RoomPeer>& peer, AccessVerdict verdict);
    void JoinLobby(Connection& c, RoomPeer& peer, std::int32_t rid, const RoomProtocol::TableView& body);
    void JoinRandom(Connection& c, const std::shared_ptr<RoomPeer>& peer, std::int32_t rid,
                    const RoomProtocol::TableView& body);
    void JoinNamed(Connection& c, const std::shared_ptr<RoomPeer>& peer, RoomProtocol::Op op,
                   std::int32_t rid, const RoomProtocol::TableView& body);
    void Rejoin(Connection& c, const std::shared_ptr<RoomPeer>& peer, std::int32_t rid,
                const RoomProtocol::TableView& body);
    void LeaveRoom(Connection& c, RoomPeer& peer, std::int32_t rid, bool inactive);
    void InRoom(Connection& c, RoomPeer& peer, RoomProtocol::Op op, std::int32_t rid,
                const RoomProtocol::TableView& body, Batch& batch);
    // Joins an existing room by name: the checks and failure codes of a join. Directory lock held.
    bool JoinExisting(Connection& c, const std::shared_ptr<RoomPeer>& peer, RoomProtocol::Op op,
                      std::int32_t rid, const std::string& key, Room& room, std::shared_ptr<Room> shared);
    bool TakeToken(Connection& c, RoomPeer& peer, std::int64_t nowMs);
    std::optional<RoomOptions> ReadOptions(const RoomProtocol::TableView& body, std::string& error) const;
    bool ValidName(std::string_view name) const;
    std::string KeyOf(const Connection& c, std::string_view name) const;

    static void Fail(RoomPeer& peer, std::int32_t rid, RoomProtocol::Op op, std::int32_t code,
                     const std::string& message);
    void Log(const RoomPeer& peer, const std::string& what) const;

    const RoomSettings& settings_;
    const RoomClock& clock_;
    AccessVerifier& verifier_;
    LogSink log_;

    mutable std::mutex mutex_;  // the directory lock: directory_, users_
    RoomDirectory& directory_;
    struct User {
        std::weak_ptr<RoomPeer> peer;
        std::weak_ptr<Room> room;
    };
    std::unordered_map<std::int32_t, User> users_;
};

}  // namespace Carrom::RoomServer
