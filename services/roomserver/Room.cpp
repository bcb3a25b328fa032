/*
 * Runs the life of one room: who is in it, who is master, what properties it holds and when it
 * expires. An operation finds the sender by its peer, refuses through Fail or changes the state,
 * then builds one message in the shared scratch buffer and sends it. Membership changes follow a
 * fixed order: the member list first, then the message about the member, then the master election,
 * then the empty mark. That order lets each step read the result of the one before. Sweep has to
 * be called from time to time, since nothing here expires by itself.
 */
#include "services/roomserver/Room.h"

#include <algorithm>

namespace Carrom::RoomServer {

using namespace RoomProtocol;

// The room counts as empty from its creation, so one that nobody ever joins still expires in
// Sweep.
Room::Room(std::string name, std::string lobby, RoomOptions options, std::int64_t nowMs, std::uint64_t order)
    : name_(std::move(name)),
      lobby_(std::move(lobby)),
      options_(options),
      order_(order),
      emptySinceMs_(nowMs) {}

int Room::ActiveCount() const {
    return static_cast<int>(
        std::count_if(members_.begin(), members_.end(), [](const Member& m) { return m.peer; }));
}

// Matches by the address of the peer, so an inactive member, whose peer is null, is not found and
// a null argument gives null. The result points into the member vector and goes stale once a
// member is added or erased.
Room::Member* Room::Find(const RoomPeer* peer) {
    for (Member& m : members_)
        if (m.peer && m.peer.get() == peer) return &m;
    return nullptr;
}

const Room::Member* Room::Find(const RoomPeer* peer) const {
    return const_cast<Room*>(this)->Find(peer);
}

Room::Member* Room::FindNumber(std::int32_t number) {
    for (Member& m : members_)
        if (m.number == number) return &m;
    return nullptr;
}

// Member numbers start at 1, which leaves 0 free to mean none.
std::int32_t Room::InactiveMemberOf(std::int32_t userId) const {
    for (const Member& m : members_)
        if (!m.peer && m.who.userId == userId) return m.number;
    return 0;
}

std::int32_t Room::ActiveMemberOf(std::int32_t userId) const {
    for (const Member& m : members_)
        if (m.peer && m.who.userId == userId) return m.number;
    return 0;
}

void Room::Broadcast(std::string_view bytes, const RoomPeer* except) {
    for (Member& m : members_)
        if (m.peer && m.peer.get() != except) m.peer->Send(bytes);
}

void Room::WriteMember(MessageWriter& writer, std::string_view key, const Member& member) const {
    writer.BeginTable(key);
    writer.Int(Key::Number, member.number);
    // With user ids unpublished a member sees only the others' numbers and nicknames.
    if (options_.publishUserIds) writer.Int(Key::UserId, member.who.userId);
    writer.String(Key::Nickname, member.who.nickname);
    writer.Bool(Key::Active, member.peer != nullptr);
    writer.PutTable(Key::Properties, member.properties);
    writer.EndTable();
}

void Room::WriteOptions(MessageWriter& writer, std::string_view key) const {
    writer.BeginTable(key);
    writer.Int(Key::MaxMembers, options_.maxMembers);
    writer.Bool(Key::Open, options_.open);
    writer.Bool(Key::Visible, options_.visible);
    writer.Bool(Key::PublishUserIds, options_.publishUserIds);
    writer.Int(Key::MemberTtl, options_.memberTtlMs);
    writer.Int(Key::EmptyRoomTtl, options_.emptyRoomTtlMs);
    writer.EndTable();
}

// Needs a member with a peer, already in the list and with the master settled, because the message
// carries the full member table and the master's number. Members are keyed by their number written
// as text.
void Room::SendJoined(const Member& member, std::int32_t requestId, bool created) {
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::JoinedRoom);
    writer.Int(Key::RequestId, requestId);
    writer.String(Key::Name, name_);
    writer.String(Key::Lobby, lobby_);
    writer.Int(Key::Number, member.number);
    writer.Int(Key::Master, master_);
    writer.Bool(Key::Created, created);
    writer.BeginTable(Key::Members);
    for (const Member& m : members_) WriteMember(writer, std::to_string(m.number), m);
    writer.EndTable();
    writer.PutTable(Key::Properties, properties_);
    WriteOptions(writer, Key::Options);
    if (writer.End()) member.peer->Send(scratch_);
}

// The member itself is skipped, as SendJoined has already given it the whole room.
void Room::AnnounceMember(const Member& member, bool rejoined) {
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::MemberJoined);
    WriteMember(writer, Key::Member, member);
    writer.Bool(Key::Rejoined, rejoined);
    if (writer.End()) Broadcast(scratch_, member.peer.get());
}

