/*
 * Turns calls from the game into protocol messages for the room service and turns the service's
 * messages back into notifications for one listener. Requests are encoded, gathered in outgoing_
 * and sent by Dispatch; they leave room_ untouched, which follows only when the service's
 * notification comes back. Incoming frames are decoded in OnFrame, queued to the main thread, and
 * there Deliver first updates the client's state through Apply and then calls the listener. Each
 * connection attempt has a generation number, so whatever an abandoned connection still delivers
 * is dropped. Open must come first, and other requests wait until Connected has been applied.
 */
#include "online/room/RoomClient.h"

#include "engine/core/Log.h"
#include "services/roomserver/protocol/MessageWriter.h"
#include "services/roomserver/protocol/TableView.h"

#include <algorithm>
#include <chrono>

namespace CarromOnline {

namespace {

namespace Protocol = Carrom::RoomProtocol;
namespace Key = Protocol::Key;
using Protocol::Op;
using Kind = RoomNotification::Kind;

// A monotonic clock, so a change of the device's wall time cannot shift the server clock derived
// from it. The offset and ServerTimestamp must read the same clock.
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Absent fields get defaults instead of failing the message: number 0, empty nickname, no
// properties, and active true, so a member counts as present unless the service says otherwise.
RoomMember ReadMember(const Protocol::TableView& t) {
    RoomMember m;
    m.number = t.Int(Key::Number).value_or(0);
    m.userId = t.Int(Key::UserId).value_or(0);
    m.nickname = std::string(t.String(Key::Nickname).value_or(""));
    m.active = t.Bool(Key::Active).value_or(true);
    if (auto props = t.Nested(Key::Properties)) m.properties = props->Decode();
    return m;
}

// An absent field keeps the default of a new RoomCreateOptions, not the value the current room
// has; Apply deals with this for maxMembers.
RoomCreateOptions ReadOptions(const Protocol::TableView& t) {
    RoomCreateOptions o;
    o.maxMembers = t.Int(Key::MaxMembers).value_or(o.maxMembers);
    o.open = t.Bool(Key::Open).value_or(o.open);
    o.visible = t.Bool(Key::Visible).value_or(o.visible);
    o.publishUserIds = t.Bool(Key::PublishUserIds).value_or(o.publishUserIds);
    o.memberTtlMs = t.Int(Key::MemberTtl).value_or(o.memberTtlMs);
    o.emptyRoomTtlMs = t.Int(Key::EmptyRoomTtl).value_or(o.emptyRoomTtlMs);
    return o;
}

// Writes the nested table that ReadOptions takes apart, with the same keys. A field added to one
// has to be added to the other.
void WriteOptions(Protocol::MessageWriter& w, const RoomCreateOptions& o) {
    w.BeginTable(Key::Options);
    w.Int(Key::MaxMembers, o.maxMembers);
    w.Bool(Key::Open, o.open);
    w.Bool(Key::Visible, o.visible);
    w.Bool(Key::PublishUserIds, o.publishUserIds);
    w.Int(Key::MemberTtl, o.memberTtlMs);
    w.Int(Key::EmptyRoomTtl, o.emptyRoomTtlMs);
    w.EndTable();
}

// A notification from one message, or nothing for messages the client keeps to itself.
std::optional<RoomNotification> Decode(Op op, const Protocol::TableView& body) {
    // These four fields are read for every operation, with 0 or an empty string when absent. Some
    // cases below then reuse or overwrite code.
    RoomNotification n;
    n.code = body.Int(Key::Code).value_or(0);
    n.message = std::string(body.String(Key::Message).value_or(""));
    n.sender = body.Int(Key::Sender).value_or(0);
    n.senderUserId = body.Int(Key::SenderUser).value_or(0);
    switch (op) {
        case Op::Connected:
            n.kind = Kind::Connected;
            return n;
        case Op::Failed: {
            // The service names the operation that failed. The three ways into a named room share
            // one kind: a failed Rejoin arrives as JoinRoomFailed, while a failed SetMaster
            // arrives as OperationFailed.
            const auto failed = static_cast<Op>(body.Int(Key::Operation).value_or(0));
            n.kind = failed == Op::JoinRandom   ? Kind::JoinRandomFailed
                     : failed == Op::CreateRoom ? Kind::CreateRoomFailed
                     : failed == Op::JoinRoom || failed == Op::JoinOrCreate || failed == Op::Rejoin
                         ? Kind::JoinRoomFailed
                         : Kind::OperationFailed;
            return n;
        }
        case Op::JoinedLobby:
            n.kind = Kind::JoinedLobby;
            n.name = std::string(body.String(Key::Lobby).value_or(""));
            return n;
        case Op::LeftLobby:
            n.kind = Kind::LeftLobby;
            return n;
        case Op::JoinedRoom: {
            n.kind = Kind::JoinedRoom;
            RoomSnapshot& room = n.room;
            room.name = std::string(body.String(Key::Name).value_or(""));
            room.lobby = std::string(body.String(Key::Lobby).value_or(""));
            room.localNumber = body.Int(Key::Number).value_or(0);
            room.master = body.Int(Key::Master).value_or(0);
            // Members come as a table of tables; an entry of another type is skipped, so one odd
            // entry does not lose the rest.
            if (auto members = body.Nested(Key::Members))
                for (const auto& field : members->Fields())
                    if (field.type == Protocol::ValueType::Table)
                        if (auto member = members->Nested(field.key))
                            room.members.push_back(ReadMember(*member));
            // Ascending member numbers are the order Apply keeps too when somebody enters later.
            std::sort(room.members.begin(), room.members.end(),
                      [](const RoomMember& a, const RoomMember& b) { return a.number < b.number; });
            if (auto props = body.Nested(Key::Properties)) room.properties = props->Decode();
            if (auto options = body.Nested(Key::Options)) room.options = ReadOptions(*options);
            n.name = room.name;
            // Created decides both: a room just made gives rejoined false and code 1, an existing
            // one rejoined true and code 0. Deliver relies on the 1 to announce CreatedRoom.
            n.rejoined = !body.Bool(Key::Created).value_or(false);
            n.code = body.Bool(Key::Created).value_or(false) ? 1 : 0;
            return n;
        }
        case Op::LeftRoom:
            n.kind = Kind::LeftRoom;
            return n;
        case Op::MemberJoined:
            n.kind = Kind::MemberEntered;
            if (auto member = body.Nested(Key::Member)) n.member = ReadMember(*member);
            n.rejoined = body.Bool(Key::Rejoined).value_or(false);
            return n;
        case Op::MemberLeft:
            n.kind = Kind::MemberLeft;
            // Only the number travels here. Apply fills in the rest of the member from the room
            // before the listener sees the note.
            n.member.number = body.Int(Key::Number).value_or(0);
            n.inactive = body.Bool(Key::Inactive).value_or(false);
            return n;
        case Op::RoomProperties:
            n.kind = Kind::RoomPropertiesChanged;
            if (auto props = body.Nested(Key::Properties)) n.properties = props->Decode();
            return n;
        case Op::MemberProperties:
            n.kind = Kind::MemberPropertiesChanged;
            n.member.number = body.Int(Key::Number).value_or(0);
            if (auto props = body.Nested(Key::Properties)) n.properties = props->Decode();
            return n;
        case Op::Event:
            n.kind = Kind::Event;
            // For an event the common code field is the event code, and its payload goes into
            // properties, the field that property changes use as well.
            n.eventCode = static_cast<std::uint8_t>(n.code);
            if (auto data = body.Nested(Key::Data)) n.properties = data->Decode();
            return n;
        case Op::MasterSwitched:
            n.kind = Kind::MasterSwitched;
            n.master = body.Int(Key::Number).value_or(0);
            return n;
        case Op::RoomStateChanged:
            n.kind = Kind::RoomStateChanged;
            // Here the option fields lie directly in the body, not in a nested Options table as in
            // JoinedRoom.
            n.room.options = ReadOptions(body);
            return n;
        case Op::Notice:
            n.kind = Kind::Notice;
            return n;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Shared by the client and by each task it queues, so a task that runs after the client's end
// still has something valid to ask.
struct RoomClient::Inbox {
    RoomClient* owner = nullptr;  // main thread only; null once the client is gone
};

RoomClient::RoomClient(engine::MainThreadQueue& mainThread, RoomClientOptions options)
    : options_(std::move(options)), mainThread_(mainThread), inbox_(std::make_shared<Inbox>()) {
    inbox_->owner = this;
    RoomConnection::Handlers handlers;
    // An open socket changes nothing yet: the client counts as connected only once the service
    // answers the sign-in with Connected.
    handlers.opened = [](std::uint64_t) {};
    handlers.frame = [this](std::uint64_t generation, std::string_view frame) { OnFrame(generation, frame); };
    handlers.closed = [this](std::uint64_t generation, std::int32_t cause, const std::string& why,
                             bool wasOpen) {
        // A cause the service announced before closing wins over the one the connection reports.
        // The exchange resets it to -1, so it is used for one close only; 0 counts as announced.
        const std::int32_t announced = announcedCause_.exchange(-1);
        RoomNotification n;
        // A socket that never opened is a failed attempt; one that was open is a lost connection.
        // Apply treats both as Disconnected.
        n.kind = wasOpen ? Kind::Disconnected : Kind::ConnectFailed;
        n.cause = announced >= 0 ? announced : cause;
        n.message = why;
        std::vector<RoomNotification> notes;
        notes.push_back(std::move(n));
        // The task holds the inbox rather than the client, because it may run after the client is
        // destroyed.
        mainThread_.Enqueue([inbox = inbox_, generation, notes = std::move(notes)]() mutable {
            if (inbox->owner) inbox->owner->Deliver(generation, std::move(notes));
        });
    };
    // Created last, when inbox_ and the handlers that use it are ready.
    connection_ = std::make_unique<RoomConnection>(options_.connection, std::move(handlers));
}

RoomClient::~RoomClient() {
    // The connection goes first, since its handlers hold a pointer to this client. Clearing the
    // owner then turns tasks still in the main-thread queue into no-ops.
    connection_.reset();
    inbox_->owner = nullptr;
}

// The service registry and the system list get the same instance, and the returned reference is to
// that one.
RoomClient& RoomClient::Install(engine::Application& app, RoomClientOptions options) {
    auto client = std::make_shared<RoomClient>(app.mainThread(), std::move(options));
    RoomClient& ref = app.services().Register<RoomClient>(client);
    app.AddSystem(ref);
    return ref;
}

// Starts a fresh attempt with the stored sign-in data. The new generation makes notes from the
// previous connection stale, and unsent bytes are discarded because they belonged to that session.
// lastRoomName_ and rejoinOnConnect_ are left alone for ReconnectAndRejoin.
void RoomClient::Open() {
    ++generation_;
    outgoing_.clear();
    room_ = {};
    lobby_.clear();
    clockKnown_ = false;
    bestRoundTripMs_ = 1 << 30;
    announcedCause_ = -1;
    state_ = State::Connecting;
    connection_->Open(generation_, options_.url);
    // The sign-in goes first on every connection (the connection sends it once the socket is up);
    // everything else waits for Connected.
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::Connect);
    w.String(Key::UserId, std::to_string(userId_));
    w.String(Key::Token, token_);
    w.String(Key::Nickname, nickname_);
    w.String(Key::Version, options_.appVersion);
    // Sent directly and not through Queue, because Dispatch holds everything back while the state
    // is Connecting.
    if (w.End()) connection_->Send(generation_, std::move(bytes));
}

// Keeps the credentials so that ReconnectAndRejoin can sign in again without them. A rejoin still
// pending from an earlier attempt is cancelled.
void RoomClient::Connect(std::int32_t userId, const std::string& accessToken, const std::string& nickname) {
    userId_ = userId;
    token_ = accessToken;
    nickname_ = nickname;
    rejoinOnConnect_ = false;
    Open();
}

void RoomClient::Disconnect() {
    if (state_ == State::Disconnected) return;
    // Pushes out what is still queued, such as a LeaveRoom, before closing. The state changes
    // later, when the closed handler's note is delivered.
    Dispatch();
    connection_->Close(generation_);
}

// Gives the connection up without sending the queued bytes and makes the Disconnected note itself.
// The note goes through the main-thread queue, so the listener is not called from inside Drop, and
// a Connect made before it runs makes it stale.
void RoomClient::Drop() {
    if (state_ == State::Disconnected) return;
    connection_->Abandon();
    outgoing_.clear();
    RoomNotification n;
    n.kind = Kind::Disconnected;
    n.cause = DisconnectCause::Exception;
    n.message = "the connection was dropped";
    std::vector<RoomNotification> notes;
    notes.push_back(std::move(n));
    mainThread_.Enqueue([inbox = inbox_, generation = generation_, notes = std::move(notes)]() mutable {
        if (inbox->owner) inbox->owner->Deliver(generation, std::move(notes));
    });
}

// True means queued, not received or accepted by the service. Without flush the bytes wait for a
// later Dispatch, which sends them in order together with what follows: three unflushed events and
// one flushed one leave in a single Send.
bool RoomClient::Queue(const std::string& bytes, bool flush) {
    if (bytes.empty()) return false;
    bytesQueued_ += bytes.size();
    outgoing_.append(bytes);
    if (flush) Dispatch();
    return true;
}

void RoomClient::Dispatch() {
    // While Connecting the bytes stay queued, so nothing can overtake the sign-in.
    if (outgoing_.empty() || state_ == State::Disconnected || state_ == State::Connecting) return;
    connection_->Send(generation_, std::move(outgoing_));
    // A moved-from string has an unspecified content, so it must be cleared before new messages
    // are appended.
    outgoing_.clear();
}

// The pattern of the requests below: refuse in the wrong state, encode, and queue only if End
// accepts the message. The outcome arrives later as a notification, here JoinedLobby or a failure.
bool RoomClient::JoinLobby(const std::string& lobby) {
    if (!IsConnectedAndReady()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::JoinLobby);
    w.Int(Key::RequestId, NextRequest());
    w.String(Key::Lobby, lobby);
    return w.End() && Queue(bytes, true);
}

// Needs the InLobby state, which lasts until LeftLobby or JoinedRoom is applied or the connection
// ends, not just until this request is sent.
bool RoomClient::LeaveLobby() {
    if (state_ != State::InLobby) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::LeaveLobby);
    w.Int(Key::RequestId, NextRequest());
    return w.End() && Queue(bytes, true);
}

bool RoomClient::JoinRandom(const std::string& lobby, std::int32_t maxMembers, MatchmakingMode mode) {
    if (!IsConnectedAndReady()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::JoinRandom);
    w.Int(Key::RequestId, NextRequest());
    w.String(Key::Lobby, lobby);
    w.Int(Key::MaxMembers, maxMembers);
    // The mode travels as its integer value, so renumbering MatchmakingMode changes what the
    // service is asked for.
    w.Int(Key::Fill, static_cast<std::int32_t>(mode));
    return w.End() && Queue(bytes, true);
}

bool RoomClient::CreateRoom(const std::string& name, const std::string& lobby,
                            const RoomCreateOptions& options) {
    if (!IsConnectedAndReady()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::CreateRoom);
    w.Int(Key::RequestId, NextRequest());
    w.String(Key::Name, name);
    // An empty name leaves the key out altogether instead of sending an empty string.
    if (!lobby.empty()) w.String(Key::Lobby, lobby);
    WriteOptions(w, options);
    return w.End() && Queue(bytes, true);
}

bool RoomClient::JoinRoom(const std::string& name) {
    if (!IsConnectedAndReady()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::JoinRoom);
    w.Int(Key::RequestId, NextRequest());
    w.String(Key::Name, name);
    return w.End() && Queue(bytes, true);
}

bool RoomClient::JoinOrCreate(const std::string& name, const std::string& lobby,
                              const RoomCreateOptions& options) {
    if (!IsConnectedAndReady()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::JoinOrCreate);
    w.Int(Key::RequestId, NextRequest());
    w.String(Key::Name, name);
    if (!lobby.empty()) w.String(Key::Lobby, lobby);
    WriteOptions(w, options);
    return w.End() && Queue(bytes, true);
}

// The same payload as JoinRoom under another operation, for a member who returns to a place kept
// for them.
bool RoomClient::Rejoin(const std::string& name) {
    if (!IsConnectedAndReady()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::Rejoin);
    w.Int(Key::RequestId, NextRequest());
    w.String(Key::Name, name);
    return w.End() && Queue(bytes, true);
}

// Works only after an earlier sign-in and a joined room that was not left for good. True means the
// attempt has begun; the Rejoin itself is sent by Apply when Connected arrives.
bool RoomClient::ReconnectAndRejoin() {
    if (lastRoomName_.empty() || userId_ == 0) return false;
    Open();
    rejoinOnConnect_ = true;
    return true;
}

bool RoomClient::LeaveRoom(bool becomeInactive) {
    if (!InRoom()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::LeaveRoom);
    w.Int(Key::RequestId, NextRequest());
    w.Bool(Key::Inactive, becomeInactive);
    // A final leave forgets the room, so ReconnectAndRejoin returns false afterwards. An inactive
    // leave keeps the name for coming back.
    if (!becomeInactive) lastRoomName_.clear();
    return w.End() && Queue(bytes, true);
}

// Sends just the open and visible flags; the times to live are not part of the message.
bool RoomClient::LockRoom() {
    if (!InRoom()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::SetRoomState);
    w.Int(Key::RequestId, NextRequest());
    w.Bool(Key::Open, false);
    w.Bool(Key::Visible, false);
    return w.End() && Queue(bytes, true);
}

// Both values are in milliseconds. With flush false the change can travel in one Send with the
// property writes that follow it.
bool RoomClient::SetRoomTtl(std::int32_t memberTtlMs, std::int32_t emptyRoomTtlMs, bool flush) {
    if (!InRoom()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::SetRoomState);
    w.Int(Key::RequestId, NextRequest());
    w.Int(Key::MemberTtl, memberTtlMs);
    w.Int(Key::EmptyRoomTtl, emptyRoomTtlMs);
    return w.End() && Queue(bytes, flush);
}

// Only the keys in the table are sent. The local copy in room_ stays as it was until
// RoomPropertiesChanged comes back, so reading a property right after writing it gives the old
// value.
bool RoomClient::SetRoomProperties(const RoomTable& properties, bool flush) {
    if (!InRoom()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::SetRoomProperties);
    w.Int(Key::RequestId, NextRequest());
    w.PutTable(Key::Properties, properties);
    if (!w.End()) {
        engine::LogWarning("room client: room properties refused: " + w.Error());
        return false;
    }
    return Queue(bytes, flush);
}

bool RoomClient::SetLocalMemberProperties(const RoomTable& properties, bool flush) {
    if (!InRoom()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::SetMemberProperties);
    w.Int(Key::RequestId, NextRequest());
    // The service is told whose properties these are by the number the local member got on
    // joining.
    w.Int(Key::Number, room_.localNumber);
    w.PutTable(Key::Properties, properties);
    if (!w.End()) {
        engine::LogWarning("room client: member properties refused: " + w.Error());
        return false;
    }
    return Queue(bytes, flush);
}

// Encodes the event as RaiseEvent does, without sending it, to learn its size. 0 means the payload
// cannot be encoded. The two encodings must stay alike or the size is wrong.
std::size_t RoomClient::EventBytes(std::uint8_t code, const RoomTable& payload) {
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::RaiseEvent);
    w.Int(Key::Code, code);
    w.PutTable(Key::Data, payload);
    return w.End() ? bytes.size() : 0;
}

bool RoomClient::RaiseEvent(std::uint8_t code, const RoomTable& payload, bool flush) {
    // Code 0 is refused because it marks no event. Events carry no request id, unlike the other
    // room requests.
    if (!InRoom() || code == 0) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::RaiseEvent);
    w.Int(Key::Code, code);
    w.PutTable(Key::Data, payload);
    if (!w.End()) {
        engine::LogWarning("room client: event refused: " + w.Error());
        return false;
    }
    return Queue(bytes, flush);
}

