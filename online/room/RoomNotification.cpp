/*
 * Backs the room snapshot's member lookup and gives each notification kind a printable name. Both
 * lookups scan the snapshot's own list and hand back a pointer into it, so adding or removing
 * members can leave that pointer dangling.
 */
#include "online/room/RoomNotification.h"

namespace CarromOnline {

// The member number is matched against each entry and is not an index: number 1 normally sits at
// index 0. An unknown number gives nullptr, so callers must test the result.
const RoomMember* RoomSnapshot::Member(std::int32_t number) const {
    for (const RoomMember& m : members)
        if (m.number == number) return &m;
    return nullptr;
}

// Same scan for a mutable snapshot; writes through the result change the stored member.
RoomMember* RoomSnapshot::Member(std::int32_t number) {
    for (RoomMember& m : members)
        if (m.number == number) return &m;
    return nullptr;
}

const char* KindName(RoomNotification::Kind kind) {
    using K = RoomNotification::Kind;
    // With no default case, compilers can warn when a new Kind lacks a name here.
    switch (kind) {
        case K::Connected:
            return "Connected";
        case K::ConnectFailed:
            return "ConnectFailed";
        case K::Disconnected:
            return "Disconnected";
        case K::JoinedLobby:
            return "JoinedLobby";
        case K::LeftLobby:
            return "LeftLobby";
        case K::CreatedRoom:
            return "CreatedRoom";
        case K::JoinedRoom:
            return "JoinedRoom";
        case K::CreateRoomFailed:
            return "CreateRoomFailed";
        case K::JoinRoomFailed:
            return "JoinRoomFailed";
        case K::JoinRandomFailed:
            return "JoinRandomFailed";
        case K::LeftRoom:
            return "LeftRoom";
        case K::MemberEntered:
            return "MemberEntered";
        case K::MemberLeft:
            return "MemberLeft";
        case K::RoomPropertiesChanged:
            return "RoomPropertiesChanged";
        case K::MemberPropertiesChanged:
            return "MemberPropertiesChanged";
        case K::MasterSwitched:
            return "MasterSwitched";
        case K::Event:
            return "Event";
        case K::RoomStateChanged:
            return "RoomStateChanged";
        case K::OperationFailed:
            return "OperationFailed";
        case K::Notice:
            return "Notice";
    }
    return "?";
}

}  // namespace CarromOnline