void Room::AnnounceLeft(std::int32_t number, bool inactive) {
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::MemberLeft);
    writer.Int(Key::Number, number);
    writer.Bool(Key::Inactive, inactive);
    if (writer.End()) Broadcast(scratch_);
}

void Room::AnnounceMaster() {
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::MasterSwitched);
    writer.Int(Key::Number, master_);
    if (writer.End()) Broadcast(scratch_);
}

// Must run after the departing member has lost its peer or been erased, or it would still count as
// a valid master. With master 1 gone and 2, 3 and 5 active, 2 takes over; with nobody active the
// master becomes 0.
void Room::ElectMaster() {
    if (const Member* current = FindNumber(master_); current && current->peer) return;
    std::int32_t next = 0;
    for (const Member& m : members_)
        if (m.peer && (next == 0 || m.number < next)) next = m.number;
    if (next == master_) return;
    master_ = next;
    // Nobody active is left to tell when next is 0; a member that comes back learns it on joining.
    if (master_ != 0) AnnounceMaster();
}

void Room::MarkEmptyIfNoneActive(std::int64_t nowMs) {
    // An earlier mark is kept, so a later call cannot push back the room's expiry.
    if (ActiveCount() == 0 && !emptySinceMs_) emptySinceMs_ = nowMs;
}

void Room::Join(const std::shared_ptr<RoomPeer>& peer, const Identity& who, std::int32_t requestId,
                bool created) {
    Member member;
    member.number = nextNumber_++;
    member.who = who;
    member.peer = peer;
    members_.push_back(std::move(member));
    // Cancels the countdown to expiry, which starts afresh when the last active member goes.
    emptySinceMs_.reset();
    const Member& joined = members_.back();
    // Settled before the message is built, so the joiner reads the right master in it. No
    // MasterSwitched is needed: ElectMaster keeps the role with an active member while there is
    // one, so this applies only when nobody else is active to be told.
    if (master_ == 0 || !FindNumber(master_) || !FindNumber(master_)->peer) master_ = joined.number;
    SendJoined(joined, requestId, created);
    AnnounceMember(joined, false);
}

void Room::Rejoin(std::int32_t number, const std::shared_ptr<RoomPeer>& peer, const Identity& who,
                  std::int32_t requestId) {
    Member* member = FindNumber(number);
    // An unknown number, such as a place that has expired, ends the call with no message to the
    // peer.
    if (!member) return;
    member->peer = peer;
    // Only the nickname is refreshed; the user id stays the one the member joined with.
    member->who.nickname = who.nickname;
    emptySinceMs_.reset();
    const bool noMaster = master_ == 0 || !FindNumber(master_) || !FindNumber(master_)->peer;
    if (noMaster) master_ = number;
    SendJoined(*member, requestId, false);
    AnnounceMember(*member, true);
}

bool Room::Leave(const RoomPeer* peer, bool inactive, std::int32_t requestId, std::int64_t nowMs) {
    Member* member = Find(peer);
    if (!member) return false;
    // The number is copied because the member pointer must not be used after the erase below.
    const std::int32_t number = member->number;
    // Holds the peer past the reset or erase, so that LeftRoom can still be sent to it.
    std::shared_ptr<RoomPeer> leaving = member->peer;
    // With a member time-to-live of 0 even a request to leave as inactive is final.
    const bool keepsPlace = inactive && options_.memberTtlMs != 0;
    if (keepsPlace) {
        member->peer.reset();
        member->inactiveSinceMs = nowMs;
    } else {
        // Subtracting the start of the vector turns the member pointer into its index.
        members_.erase(members_.begin() + (member - members_.data()));
    }
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::LeftRoom);
    writer.Int(Key::RequestId, requestId);
    if (writer.End()) leaving->Send(scratch_);
    // The leaver is no longer an active member here, so this reaches only those who stay.
    AnnounceLeft(number, keepsPlace);
    ElectMaster();
    MarkEmptyIfNoneActive(nowMs);
    return true;
}

// Follows the same path as Leave without the LeftRoom answer, as there is no connection left to
// take it.
bool Room::Drop(const RoomPeer* peer, std::int64_t nowMs) {
    Member* member = Find(peer);
    if (!member) return false;
    const std::int32_t number = member->number;
    const bool keepsPlace = options_.memberTtlMs != 0;
    if (keepsPlace) {
        member->peer.reset();
        member->inactiveSinceMs = nowMs;
    } else {
        members_.erase(members_.begin() + (member - members_.data()));
    }
    AnnounceLeft(number, keepsPlace);
    ElectMaster();
    MarkEmptyIfNoneActive(nowMs);
    return true;
}