// Only asks for the change; room_.master follows with MasterSwitched.
bool RoomClient::SetMaster(std::int32_t memberNumber, bool flush) {
    if (!InRoom()) return false;
    std::string bytes;
    Protocol::MessageWriter w(bytes);
    w.Begin(Op::SetMaster);
    w.Int(Key::RequestId, NextRequest());
    w.Int(Key::Number, memberNumber);
    return w.End() && Queue(bytes, flush);
}

// Returns 0 until the first Connected or usable Pong of the current connection, so callers must
// treat 0 as unknown.
std::int32_t RoomClient::ServerTimestamp() const {
    if (!clockKnown_) return 0;
    return Protocol::ServerClockFrom(SteadyMs() + clockOffsetMs_.load());
}

namespace {
std::int64_t SteadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

std::int64_t RoomClient::MillisecondsSinceHeard() const {
    const std::int64_t last = lastHeardMs_.load();
    // A negative stored time means no frame has been received yet and is passed on as -1, which
    // callers must tell apart from a short silence.
    return last < 0 ? -1 : SteadyNowMs() - last;
}

// Handles one frame, which may hold several messages. It leaves the state that Apply owns alone
// and touches only the clock, the time last heard and the announced cause.
void RoomClient::OnFrame(std::uint64_t generation, std::string_view frame) {
    // Set before parsing, so even an unreadable frame proves that the connection is alive.
    lastHeardMs_.store(SteadyNowMs());
    std::vector<RoomNotification> notes;
    Protocol::MessageReader reader(frame);
    for (;;) {
        const auto result = reader.Next();
        if (result == Protocol::MessageReader::Result::End) break;
        if (result != Protocol::MessageReader::Result::Message) {
            engine::LogWarning("room client: unreadable message from the service: " + reader.Error());
            // A broken frame gives no way to find the next message, so reading stops, but notes
            // already decoded are still delivered. After a lesser error the loop goes on with the
            // next message.
            if (result == Protocol::MessageReader::Result::Broken) break;
            continue;
        }
        const auto& body = reader.Body();
        const Op op = reader.Operation();
        if (op == Op::Pong || op == Op::Connected) {
            const std::int64_t now = SteadyMs();
            const std::int32_t server = body.Int(Key::Time).value_or(0);
            std::int32_t halfTrip = 0;
            if (op == Op::Pong) {
                const std::int32_t trip = Protocol::ServerClockElapsedMs(
                    Protocol::ServerClockFrom(now), body.Int(Key::ClientTime).value_or(0));
                // A negative trip or one above a minute says nothing useful about the clock, so
                // the offset stays as it was.
                if (trip < 0 || trip > 60000) continue;
                halfTrip = trip / 2;
            }
            // The offset is kept modulo 2^32 like the clock itself.
            const std::int32_t offset =
                Protocol::ServerClockElapsedMs(server + halfTrip, Protocol::ServerClockFrom(now));
            clockOffsetMs_ = offset;
            clockKnown_ = true;
            // A Pong has done its work here, while Connected goes on to become a notification.
            if (op == Op::Pong) continue;
        }
        if (op == Op::Disconnect) {
            // Kept for the closed handler, which puts it into the note once the connection really
            // ends.
            announcedCause_ = body.Int(Key::Cause).value_or(Protocol::DisconnectCause::Exception);
            continue;
        }
        auto note = Decode(op, body);
        if (note) notes.push_back(std::move(*note));
    }
    if (notes.empty()) return;
    // All notes of a frame go in one task, which keeps their order.
    mainThread_.Enqueue([inbox = inbox_, generation, notes = std::move(notes)]() mutable {
        if (inbox->owner) inbox->owner->Deliver(generation, std::move(notes));
    });
}

// Runs on the main thread. Each note is applied before the listener sees it, so inside the
// callback the client's state already matches the note.
void RoomClient::Deliver(std::uint64_t generation, std::vector<RoomNotification> notes) {
    if (generation != generation_) return;  // from a connection given up on
    for (RoomNotification& note : notes) {
        Apply(note);
        // A newly made room is announced twice, as CreatedRoom first and then as JoinedRoom. By
        // then Apply has set the room, so both calls find the client InRoom.
        if (note.kind == Kind::JoinedRoom && note.code == 1) {
            RoomNotification created = note;
            created.kind = Kind::CreatedRoom;
            if (listener_) listener_(created);
        }
        if (listener_) listener_(note);
        if (generation != generation_) return;  // the listener reconnected
    }
}

void RoomClient::Apply(RoomNotification& note) {
    switch (note.kind) {
        case Kind::Connected:
            // Must precede Rejoin, which is refused while the client is not ready and whose bytes
            // Dispatch would hold back while Connecting.
            state_ = State::Connected;
            if (rejoinOnConnect_) {
                rejoinOnConnect_ = false;
                Rejoin(lastRoomName_);
            }
            break;
        case Kind::ConnectFailed:
        case Kind::Disconnected:
            // room_ and lastRoomName_ survive the loss; the name is what ReconnectAndRejoin needs,
            // and room_ is emptied by the next Open.
            state_ = State::Disconnected;
            lobby_.clear();
            break;
        case Kind::JoinedLobby:
            state_ = State::InLobby;
            lobby_ = note.name;
            break;
        case Kind::LeftLobby:
            // The check keeps a late LeftLobby from pulling a client that is already InRoom back
            // to Connected.
            if (state_ == State::InLobby) state_ = State::Connected;
            lobby_.clear();
            break;
        case Kind::JoinedRoom:
            // The snapshot moves into the client, so the listener gets an empty note.room and has
            // to read the room from the client. The name and the master stay in the note.
            room_ = std::move(note.room);
            note.room = {};
            state_ = State::InRoom;
            lobby_.clear();
            lastRoomName_ = room_.name;
            note.master = room_.master;
            break;
        case Kind::LeftRoom:
            state_ = State::Connected;
            room_ = {};
            break;
        case Kind::MemberEntered: {
            // A returning member replaces the entry with the same number, so numbers stay unique
            // in the list.
            if (RoomMember* m = room_.Member(note.member.number))
                *m = note.member;
            else
                room_.members.push_back(note.member);
            std::sort(room_.members.begin(), room_.members.end(),
                      [](const RoomMember& a, const RoomMember& b) { return a.number < b.number; });
            break;
        }
        case Kind::MemberLeft:
            if (RoomMember* m = room_.Member(note.member.number)) {
                // Copied out because erase_if moves elements while it runs, and m would then point
                // at another member.
                const std::int32_t number = m->number;
                m->active = false;
                // Copied before the erase, so the listener still gets the nickname and properties
                // of someone who has gone. With inactive set, the member stays in the room with
                // active false.
                note.member = *m;
                if (!note.inactive)
                    std::erase_if(room_.members,
                                  [number](const RoomMember& x) { return x.number == number; });
            }
            break;
        case Kind::RoomPropertiesChanged:
            // Merges key by key: with A=1 and B=2 stored, a change of B=3 gives A=1 and B=3. The
            // note itself still holds only the changed keys.
            for (const auto& [key, value] : note.properties) room_.properties.insert_or_assign(key, value);
            break;
        case Kind::MemberPropertiesChanged:
            // The listener gets the whole updated member in note.member and just the written keys
            // in note.properties. A number not in the room leaves the note as it came.
            if (RoomMember* m = room_.Member(note.member.number)) {
                for (const auto& [key, value] : note.properties) m->properties.insert_or_assign(key, value);
                const RoomTable written = note.properties;
                note.member = *m;
                note.properties = written;
            }
            break;
        case Kind::MasterSwitched:
            room_.master = note.master;
            break;
        case Kind::RoomStateChanged: {
            // The size known from joining is kept, whatever the decoded options hold, since an
            // absent maxMembers would have become the default.
            const std::int32_t max = room_.options.maxMembers;
            room_.options = note.room.options;
            room_.options.maxMembers = max;
            break;
        }
        default:
            break;
    }
}

}  // namespace CarromOnline
