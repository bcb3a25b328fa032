#pragma once
// The game's client of the room service: connect, lobbies, rooms, properties, events and the server
// clock. Calls are made on the main thread and return at once; what the service answers arrives as
// RoomNotification values on the frame loop: the network thread decodes them and queues them on the
// Application's main-thread queue, which runs at the start of a frame, in the order they came.
//
// Outgoing messages are queued and leave together at the next Dispatch (at the start and the end of
// every frame, when installed in an Application), or at once when an operation is flushed. Each client owns
// its connection and thread; nothing is shared between clients, so two games can meet inside one test
// process.
//
// Operations that need a state (connected, in a room) return false and send nothing without it; the
// service refuses what is wrong for other reasons with a failure notification.
#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "online/room/RoomConnection.h"
#include "online/room/RoomNotification.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace CarromOnline {

struct RoomClientOptions {
    std::string url;                   // ws://HOST:PORT/ or wss://HOST:PORT/
    std::string appVersion = "1";      // only clients of one version meet
    RoomConnectionOptions connection;  // time-outs, TLS trust store
};

class RoomClient final : public engine::FrameSystem {
public:
    enum class State { Disconnected, Connecting, Connected, InLobby, InRoom };
    using Listener = std::function<void(const RoomNotification&)>;

    RoomClient(engine::MainThreadQueue& mainThread, RoomClientOptions options);
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Registers a client as the Application's RoomClient and adds it to the frame loop.
    static RoomClient& Install(engine::Application& app, RoomClientOptions options);

    // Called for every notification, on the main thread, after the client's own state took it in.
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    // Connects as the game's user; nickname is "name,imageId". Connected or ConnectFailed follows.
    void Connect(std::int32_t userId, const std::string& accessToken, const std::string& nickname);
    void Disconnect();  // Disconnected (DisconnectByClient) follows
    // Drops the connection at once without leaving anything, as a lost network does: the service
    // keeps this member's place in its room for the member time-to-live, and Disconnected
    // (Exception) follows on the frame loop. ReconnectAndRejoin takes the place back.
    void Drop();
    bool JoinLobby(const std::string& lobby);
    bool LeaveLobby();
    // A random open, visible room of the lobby with space, `maxMembers` big (0: any size).
    bool JoinRandom(const std::string& lobby, std::int32_t maxMembers, MatchmakingMode mode);
    bool CreateRoom(const std::string& name, const std::string& lobby, const RoomCreateOptions& options);
    bool JoinRoom(const std::string& name);
    bool JoinOrCreate(const std::string& name, const std::string& lobby, const RoomCreateOptions& options);
    bool Rejoin(const std::string& name);
    // After a drop: connects again with the last sign-in and rejoins the last room as the same
    // member. False when there was no room to go back to.
    bool ReconnectAndRejoin();
    // Leaves the room (as an inactive member that may rejoin when `becomeInactive`); flushed.
    bool LeaveRoom(bool becomeInactive);
    // Closes the room and hides it from random joins; flushed.
    bool LockRoom();
    // Changes the room's time-to-live values (e.g. short ones before a lone member abandons it).
    bool SetRoomTtl(std::int32_t memberTtlMs, std::int32_t emptyRoomTtlMs, bool flush = true);
    // Writes only these keys; every member (this one too) is told exactly these keys.
    bool SetRoomProperties(const RoomTable& properties, bool flush = false);
    bool SetLocalMemberProperties(const RoomTable& properties, bool flush = false);
    // An event to the other members (never back to this one); reliable, in order, not cached.
    bool RaiseEvent(std::uint8_t code, const RoomTable& payload, bool flush = false);
    // The bytes RaiseEvent queues for this event (0 when it cannot be encoded).
    static std::size_t EventBytes(std::uint8_t code, const RoomTable& payload);
    bool SetMaster(std::int32_t memberNumber, bool flush = true);

    // Sends everything queued, in order. Called each frame; a flushed operation calls it at once.
    void Dispatch();
    void BeginFrame(engine::Application&) override { Dispatch(); }
    // What the frame queued leaves as the frame ends, not a frame later.
    void Render(engine::Application&) override { Dispatch(); }

    // The service's clock estimate: signed 32-bit milliseconds that wrap (see ServerClockElapsedMs).
    // 0 before the first answer of a connection. Any thread.
    std::int32_t ServerTimestamp() const;

    State GetState() const { return state_; }
    bool IsConnectedAndReady() const { return state_ == State::Connected || state_ == State::InLobby; }
    bool InRoom() const { return state_ == State::InRoom; }
    bool InLobby() const { return state_ == State::InLobby; }
    const std::string& Lobby() const { return lobby_; }
    const RoomSnapshot& Room() const { return room_; }  // legal while InRoom()
    bool IsMasterClient() const { return InRoom() && room_.master == room_.localNumber; }
    std::int32_t UserId() const { return userId_; }
    // Real milliseconds since the service was last heard from on this connection (its answers,
    // relays and pings); -1 before the first. Any thread.
    std::int64_t MillisecondsSinceHeard() const;
    // Bytes of every message this client has queued for the service (its traffic, framing aside).
    std::uint64_t BytesQueued() const { return bytesQueued_; }
    const std::string& LastRoomName() const { return lastRoomName_; }

private:
    struct Inbox;

    bool Queue(const std::string& bytes, bool flush);
    std::int32_t NextRequest() { return ++requestId_; }
    void Open();
    // On the network thread.
    void OnFrame(std::uint64_t generation, std::string_view frame);
    // On the main thread.
    void Deliver(std::uint64_t generation, std::vector<RoomNotification> notes);
    void Apply(RoomNotification& note);

    RoomClientOptions options_;
    engine::MainThreadQueue& mainThread_;
    std::shared_ptr<Inbox> inbox_;
    Listener listener_;

    // Main thread.
    State state_ = State::Disconnected;
    std::uint64_t generation_ = 0;
    std::int32_t userId_ = 0;
    std::string token_;
    std::string nickname_;
    std::string lobby_;
    std::string lastRoomName_;
    bool rejoinOnConnect_ = false;
    RoomSnapshot room_;
    std::string outgoing_;
    std::int32_t requestId_ = 0;
    std::uint64_t bytesQueued_ = 0;

    // Network thread, read anywhere.
    std::atomic<std::int64_t> clockOffsetMs_{0};
    std::atomic<bool> clockKnown_{false};
    std::atomic<std::int32_t> bestRoundTripMs_{1 << 30};
    std::atomic<std::int64_t> lastHeardMs_{-1};  // steady clock
    // Set by the network thread when a Disconnect message names the cause of the close to come.
    std::atomic<std::int32_t> announcedCause_{-1};

    std::unique_ptr<RoomConnection> connection_;  // last: its thread stops before the rest goes
};

}  // namespace CarromOnline
