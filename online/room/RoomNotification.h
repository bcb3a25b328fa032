#pragma once
// What the room service tells the game, as the game's RoomClient delivers it on the frame loop.
#include "services/roomserver/protocol/RoomProtocol.h"
#include "services/roomserver/protocol/RoomValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CarromOnline {

using RoomTable = Carrom::RoomProtocol::Table;
using RoomVec3 = Carrom::RoomProtocol::Vec3;
using Carrom::RoomProtocol::MatchmakingMode;
namespace FailureCode = Carrom::RoomProtocol::FailureCode;
namespace DisconnectCause = Carrom::RoomProtocol::DisconnectCause;

// How a room is made (create, join-or-create).
struct RoomCreateOptions {
    std::int32_t maxMembers = 2;
    bool open = true;
    bool visible = true;
    bool publishUserIds = true;
    std::int32_t memberTtlMs = 60000;
    std::int32_t emptyRoomTtlMs = 60000;
};

struct RoomMember {
    std::int32_t number = 0;  // member number in the room, from 1; kept across a rejoin
    std::int32_t userId = 0;  // 0 when the room does not publish user ids
    std::string nickname;
    bool active = true;  // false while it holds its place after a drop
    RoomTable properties;
};

// The room as this client last heard of it.
struct RoomSnapshot {
    std::string name;
    std::string lobby;
    std::int32_t localNumber = 0;
    std::int32_t master = 0;
    RoomCreateOptions options;
    std::vector<RoomMember> members;  // by number
    RoomTable properties;

    const RoomMember* Member(std::int32_t number) const;
    RoomMember* Member(std::int32_t number);
};

struct RoomNotification {
    enum class Kind {
        Connected,                // connected and signed in: ready for lobby and room operations
        ConnectFailed,            // cause: the connection or its sign-in failed
        Disconnected,             // cause: a connection that was up ended
        JoinedLobby,              // name
        LeftLobby,                //
        CreatedRoom,              // followed by JoinedRoom
        JoinedRoom,               // the room is in RoomClient::Room(); rejoined when it was a rejoin
        CreateRoomFailed,         // code, message
        JoinRoomFailed,           // code, message (join by name, join-or-create, rejoin)
        JoinRandomFailed,         // code, message
        LeftRoom,                 //
        MemberEntered,            // member (rejoined: it came back to its place)
        MemberLeft,               // member (its last known state), inactive: it still holds its place
        RoomPropertiesChanged,    // sender, senderUserId, properties: exactly the keys written
        MemberPropertiesChanged,  // member (whose), sender, senderUserId, properties
        MasterSwitched,           // master
        Event,                    // sender, senderUserId, eventCode, properties (the payload)
        RoomStateChanged,         // the room's open, visible and time-to-live values changed
        OperationFailed,          // code, message: a room operation was refused
        Notice,                   // code, message: e.g. the rate cap dropped messages
    };

    Kind kind = Kind::Connected;
    std::int32_t code = 0;
    std::int32_t cause = 0;
    std::string message;
    std::string name;
    RoomMember member;
    bool inactive = false;
    bool rejoined = false;
    std::int32_t master = 0;
    std::int32_t sender = 0;
    std::int32_t senderUserId = 0;
    std::uint8_t eventCode = 0;
    RoomTable properties;
    // JoinedRoom: the room as joined (RoomClient::Room() holds it afterwards); RoomStateChanged: its
    // new options.
    RoomSnapshot room;
};

const char* KindName(RoomNotification::Kind kind);

}  // namespace CarromOnline