bool Room::Sweep(std::int64_t nowMs) {
    // Skipped for 0 and for -1, where places are not timed.
    if (options_.memberTtlMs > 0) {
        for (std::size_t i = 0; i < members_.size();) {
            const Member& m = members_[i];
            // With a time-to-live of 60000, a member inactive since 5000 loses its place in the
            // first sweep at 65000 or later.
            if (!m.peer && nowMs - m.inactiveSinceMs >= options_.memberTtlMs) {
                const std::int32_t number = m.number;
                members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
                // The others were told of an inactive member when it dropped out; this second
                // MemberLeft says that the place itself is gone. No election follows, since
                // removing an inactive member cannot take the role from an active one.
                AnnounceLeft(number, false);
            } else {
                // The index moves on only when nothing was erased, because an erase shifts the
                // next member into this slot.
                ++i;
            }
        }
    }
    // Inactive members do not keep the room alive: it can expire while their places are still
    // held.
    if (ActiveCount() > 0 || !emptySinceMs_) return false;
    // A negative time-to-live keeps an empty room forever; 0 ends it as soon as it is empty.
    return options_.emptyRoomTtlMs >= 0 && nowMs - *emptySinceMs_ >= options_.emptyRoomTtlMs;
}

void Room::Fail(RoomPeer& peer, std::int32_t requestId, Op op, std::int32_t code,
                const std::string& message) {
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::Failed);
    writer.Int(Key::RequestId, requestId);
    writer.Int(Key::Operation, static_cast<std::int32_t>(op));
    writer.Int(Key::Code, code);
    writer.String(Key::Message, message);
    if (writer.End()) peer.Send(scratch_);
}

// Works in two passes, so that a refused update leaves the table untouched: the first checks the
// types and counts the new keys, the second writes. On refusal the error text is set for the
// caller to send.
bool Room::MergeProperties(Table& into, const TableView& props, std::string& error) {
    std::size_t added = 0;
    for (const auto& field : props.Fields()) {
        if (field.type == ValueType::Table) {
            error = "property values are bool, integer, float, text or vector";
            return false;
        }
        // Only new keys count towards the limit: writing two keys, one of them known, to a table
        // of 3 gives 4, and a full table still takes updates to its existing keys.
        if (into.find(field.key) == into.end()) ++added;
    }
    if (into.size() + added > kMaxKeys) {
        error = "a table of properties holds at most " + std::to_string(kMaxKeys) + " keys";
        return false;
    }
    // In place: a key written again (the turn timer, every frame) reuses its entry.
    for (const auto& field : props.Fields()) {
        if (const auto it = into.find(field.key); it != into.end())
            it->second = TableView::DecodeValue(field);
        else
            into.emplace(std::string(field.key), TableView::DecodeValue(field));
    }
    return true;
}

bool Room::SetProperties(RoomPeer& peer, std::int32_t requestId, const TableView& props) {
    const Member* sender = Find(&peer);
    if (!sender) {
        Fail(peer, requestId, Op::SetRoomProperties, FailureCode::NotInRoom, "not in this room");
        return false;
    }
    std::string error;
    if (!MergeProperties(properties_, props, error)) {
        Fail(peer, requestId, Op::SetRoomProperties, FailureCode::BadRequest, error);
        return false;
    }
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::RoomProperties);
    writer.Int(Key::Sender, sender->number);
    writer.Int(Key::SenderUser, sender->who.userId);
    // Relays only the fields that were written, as they arrived, and not the merged table. The
    // sender gets the message too.
    writer.RawTable(Key::Properties, props.Bytes());
    if (writer.End()) Broadcast(scratch_);
    return true;
}

bool Room::SetMemberProperties(RoomPeer& peer, std::int32_t requestId, std::int32_t number,
                               const TableView& props) {
    Member* sender = Find(&peer);
    if (!sender) {
        Fail(peer, requestId, Op::SetMemberProperties, FailureCode::NotInRoom, "not in this room");
        return false;
    }
    // A member writes its own properties only, so nobody speaks for another player.
    if (number != sender->number) {
        // The number has to be named and match, rather than being taken from the sender, so a
        // mistaken target is refused and not applied to the wrong member.
        Fail(peer, requestId, Op::SetMemberProperties, FailureCode::NotAllowed,
             "a member sets its own properties only");
        return false;
    }
    std::string error;
    if (!MergeProperties(sender->properties, props, error)) {
        Fail(peer, requestId, Op::SetMemberProperties, FailureCode::BadRequest, error);
        return false;
    }
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::MemberProperties);
    writer.Int(Key::Sender, sender->number);
    writer.Int(Key::SenderUser, sender->who.userId);
    writer.Int(Key::Number, number);
    writer.RawTable(Key::Properties, props.Bytes());
    if (writer.End()) Broadcast(scratch_);
    return true;
}

