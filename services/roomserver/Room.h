#pragma once
// One room: its members (active or holding their place while inactive), room and member properties,
// the master client, its options and its time-to-live deadlines. Every change sends the
// notifications it causes to the members' peers right away, in the order the changes happen.
//
// Threading: the caller holds `mutex` for every call. Membership changes (Join, Rejoin, Leave, Drop,
// Sweep, SetState) are also made under the service's directory lock, so the directory may read
// membership (MemberCount, IsOpen, ...) holding only its own lock.
#include "services/roomserver/RoomPeer.h"
#include "services/roomserver/protocol/MessageWriter.h"
#include "services/roomserver/protocol/TableView.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Carrom::RoomServer {

struct RoomOptions {
    std::int32_t maxMembers = 2;  // 1 to RoomSettings::maxMembers
    bool open = true;             // closed rooms take rejoins only
    bool visible = true;          // found by random joins
    bool publishUserIds = true;
    std::int32_t memberTtlMs = 60000;  // 0: a member that drops leaves at once; -1: keeps its place forever
    std::int32_t emptyRoomTtlMs = 60000;  // how long a room with no active member lives on
};

// Who the service knows a connection to be (after its Connect was verified).
struct Identity {
    std::int32_t userId = 0;
    std::string nickname;
};

class Room {
public:
    Room(std::string name, std::string lobby, RoomOptions options, std::int64_t nowMs, std::uint64_t order);

    std::mutex mutex;

    const std::string& Name() const { return name_; }
    const std::string& Lobby() const { return lobby_; }
    const RoomOptions& Options() const { return options_; }
    std::uint64_t Order() const { return order_; }                         // creation order, for matchmaking
    int MemberCount() const { return static_cast<int>(members_.size()); }  // inactive ones included
    int ActiveCount() const;
    bool HasSpace() const { return MemberCount() < options_.maxMembers; }
    bool HasMember(const RoomPeer* peer) const { return Find(peer) != nullptr; }

    // A new member. The caller checked open, space and InactiveMemberOf. Sends JoinedRoom to the
    // joiner (answering request `requestId`) and MemberJoined to the others.
    void Join(const std::shared_ptr<RoomPeer>& peer, const Identity& who, std::int32_t requestId,
              bool created);
    // The member of this user that is inactive: the member number, or 0 when there is none.
    std::int32_t InactiveMemberOf(std::int32_t userId) const;
    std::int32_t ActiveMemberOf(std::int32_t userId) const;
    // Gives an inactive member its connection back: same number, same properties.
    void Rejoin(std::int32_t number, const std::shared_ptr<RoomPeer>& peer, const Identity& who,
                std::int32_t requestId);
    // The peer leaves: as inactive when `inactive` and the room keeps places, else for good. Answers
    // LeftRoom to the peer (request `requestId`). False when the peer is not a member.
    bool Leave(const RoomPeer* peer, bool inactive, std::int32_t requestId, std::int64_t nowMs);
    // The peer's connection is gone: the member turns inactive (or leaves when the room keeps no
    // places). False when the peer is not a member.
    bool Drop(const RoomPeer* peer, std::int64_t nowMs);
    // Forgets every member without telling anyone (the service is stopping).
    void Clear() { members_.clear(); }
    // Removes members whose place expired; true when the room itself has expired and must go.
    bool Sweep(std::int64_t nowMs);

    // The operations of members. Each answers a refusal to the peer itself (Failed) and returns false.
    bool SetProperties(RoomPeer& peer, std::int32_t requestId, const RoomProtocol::TableView& props);
    bool SetMemberProperties(RoomPeer& peer, std::int32_t requestId, std::int32_t number,
                             const RoomProtocol::TableView& props);
    bool RaiseEvent(RoomPeer& peer, std::int32_t requestId, std::int32_t code, std::string_view data);
    bool SetMaster(RoomPeer& peer, std::int32_t requestId, std::int32_t number);
    // Changes any of open, visible and the two time-to-live values; every active member is told.
    bool SetState(RoomPeer& peer, std::int32_t requestId, const RoomProtocol::TableView& state);

    // The front end's I/O worker this room's members' connections move to, so that relaying inside
    // the room wakes no other thread; -1 when the front end keeps connections where they are. Set
    // once when the room is made; read from any thread.
    int Affinity() const { return affinity_.load(std::memory_order_relaxed); }
    void SetAffinity(int worker) { affinity_.store(worker, std::memory_order_relaxed); }

    // Messages per second the whole room may relay; the excess is dropped and the sender told.
    void SetRateCap(int messagesPerSecond, std::int64_t nowMs) {
        rateCap_ = messagesPerSecond;
        rateTokens_ = messagesPerSecond;
        rateRefilledMs_ = nowMs;
    }
    // False (and the sender told once a second) when the room's cap is used up.
    bool TakeRateToken(RoomPeer& peer, std::int64_t nowMs);

private:
    static constexpr std::size_t kMaxKeys = RoomProtocol::kMaxTableEntries;

    struct Member {
        std::int32_t number = 0;
        Identity who;
        RoomProtocol::Table properties;
        std::shared_ptr<RoomPeer> peer;  // null while inactive
        std::int64_t inactiveSinceMs = 0;
    };

    Member* Find(const RoomPeer* peer);
    const Member* Find(const RoomPeer* peer) const;
    Member* FindNumber(std::int32_t number);
    void Broadcast(std::string_view bytes, const RoomPeer* except = nullptr);
    void WriteMember(RoomProtocol::MessageWriter& writer, std::string_view key, const Member& member) const;
    void WriteOptions(RoomProtocol::MessageWriter& writer, std::string_view key) const;
    void SendJoined(const Member& member, std::int32_t requestId, bool created);
    void AnnounceMember(const Member& member, bool rejoined);
    void AnnounceLeft(std::int32_t number, bool inactive);
    // Names the active member with the lowest number master when the master is gone; one
    // MasterSwitched to every active member when the master changes.
    void ElectMaster();
    void AnnounceMaster();
    void MarkEmptyIfNoneActive(std::int64_t nowMs);
    void Fail(RoomPeer& peer, std::int32_t requestId, RoomProtocol::Op op, std::int32_t code,
              const std::string& message);
    bool MergeProperties(RoomProtocol::Table& into, const RoomProtocol::TableView& props, std::string& error);

    std::string name_;
    std::string lobby_;
    RoomOptions options_;
    std::uint64_t order_;
    std::vector<Member> members_;  // by member number
    std::int32_t nextNumber_ = 1;
    std::int32_t master_ = 0;
    RoomProtocol::Table properties_;
    std::optional<std::int64_t> emptySinceMs_;
    std::string scratch_;  // one notification at a time, under the lock

    int rateCap_ = 0;  // 0: no cap
    double rateTokens_ = 0;
    std::int64_t rateRefilledMs_ = 0;
    std::int64_t rateNoticeMs_ = -1000000;
    std::atomic<int> affinity_{-1};
};

}  // namespace Carrom::RoomServer
