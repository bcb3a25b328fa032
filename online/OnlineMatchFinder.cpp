/*
 * Steers the search for a room on the room client and relays the client's notifications to
 * registered listeners. Connect stores the search values, and MakeConnection then signs in or,
 * when the client is ready, goes through ConnectFromRoom to JoinLobby or JoinRoom. Requests return
 * without an outcome; it arrives later in Forward, which hands it to the listeners. Forward starts
 * no next step of the search itself, so a listener has to call ConnectFromRoom or JoinRoom once
 * the connection or lobby is there. The steps share lobbyName, roomName and playerCount, and the
 * stored game type decides between a random room and a named one.
 */
#include "online/OnlineMatchFinder.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "server/PreferenceManager.h"

namespace CarromOnline {

namespace {

using Kind = RoomNotification::Kind;

constexpr const char* kOnline = "ONLINE";
constexpr const char* kFriend = "FRIEND";

}  // namespace

// The lookup comes before construction because the constructor already sets itself as the client's
// listener. A repeated call therefore builds nothing and leaves the existing hookup as it was.
OnlineMatchFinder& OnlineMatchFinder::Install(engine::Application& app, RoomClient& client) {
    if (OnlineMatchFinder* existing = Instance(app)) {
        // A later scene brings its own copy; the first one keeps the connection and the room.
        if (&existing->Client() != &client)
            engine::LogWarning("match finder: already installed over another room client; keeping the first");
        return *existing;
    }
    return app.services().Register<OnlineMatchFinder>(std::make_shared<OnlineMatchFinder>(app, client));
}

OnlineMatchFinder* OnlineMatchFinder::Instance(engine::Application& app) {
    return app.Find<OnlineMatchFinder>();
}

OnlineMatchFinder::OnlineMatchFinder(engine::Application& app, RoomClient& client)
    : app_(app), client_(client) {
    // The lambda captures a raw this, so the token has to be checked before this is used. alive_
    // dies with the finder, after which lock() yields null and the notification is dropped.
    client_.SetListener([this, alive = std::weak_ptr<int>(alive_)](const RoomNotification& note) {
        if (alive.lock()) Forward(note);
    });
}

// The client is left alone: it may already be gone (the Application frees its services in no
// fixed order), and the weak token makes its listener a no-op from here on.
OnlineMatchFinder::~OnlineMatchFinder() = default;

// Registration order matters, since EachListener runs backwards through the list. Adding a
// listener twice keeps its first position and still gives it one call per notification. The
// pointer is not owned, so a listener must unregister before it is destroyed.
void OnlineMatchFinder::AddCallback(IMatchFinderCallbacks* callback) {
    assert(callback && "a match finder listener must not be null");
    if (!callback || std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end()) return;
    callbacks_.push_back(callback);
}

void OnlineMatchFinder::RemoveCallback(IMatchFinderCallbacks* callback) {
    std::erase(callbacks_, callback);
}

void OnlineMatchFinder::RemoveAllCallback() {
    callbacks_.clear();
}

// Looked up on each use and may be null, so callers check it.
Carrom::PreferenceManager* OnlineMatchFinder::Prefs() const {
    return app_.Find<Carrom::PreferenceManager>();
}

// Joins name and image id with a comma: name "Player" with image 3 gives "Player,3". Without
// preferences the previous nickname stays.
void OnlineMatchFinder::RefreshNickname() {
    if (Carrom::PreferenceManager* prefs = Prefs())
        nickname_ = prefs->UserName() + "," + std::to_string(prefs->UserImageId());
}

// The values are stored before connecting because the later steps read them from the members,
// possibly many frames on. They are overwritten even when MakeConnection then returns early.
void OnlineMatchFinder::Connect(std::int32_t count, const std::string& lobby, const std::string& room) {
    playerCount = count;
    lobbyName = lobby;
    roomName = room;
    MakeConnection();
}

void OnlineMatchFinder::MakeConnection() {
    if (client_.IsConnectedAndReady()) {
        ConnectFromRoom();
        return;
    }
    switch (client_.GetState()) {
        case RoomClient::State::Connecting:
            // Connected (or a failure) follows and the listeners carry the search on from there.
            return;
        case RoomClient::State::InRoom:
            // The room outlives scene changes on purpose; a search leaves it first when it wants another.
            engine::LogInfo("match finder: already in room " + client_.Room().name +
                            "; not connecting again");
            return;
        // Any other state falls through to a fresh sign-in below.
        default:
            break;
    }
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) {
        engine::LogWarning("match finder: no preferences in this game; cannot sign in to the room service");
        return;
    }
    const int userId = prefs->UserId();
    // Only a positive id counts as a signed-in user; 0 or less ends the attempt before the client
    // is asked, so listeners hear nothing.
    if (userId <= 0) {
        engine::LogWarning("match finder: no user is signed in; not connecting to the room service");
        return;
    }
    // Must precede Connect, which is passed nickname_.
    RefreshNickname();
    client_.Connect(userId, prefs->AccessToken(), nickname_);
}