// An event is relayed and not stored, so a member that joins or rejoins later does not see it. The
// sender gets no copy and no answer on success; the request id is used only in a refusal.
bool Room::RaiseEvent(RoomPeer& peer, std::int32_t requestId, std::int32_t code, std::string_view data) {
    const Member* sender = Find(&peer);
    if (!sender) {
        Fail(peer, requestId, Op::RaiseEvent, FailureCode::NotInRoom, "not in this room");
        return false;
    }
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::Event);
    writer.Int(Key::Sender, sender->number);
    writer.Int(Key::SenderUser, sender->who.userId);
    writer.Int(Key::Code, code);
    writer.RawTable(Key::Data, data);
    if (writer.End()) Broadcast(scratch_, &peer);
    return true;
}

bool Room::SetMaster(RoomPeer& peer, std::int32_t requestId, std::int32_t number) {
    const Member* sender = Find(&peer);
    if (!sender) {
        Fail(peer, requestId, Op::SetMaster, FailureCode::NotInRoom, "not in this room");
        return false;
    }
    if (sender->number != master_) {
        Fail(peer, requestId, Op::SetMaster, FailureCode::NotAllowed,
             "only the master client hands the role on");
        return false;
    }
    const Member* next = FindNumber(number);
    // An inactive member cannot hold the role, since the next election would take it away again.
    if (!next || !next->peer) {
        Fail(peer, requestId, Op::SetMaster, FailureCode::BadRequest, "no active member with that number");
        return false;
    }
    // Handing the role to oneself succeeds without a message, as nothing changed.
    if (number == master_) return true;
    master_ = number;
    AnnounceMaster();
    return true;
}

bool Room::SetState(RoomPeer& peer, std::int32_t requestId, const TableView& state) {
    if (!Find(&peer)) {
        Fail(peer, requestId, Op::SetRoomState, FailureCode::NotInRoom, "not in this room");
        return false;
    }
    // Changes are made on a copy, so a bad time-to-live leaves all the options as they were,
    // including the flags sent with it. A field missing from the request keeps its value.
    RoomOptions next = options_;
    if (auto v = state.Bool(Key::Open)) next.open = *v;
    if (auto v = state.Bool(Key::Visible)) next.visible = *v;
    if (auto v = state.Int(Key::MemberTtl)) next.memberTtlMs = *v;
    if (auto v = state.Int(Key::EmptyRoomTtl)) next.emptyRoomTtlMs = *v;
    if (next.memberTtlMs < -1 || next.emptyRoomTtlMs < -1) {
        Fail(peer, requestId, Op::SetRoomState, FailureCode::BadRequest, "a time-to-live is -1 or more");
        return false;
    }
    // Sweep reads the time-to-live values afresh, so a shorter one also applies to members that
    // are already inactive and to a room already empty.
    options_ = next;
    scratch_.clear();
    MessageWriter writer(scratch_);
    writer.Begin(Op::RoomStateChanged);
    writer.Int(Key::RequestId, requestId);
    writer.Bool(Key::Open, options_.open);
    writer.Bool(Key::Visible, options_.visible);
    writer.Int(Key::MemberTtl, options_.memberTtlMs);
    writer.Int(Key::EmptyRoomTtl, options_.emptyRoomTtlMs);
    if (writer.End()) Broadcast(scratch_);
    return true;
}

bool Room::TakeRateToken(RoomPeer& peer, std::int64_t nowMs) {
    if (rateCap_ <= 0) return true;
    // A token bucket refilled by elapsed time and holding at most one second's worth. At a cap of
    // 50, 100 ms add 5 tokens, and 10 ms add 0.5, which is why the count is a double: fractions
    // add up across calls.
    rateTokens_ = std::min<double>(rateCap_, rateTokens_ + (nowMs - rateRefilledMs_) * rateCap_ / 1000.0);
    rateRefilledMs_ = nowMs;
    if (rateTokens_ >= 1) {
        rateTokens_ -= 1;
        return true;
    }
    // The time of the last notice belongs to the room, so a flood of dropped messages causes at
    // most one notice a second, sent to the peer whose message was dropped at that moment.
    if (nowMs - rateNoticeMs_ >= 1000) {
        rateNoticeMs_ = nowMs;
        scratch_.clear();
        MessageWriter writer(scratch_);
        writer.Begin(Op::Notice);
        writer.Int(Key::Code, FailureCode::RateLimited);
        writer.String(Key::Message, "the room's message rate cap dropped messages");
        if (writer.End()) peer.Send(scratch_);
    }
    return false;
}

}  // namespace Carrom::RoomServer
