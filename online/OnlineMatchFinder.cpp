#include "online/OnlineMatchFinder.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "server/PreferenceManager.h"

namespace CarromOnline {

using Kind = RoomNotification::Kind;
using Carrom::PreferenceManager;

OnlineMatchFinder& OnlineMatchFinder::Install(engine::Application& app, RoomClient& client) {
    if (OnlineMatchFinder* existing = Instance(app)) return *existing;
    return app.services().Register<OnlineMatchFinder>(std::make_shared<OnlineMatchFinder>(app, client));
}

OnlineMatchFinder* OnlineMatchFinder::Instance(engine::Application& app) {
    return app.Find<OnlineMatchFinder>();
}

OnlineMatchFinder::OnlineMatchFinder(engine::Application& app, RoomClient& client)
    : app_(app), client_(client) {
    client_.SetListener([this](const RoomNotification& note) { Forward(note); });
}

OnlineMatchFinder::~OnlineMatchFinder() {
    client_.SetListener({});
}

void OnlineMatchFinder::AddCallback(IMatchFinderCallbacks* callback) {
    if (callback && std::find(callbacks_.begin(), callbacks_.end(), callback) == callbacks_.end())
        callbacks_.push_back(callback);
}

void OnlineMatchFinder::RemoveCallback(IMatchFinderCallbacks* callback) {
    callbacks_.erase(std::remove(callbacks_.begin(), callbacks_.end(), callback), callbacks_.end());
}

void OnlineMatchFinder::RemoveAllCallback() {
    callbacks_.clear();
}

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
    PreferenceManager* prefs = app_.Find<PreferenceManager>();
    if (!prefs || prefs->UserId() == 0) {
        engine::LogWarning("room service: no signed-in user to connect as");
        return;
    }
    client_.Connect(prefs->UserId(), prefs->AccessToken(),
                    prefs->UserName() + "," + std::to_string(prefs->UserImageId()));
}

void OnlineMatchFinder::ConnectFromRoom() {
    if (!client_.IsConnectedAndReady()) return;
    if (client_.InLobby() && client_.Lobby() == lobbyName)
        JoinRoom();
    else
        JoinLobby();
}

void OnlineMatchFinder::JoinLobby() {
    client_.JoinLobby(lobbyName);
}

void OnlineMatchFinder::JoinRoom() {
    PreferenceManager* prefs = app_.Find<PreferenceManager>();
    const std::string type = prefs ? prefs->GameType() : "ONLINE";
    if (type == "ONLINE") {
        const auto stored = prefs ? prefs->OnlineRoomName() : std::nullopt;
        if (stored && *stored == roomName)
            client_.Rejoin(roomName);
        else
            client_.JoinRandom(lobbyName, playerCount, MatchmakingMode::FillRoom);
        return;
    }
    const auto stored = prefs ? prefs->PrivateRoomName() : std::nullopt;
    if (stored && *stored == roomName)
        client_.Rejoin(roomName);
    else
        client_.JoinOrCreate(roomName, lobbyName, GetRoomOptions());
}

void OnlineMatchFinder::CreateRoom() {
    client_.CreateRoom(roomName, lobbyName, GetRoomOptions());
}

RoomCreateOptions OnlineMatchFinder::GetRoomOptions() const {
    RoomCreateOptions o;
    PreferenceManager* prefs = app_.Find<PreferenceManager>();
    o.maxMembers = playerCount;
    o.open = true;
    o.visible = !(prefs && prefs->GameType() == "FRIEND");
    o.publishUserIds = true;
    o.memberTtlMs = PLAYER_TTL;
    o.emptyRoomTtlMs = EMPTY_ROOM_TTL;
    return o;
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
    LeaveRoom(!disconnectPermanently);
    LeaveLobby();
}

void OnlineMatchFinder::ReconnectAndRejoin() {
    client_.ReconnectAndRejoin();
}

void OnlineMatchFinder::Forward(const RoomNotification& note) {
    // From the last registered to the first; a listener may add or remove listeners meanwhile.
    const std::vector<IMatchFinderCallbacks*> walk(callbacks_.rbegin(), callbacks_.rend());
    for (IMatchFinderCallbacks* c : walk) {
        if (std::find(callbacks_.begin(), callbacks_.end(), c) == callbacks_.end()) continue;
        switch (note.kind) {
            case Kind::Connected:
                c->OnConnected();
                c->OnConnectedToMaster();
                break;
            case Kind::ConnectFailed:
                c->OnFailedToConnect(note.cause);
                break;
            case Kind::Disconnected:
                c->OnDisconnected(note.cause);
                break;
            case Kind::JoinedLobby:
                c->OnJoinedLobby();
                break;
            case Kind::LeftLobby:
                c->OnLeftLobby();
                break;
            case Kind::CreatedRoom:
                c->OnCreatedRoom();
                break;
            case Kind::JoinedRoom:
                c->OnJoinedRoom();
                break;
            case Kind::CreateRoomFailed:
                c->OnCreateRoomFailed(note.code, note.message);
                break;
            case Kind::JoinRoomFailed:
                c->OnJoinRoomFailed(note.code, note.message);
                break;
            case Kind::JoinRandomFailed:
                c->OnJoinRandomFailed(note.code, note.message);
                break;
            case Kind::LeftRoom:
                c->OnLeftRoom();
                break;
            case Kind::MemberEntered:
                c->OnPlayerEnteredRoom(note.member);
                break;
            case Kind::MemberLeft: {
                RoomMember member = note.member;
                member.active = !note.inactive;
                c->OnPlayerLeftRoom(member);
                break;
            }
            case Kind::RoomPropertiesChanged:
                c->OnRoomPropertiesUpdate(note);
                break;
            case Kind::MemberPropertiesChanged:
                c->OnPlayerPropertiesUpdate(note.member, note.properties);
                break;
            case Kind::MasterSwitched:
                c->OnMasterClientSwitched(note.master);
                break;
            case Kind::Event:
                c->OnEvent(note);
                break;
            default:
                break;
        }
    }
}

}  // namespace CarromOnline