void OnlineMatchFinder::ConnectFromRoom() {
    if (!client_.IsConnectedAndReady()) return;
    // The lobby follows lobbyName: a search for another table joins that table's lobby first.
    if (client_.InLobby() && client_.Lobby() == lobbyName)
        JoinRoom();
    else
        JoinLobby();
}

void OnlineMatchFinder::JoinLobby() {
    if (lobbyName.empty()) {
        engine::LogWarning("match finder: no lobby named for the search");
        return;
    }
    client_.JoinLobby(lobbyName);
}

// Expects the lobby step to be done, as ConnectFromRoom arranges; it does not check the client's
// state itself.
void OnlineMatchFinder::JoinRoom() {
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) {
        engine::LogWarning("match finder: no preferences in this game; cannot tell which room to join");
        return;
    }
    const bool online = prefs->GameType() == kOnline;
    const std::optional<std::string> stored = online ? prefs->OnlineRoomName() : prefs->PrivateRoomName();
    // The empty check keeps a stored empty name from matching an unset roomName and causing a
    // rejoin without a name.
    if (stored && !roomName.empty() && *stored == roomName) {
        client_.Rejoin(roomName);
        return;
    }
    if (online) {
        // roomName plays no part here: with "A" stored and "B" requested, an online search still
        // takes a random room of the lobby.
        client_.JoinRandom(lobbyName, playerCount, MatchmakingMode::FillRoom);
        return;
    }
    if (roomName.empty()) {
        engine::LogWarning("match finder: a friend room needs a name");
        return;
    }
    client_.JoinOrCreate(roomName, lobbyName, GetRoomOptions());
}

void OnlineMatchFinder::CreateRoom() {
    if (roomName.empty()) {
        engine::LogWarning("match finder: no room name to create");
        return;
    }
    client_.CreateRoom(roomName, lobbyName, GetRoomOptions());
}

RoomCreateOptions OnlineMatchFinder::GetRoomOptions() const {
    RoomCreateOptions options;
    options.maxMembers = playerCount;
    options.open = true;
    const Carrom::PreferenceManager* prefs = Prefs();
    // Without preferences the game type is unknown and the room is visible.
    options.visible = !(prefs && prefs->GameType() == kFriend);
    options.publishUserIds = true;
    // In milliseconds: 60000 holds a dropped member's place for one minute.
    options.memberTtlMs = PLAYER_TTL;
    options.emptyRoomTtlMs = EMPTY_ROOM_TTL;
    return options;
}

void OnlineMatchFinder::LockRoom() {
    if (client_.InRoom()) client_.LockRoom();
}

void OnlineMatchFinder::LeaveRoom(bool becomeInActive) {
    if (client_.InRoom()) client_.LeaveRoom(becomeInActive);
}

void OnlineMatchFinder::LeaveLobby() {
    if (client_.InLobby()) client_.LeaveLobby();
}

void OnlineMatchFinder::LeaveRoomAndLobby(bool disconnectPermanently) {
    // The flag is inverted on the way: a permanent disconnect passes false, so the member does not
    // stay behind as inactive. The lobby is checked only after the room call.
    LeaveRoom(!disconnectPermanently);
    LeaveLobby();
}

