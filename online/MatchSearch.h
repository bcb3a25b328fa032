#pragma once
// The matching state machine over the match finder, without a screen: it sets up a search for one
// table (a random-match lobby "OL{style}-{fee}" or the friend lobby), reacts to each outcome the
// finder passes on (join the lobby, then a room; create one when no random room is found; rejoin a
// stored room and fall back to a random join when it is gone; write "PlayMode" as the creator;
// remember the joined room; reconnect and rejoin after a drop) and reports what a screen shows
// through the hooks below. The matching screen owns one; tests and the simulator use it to put two
// games into one room.
//
// Main thread only; must not outlive the Application or the finder. The search is a listener of the finder
// from Start to Stop (or until it closes itself); the room and the connection stay when it stops, for the
// match to take over.
//
// Reconnection: a drop with cause 0, 1, 3 or 4 while a room name is stored starts a routine on the
// Application's frame loop that tests connectivity every 2 s of real time, for at most 60 s, and
// asks the finder to reconnect and rejoin as soon as a test succeeds. Cause 2 and causes above 4
// forget the stored room name instead.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/coro/Routine.h"
#include "online/OnlineMatchFinder.h"

namespace engine {
class Application;
}
namespace Carrom {
class PreferenceManager;
}

namespace CarromOnline {

class MatchSearch final : public IMatchFinderCallbacks {
public:
    // Tests connectivity before a reconnection attempt; main thread. Should return within a second.
    using Probe = std::function<bool()>;

    static constexpr double kReconnectIntervalSeconds = 2;
    static constexpr double kReconnectLimitSeconds = 60;
    static constexpr int kRoomCodeLength = 5;
    static constexpr const char* kFriendLobby = "CARROM_FRIEND";
    static constexpr const char* kPlayModeKey = "PlayMode";

    // `probe` empty: the platform reports a network (when the game has an HTTP client) and a TCP
    // connection to the room service of the game's Settings opens (when one is configured).
    MatchSearch(engine::Application& app, OnlineMatchFinder& finder, Probe probe = {});
    ~MatchSearch() override;
    MatchSearch(const MatchSearch&) = delete;
    MatchSearch& operator=(const MatchSearch&) = delete;

    // Starts a search for the table of `style` (GameStyle: 0 black-or-white, 1 free) and `entryFee`:
    // writes `gameType` as the stored GameType (the finder's room rules read it), registers with the
    // finder and connects. `roomName` empty for "ONLINE": "{userId}-{5-digit code}"; a stored room
    // name resumes that room (reported as joined at once when the finder is still in it). Friend rooms
    // ("FRIEND" and any other type) need a room name. False, logged, when no user is signed in or the
    // arguments are not a table's; nothing starts then.
    bool Start(int style, int entryFee, const std::string& gameType, const std::string& roomName = {});
    // Stops listening and any reconnection. The room and the connection are left as they are.
    void Stop();
    // The screen's back button: leaves the room as an inactive member, leaves the lobby and
    // disconnects; a friend room's stored names are forgotten. Then Stop.
    void Leave();

    bool Active() const { return active_; }
    // The reconnection routine runs or its rejoin is on its way.
    bool Reconnecting() const;
    // In a room that holds the finder's playerCount members (an inactive one still holds its place).
    bool Matched() const;
    int Style() const { return style_; }
    const std::string& GameType() const { return gameType_; }
    const std::string& LobbyName() const { return lobbyName_; }
    const std::string& RoomName() const { return roomName_; }

    // Hooks for the screen; any may be empty.
    std::function<void(const std::vector<RoomMember>& members)> onRoomChanged;  // joined, entered, left
    std::function<void(const std::string& roomName)> onRoomJoined;              // the name was stored
    std::function<void()> onClosed;  // the service says this user cannot have the room (search stopped)
    std::function<void(const std::string& message)> onAlert;  // a friend room that cannot be joined

    // "OL{style}-{fee}" for "ONLINE", the friend lobby for any other game type.
    static std::string LobbyFor(int style, int entryFee, const std::string& gameType);
    // Whether a TCP connection to the host and port of a ws:// or wss:// address opens within
    // `timeout` (blocking; the address is resolved first). False for any other address.
    static bool CanReachService(const std::string& url, std::chrono::milliseconds timeout);

    // IMatchFinderCallbacks: the reactions of the state machine.
    void OnConnected() override;
    void OnConnectedToMaster() override;
    void OnConnectionFail(std::int32_t cause) override;
    void OnFailedToConnect(std::int32_t cause) override;
    void OnDisconnected(std::int32_t cause) override;
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(std::int32_t code, const std::string& message) override;
    void OnCreatedRoom() override;
    void OnJoinRoomFailed(std::int32_t code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnPlayerEnteredRoom(const RoomMember& member) override;
    void OnPlayerLeftRoom(const RoomMember& member) override;

private:
    bool Online() const;
    Carrom::PreferenceManager* Prefs() const;
    // Forgets the stored room name of the game type (and a friend room's typed code).
    void ForgetStoredRoom();
    bool HasStoredRoom() const;
    void ReportMembers();
    void StartReconnecting();
    void HandleDrop(std::int32_t cause);
    engine::Routine ReconnectRoutine(bool waitFirst);

    engine::Application& app_;
    OnlineMatchFinder& finder_;
    Probe probe_;
    bool active_ = false;
    int style_ = 0;
    std::string gameType_;
    std::string lobbyName_;
    std::string roomName_;
    engine::RoutineHandle reconnect_;
    // The routine asked for a connection: one that fails is one more drop inside the same window.
    bool reconnectAttempt_ = false;
    // ReconnectAndRejoin was asked: the client rejoins on its own once connected, so the usual
    // lobby join must not follow the Connected it brings.
    bool rejoinPending_ = false;
    // Real time when the drop that opened the reconnection window came; -1: no window open.
    double reconnectStartedAt_ = -1;
};

}  // namespace CarromOnline
