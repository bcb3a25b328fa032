#pragma once
// The room service's wire format and vocabulary, shared by the service and the game's client.
//
// Transport: WebSocket binary messages. One WebSocket message carries one or more protocol messages
// back to back (a sender batches what it has queued). Each protocol message is
//
//   u8 version (kVersion) | u8 operation | u32 body length | body
//
// and the body is a table: u16 entry count, then per entry
//
//   u8 key length (1..kMaxKeyBytes) | key (UTF-8) | u8 type | value
//
// with values by type: Bool u8 (0 or 1), Int i32, Float the 32 bits of an IEEE float, String u16
// length + UTF-8, Vec3 three floats, Table u32 length + a table. Everything is little-endian. A
// receiver refuses a message that breaks any rule (lengths that run past the end, a bool other than
// 0 or 1, invalid UTF-8, a repeated key, too deep or too many entries) without reading past it; the
// length in the header lets it skip an operation it does not know and go on with the next one.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Carrom::RoomProtocol {

inline constexpr std::uint8_t kVersion = 1;

// Limits every decoder enforces.
inline constexpr std::size_t kMaxKeyBytes = 64;
inline constexpr std::size_t kMaxStringBytes = 16 * 1024;  // a board snapshot is about 3 KiB
inline constexpr std::size_t kMaxTableEntries = 128;
inline constexpr int kMaxDepth = 4;  // message body, member list, member, its properties
// The longest WebSocket message a client may send; the service closes a connection that sends more.
inline constexpr std::size_t kMaxClientFrameBytes = 64 * 1024;
// The longest WebSocket message the service sends (a joined room's state plus queued notifications).
inline constexpr std::size_t kMaxServerFrameBytes = 1024 * 1024;

// Keys and texts must be UTF-8. Checked on every key of every message, written and read, so plain
// ASCII (the usual case) takes a fast path.
bool IsUtf8(std::string_view text);

enum class ValueType : std::uint8_t { Bool = 1, Int = 2, Float = 3, String = 4, Vec3 = 5, Table = 6 };

// Operations. Requests (client to service) carry "rid", a number the answer repeats.
enum class Op : std::uint8_t {
    // Client to service.
    Connect = 1,               // uid (decimal text), token, ver, nick
    JoinLobby = 2,             // lobby
    LeaveLobby = 3,            //
    JoinRandom = 4,            // lobby, max (0: any), fill (MatchmakingMode)
    CreateRoom = 5,            // name, lobby, options (see RoomOptions keys)
    JoinRoom = 6,              // name
    JoinOrCreate = 7,          // name, lobby, options
    Rejoin = 8,                // name
    LeaveRoom = 9,             // inact (true: may rejoin within the member time-to-live)
    SetRoomProperties = 10,    // props
    SetMemberProperties = 11,  // num (must be the sender's own), props
    RaiseEvent = 12,           // code (1..255), data (table)
    SetMaster = 13,            // num
    SetRoomState = 14,         // any of open, vis, pttl, ettl
    Ping = 15,                 // ctime (the client's clock, returned unchanged)

    // Service to client.
    Connected = 64,         // uid, time
    Failed = 65,            // rid, op, code (FailureCode), msg
    JoinedLobby = 66,       // lobby
    LeftLobby = 67,         //
    JoinedRoom = 68,        // rid, name, lobby, num (own), master, created, members, props, options
    LeftRoom = 69,          // rid
    MemberJoined = 70,      // member (num, uid, nick, active, props), rejoined
    MemberLeft = 71,        // num, inact (true: still holds its place)
    RoomProperties = 72,    // sender, user, props (exactly the keys written)
    MemberProperties = 73,  // sender, user, num (whose), props
    Event = 74,             // sender, user, code, data
    MasterSwitched = 75,    // num (0: no active member)
    Pong = 76,              // ctime, time
    Disconnect = 77,        // cause (DisconnectCause), msg; the service closes right after
    Notice = 78,            // code, msg: something the service dropped (flood) or refused without a request
    RoomStateChanged = 79,  // open, vis, pttl, ettl
};

// How a random join picks among the open rooms that have space.
enum class MatchmakingMode : std::int32_t {
    FillRoom = 0,        // the fullest room first, the oldest of equals
    SerialMatching = 1,  // the oldest room first
    RandomMatching = 2,  // any of them
};