void OnlineMatchFinder::ReconnectAndRejoin() {
    if (!client_.ReconnectAndRejoin())
        engine::LogWarning("match finder: no room of this run to rejoin after the drop");
}

template <class Call>
void OnlineMatchFinder::EachListener(const Call& call) {
    // Iterating a copy keeps the loop valid when a listener changes callbacks_. Each pointer is
    // looked up in the live list before it is dereferenced, so one that unregistered and was
    // destroyed is not touched. With A, B, C registered, C runs first; if it removes A, B is still
    // called and A is skipped.
    const std::vector<IMatchFinderCallbacks*> listeners = callbacks_;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        if (std::find(callbacks_.begin(), callbacks_.end(), *it) != callbacks_.end()) call(**it);
}

void OnlineMatchFinder::Forward(const RoomNotification& note) {
    using L = IMatchFinderCallbacks;
    switch (note.kind) {
        case Kind::Connected:
            RefreshNickname();
            // Two separate passes: every listener called gets OnConnected before the first
            // OnConnectedToMaster. The second pass copies the list anew, so a listener added
            // during the first already receives OnConnectedToMaster.
            EachListener([](L& l) { l.OnConnected(); });
            EachListener([](L& l) { l.OnConnectedToMaster(); });
            return;
        case Kind::ConnectFailed:
            RefreshNickname();
            EachListener([&](L& l) { l.OnFailedToConnect(note.cause); });
            return;
        case Kind::Disconnected:
            EachListener([&](L& l) { l.OnDisconnected(note.cause); });
            return;
        case Kind::JoinedLobby:
            EachListener([](L& l) { l.OnJoinedLobby(); });
            return;
        case Kind::LeftLobby:
            EachListener([](L& l) { l.OnLeftLobby(); });
            return;
        case Kind::CreatedRoom:
            EachListener([](L& l) { l.OnCreatedRoom(); });
            return;
        case Kind::JoinedRoom:
            EachListener([](L& l) { l.OnJoinedRoom(); });
            return;
        case Kind::CreateRoomFailed:
            EachListener([&](L& l) { l.OnCreateRoomFailed(note.code, note.message); });
            return;
        case Kind::JoinRoomFailed:
            EachListener([&](L& l) { l.OnJoinRoomFailed(note.code, note.message); });
            return;
        case Kind::JoinRandomFailed:
            EachListener([&](L& l) { l.OnJoinRandomFailed(note.code, note.message); });
            return;
        case Kind::LeftRoom:
            EachListener([](L& l) { l.OnLeftRoom(); });
            return;
        case Kind::MemberEntered:
            EachListener([&](L& l) { l.OnPlayerEnteredRoom(note.member); });
            return;
        case Kind::MemberLeft: {
            // As the listener interface has it: `active` false while the member holds its place.
            RoomMember member = note.member;
            // The note is const, so the flag is set on a copy; inactive true becomes active false.
            member.active = !note.inactive;
            EachListener([&](L& l) { l.OnPlayerLeftRoom(member); });
            return;
        }
        case Kind::RoomPropertiesChanged:
            EachListener([&](L& l) { l.OnRoomPropertiesUpdate(note); });
            return;
        case Kind::MemberPropertiesChanged:
            EachListener([&](L& l) { l.OnPlayerPropertiesUpdate(note.member, note.properties); });
            return;
        case Kind::MasterSwitched:
            EachListener([&](L& l) { l.OnMasterClientSwitched(note.master); });
            return;
        case Kind::Event:
            EachListener([&](L& l) { l.OnEvent(note); });
            return;
        case Kind::OperationFailed:
            // Only logged: no listener learns of it, so a caller waiting for an outcome gets none
            // from this notification.
            engine::LogWarning("match finder: the room service refused an operation (" +
                               std::to_string(note.code) + "): " + note.message);
            return;
        case Kind::Notice:
            engine::LogInfo("match finder: room service notice (" + std::to_string(note.code) +
                            "): " + note.message);
            return;
        case Kind::RoomStateChanged:
            return;  // the room's open, visible and time-to-live values; nobody listens for them
    }
}

}  // namespace CarromOnline
