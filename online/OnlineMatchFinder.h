#pragma once
// The one long-lived object that talks to the room service for the game: connects the device, joins
// a lobby, joins, rejoins or creates a room, and passes every notification of the service on to the
// objects registered as listeners (the matching screen while it is shown, the match manager while
// its scene runs). It survives scene changes, so the connection and the room outlive the switch from
// matching to the match. It holds no match logic.
//
// Owned by the Application (one per game; Install registers it). Main thread only: notifications
// arrive on the frame loop from the RoomClient, and listeners may register or unregister while one
// is being forwarded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/room/RoomClient.h"
#include "online/room/RoomNotification.h"

namespace engine {
class Application;
}
namespace Carrom {
class PreferenceManager;
}

namespace CarromOnline {

// The listener interface; every operation mirrors a notification of the service. Empty by default.
class IMatchFinderCallbacks {
public:
    virtual ~IMatchFinderCallbacks() = default;
    // A received event: note.eventCode, note.properties (the payload), note.sender, note.senderUserId.
    virtual void OnEvent(const RoomNotification& /*note*/) {}
    virtual void OnConnected() {}
    // Connected to the service and ready for lobby and room operations.
    virtual void OnConnectedToMaster() {}
    virtual void OnConnectionFail(std::int32_t /*cause*/) {}
    virtual void OnFailedToConnect(std::int32_t /*cause*/) {}
    virtual void OnDisconnected(std::int32_t /*cause*/) {}
    virtual void OnRegionListReceived() {}
    virtual void OnPlayerEnteredRoom(const RoomMember& /*member*/) {}
    // `member.active` is false when it still holds its place (it may rejoin).
    virtual void OnPlayerLeftRoom(const RoomMember& /*member*/) {}
    // Exactly the keys of one write; note.sender / note.senderUserId name the writer.
    virtual void OnRoomPropertiesUpdate(const RoomNotification& /*note*/) {}
    virtual void OnPlayerPropertiesUpdate(const RoomMember& /*member*/, const RoomTable& /*changed*/) {}
    virtual void OnMasterClientSwitched(std::int32_t /*newMaster*/) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate() {}
    virtual void OnLobbyStatisticsUpdate() {}
    virtual void OnFriendListUpdate() {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRandomFailed(std::int32_t /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
};

class OnlineMatchFinder {
public:
    static constexpr std::int32_t PLAYER_TTL = 60000;
    static constexpr std::int32_t EMPTY_ROOM_TTL = 60000;
    static constexpr std::int32_t PLAYER_TTL_Exit = 3000;
    static constexpr std::int32_t EMPTY_ROOM_TTL_Exit = 3000;

    std::string gameVersion = "1";
    std::string lobbyName;
    std::string roomName;
    std::int32_t playerCount = 2;

    // Creates the game's finder over `client` and registers it as the Application's (a second call
    // returns the first one).
    static OnlineMatchFinder& Install(engine::Application& app, RoomClient& client);
    // The Application's finder, or null.
    static OnlineMatchFinder* Instance(engine::Application& app);

    OnlineMatchFinder(engine::Application& app, RoomClient& client);
    ~OnlineMatchFinder();
    OnlineMatchFinder(const OnlineMatchFinder&) = delete;
    OnlineMatchFinder& operator=(const OnlineMatchFinder&) = delete;

    void AddCallback(IMatchFinderCallbacks* callback);
    void RemoveCallback(IMatchFinderCallbacks* callback);
    void RemoveAllCallback();

    // Every search starts here: stores the three values and calls MakeConnection.
    void Connect(std::int32_t count, const std::string& lobby, const std::string& room);
    // Connected and ready: ConnectFromRoom. Otherwise signs in as the stored user (PreferenceManager
    // UserId, AccessToken) with the nickname; refused with a log line when no user is stored. While
    // a connection is being made it waits for it; in a room it leaves the room alone.
    void MakeConnection();
    // Connected and ready only: JoinRoom when in the lobby named lobbyName, else JoinLobby.
    void ConnectFromRoom();
    void JoinLobby();
    // "ONLINE": rejoins the stored OnlineRoomName when it equals roomName, else a random join (fill
    // mode) in the lobby. Other game types: rejoins the stored PrivateRoomName when it equals
    // roomName, else joins roomName, creating it with GetRoomOptions if it does not exist.
    void JoinRoom();
    void CreateRoom();
    // Open; visible unless the game type is "FRIEND"; user ids published; PLAYER_TTL, EMPTY_ROOM_TTL.
    RoomCreateOptions GetRoomOptions() const;
    // In a room only (the rest likewise): closes and hides it; flushed.
    void LockRoom();
    void LeaveRoom(bool becomeInActive);
    void LeaveLobby();
    void LeaveRoomAndLobby(bool disconnectPermanently);
    // Connects again with the last sign-in and rejoins the last room as the same member.
    void ReconnectAndRejoin();

    RoomClient& Client() const { return client_; }
    // "UserName,imageId" as last given to the service (refreshed before every connection outcome).
    const std::string& Nickname() const { return nickname_; }

private:
    void Forward(const RoomNotification& note);
    // Calls `call` on each listener, last registered first; one removed meanwhile is skipped and
    // one added meanwhile waits for the next notification.
    template <class Call>
    void EachListener(const Call& call);
    void RefreshNickname();
    Carrom::PreferenceManager* Prefs() const;

    engine::Application& app_;
    RoomClient& client_;
    std::vector<IMatchFinderCallbacks*> callbacks_;
    std::string nickname_;
    // The client's listener holds this weakly: the Application may destroy the finder before the
    // client, and a notification must then find nobody rather than a freed finder.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace CarromOnline