// Codes of Failed answers. The join codes are the ones the game reacts to.
namespace FailureCode {
inline constexpr std::int32_t BadRequest = 1;  // a malformed or invalid request
inline constexpr std::int32_t UnknownOperation = 2;
inline constexpr std::int32_t NotConnected = 3;  // no successful Connect yet
inline constexpr std::int32_t NotInRoom = 4;
inline constexpr std::int32_t NotAllowed = 5;   // e.g. SetMaster by a member that is not the master
inline constexpr std::int32_t RateLimited = 6;  // Notice: messages dropped by the rate cap
inline constexpr std::int32_t AlreadyInRoom = 7;
inline constexpr std::int32_t InactiveMemberStillThere = 32749;
inline constexpr std::int32_t NoSuchMemberToRejoin = 32748;
inline constexpr std::int32_t RoomClosed = 32764;
inline constexpr std::int32_t RoomFull = 32765;
inline constexpr std::int32_t RoomNameTaken = 32766;
inline constexpr std::int32_t RoomDoesNotExist = 32758;
inline constexpr std::int32_t NoRandomRoom = 32760;
}  // namespace FailureCode

// Why a connection ended. 0 to 4 are the causes a client may retry after; the rest it may not.
namespace DisconnectCause {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t ExceptionOnConnect = 1;  // the connection could not be made
inline constexpr std::int32_t Exception = 2;           // the connection broke
inline constexpr std::int32_t ServerTimeout = 3;       // the service heard nothing from the client
inline constexpr std::int32_t ClientTimeout = 4;       // the client heard nothing from the service
inline constexpr std::int32_t InvalidAuthentication = 5;
inline constexpr std::int32_t AuthenticationUnavailable = 6;  // the game server did not answer
inline constexpr std::int32_t VersionMismatch = 7;
inline constexpr std::int32_t Replaced = 8;            // the same user connected again
inline constexpr std::int32_t TooManyConnections = 9;  // from one address
inline constexpr std::int32_t ProtocolViolation = 10;  // an oversized frame, a slow reader
inline constexpr std::int32_t DisconnectByClient = 11;
inline constexpr std::int32_t ServerShutdown = 12;
}  // namespace DisconnectCause

// Keys of request and notification bodies.
namespace Key {
inline constexpr const char* RequestId = "rid";
inline constexpr const char* UserId = "uid";
inline constexpr const char* Token = "token";
inline constexpr const char* Version = "ver";
inline constexpr const char* Nickname = "nick";
inline constexpr const char* Lobby = "lobby";
inline constexpr const char* Name = "name";
inline constexpr const char* MaxMembers = "max";
inline constexpr const char* Fill = "fill";
inline constexpr const char* Open = "open";
inline constexpr const char* Visible = "vis";
inline constexpr const char* MemberTtl = "pttl";
inline constexpr const char* EmptyRoomTtl = "ettl";
inline constexpr const char* PublishUserIds = "pub";
inline constexpr const char* Options = "options";
inline constexpr const char* Inactive = "inact";
inline constexpr const char* Properties = "props";
inline constexpr const char* Number = "num";
inline constexpr const char* Code = "code";
inline constexpr const char* Data = "data";
inline constexpr const char* Message = "msg";
inline constexpr const char* Cause = "cause";
inline constexpr const char* Time = "time";
inline constexpr const char* ClientTime = "ctime";
inline constexpr const char* Master = "master";
inline constexpr const char* Members = "members";
inline constexpr const char* Member = "member";
inline constexpr const char* Created = "created";
inline constexpr const char* Active = "active";
inline constexpr const char* Sender = "sender";
inline constexpr const char* SenderUser = "user";
inline constexpr const char* Operation = "op";
inline constexpr const char* Rejoined = "rejoined";
}  // namespace Key

// The service's clock as the game sees it: signed 32-bit milliseconds that wrap. Differences are
// taken modulo 2^32, so they stay right across the wrap for spans under 24 days.
inline std::int32_t ServerClockFrom(std::int64_t milliseconds) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds)));
}
inline std::int32_t ServerClockElapsedMs(std::int32_t later, std::int32_t earlier) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

}  // namespace Carrom::RoomProtocol
