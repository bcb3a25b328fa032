/*
 * Turns the messages of client connections into lobby, matchmaking and room actions. OnFrame
 * splits a WebSocket message into protocol messages, charges each to the connection's rate and
 * passes the well-formed ones to Handle, which picks the method for the operation. Connect starts
 * an access check and FinishConnect completes it on the connection's own thread. The directory,
 * the user table and room membership change under mutex_, which is taken before a room's lock;
 * relayed room messages take the room's lock alone. A connection's room pointer can outlast its
 * place there, so those messages check membership again.
 */
#include "services/roomserver/RoomService.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace Carrom::RoomServer {

using namespace RoomProtocol;

namespace {

// Versions and names are joined with a separator no valid name holds, so versions never meet.
constexpr char kVersionSeparator = '\x1f';

// Replies with the request id and at most one string. An empty key leaves the string out, and
// nothing is queued when the writer reports failure at End.
void SendSimple(RoomPeer& peer, Op op, std::int32_t rid, std::string_view key = {},
                std::string_view text = {}) {
    std::string bytes;
    MessageWriter writer(bytes);
    writer.Begin(op);
    writer.Int(Key::RequestId, rid);
    if (!key.empty()) writer.String(key, text);
    if (writer.End()) peer.Send(bytes);
}

}  // namespace

RoomService::RoomService(const RoomSettings& settings, const RoomClock& clock, AccessVerifier& verifier,
                         RoomDirectory& directory, LogSink log)
    : settings_(settings), clock_(clock), verifier_(verifier), log_(std::move(log)), directory_(directory) {}

std::int32_t RoomService::ServerTime() const {
    return ServerClockFrom(clock_.NowMs());
}

std::size_t RoomService::RoomCount() const {
    std::lock_guard lock(mutex_);
    return directory_.Size();
}

std::size_t RoomService::ConnectedUsers() const {
    std::lock_guard lock(mutex_);
    return users_.size();
}

void RoomService::Log(const RoomPeer& peer, const std::string& what) const {
    if (log_) log_(peer.Remote() + " " + what);
}

// The reply repeats the request id and the operation, so a client with several requests under way
// can tell which one failed.
void RoomService::Fail(RoomPeer& peer, std::int32_t rid, Op op, std::int32_t code,
                       const std::string& message) {
    std::string bytes;
    MessageWriter writer(bytes);
    writer.Begin(Op::Failed);
    writer.Int(Key::RequestId, rid);
    writer.Int(Key::Operation, static_cast<std::int32_t>(op));
    writer.Int(Key::Code, code);
    writer.String(Key::Message, message);
    if (writer.End()) peer.Send(bytes);
}

// A token bucket: it starts full, refills in proportion to the time passed and never holds more
// than one second's worth. With a cap of 50, a gap of 100 ms adds 100 * 50 / 1000 = 5 tokens, and
// a gap of ten seconds still leaves 50. Messages of one frame share one `now`, so nothing refills
// between them: of 60 messages in a frame, at most 50 pass at that cap.
bool RoomService::TakeToken(Connection& c, RoomPeer& peer, std::int64_t now) {
    const double cap = settings_.maxMessagesPerSecond;
    if (!c.rateStarted) {
        c.rateStarted = true;
        c.tokens = cap;
        c.refilledMs = now;
    }
    c.tokens = std::min(cap, c.tokens + static_cast<double>(now - c.refilledMs) * cap / 1000.0);
    c.refilledMs = now;
    if (c.tokens >= 1) {
        c.tokens -= 1;
        return true;
    }
    // The notice and the log line come at most once in 1000 ms; drops in between are silent.
    // Otherwise a flood of messages would cause a flood of replies.
    if (now - c.noticeMs >= 1000) {
        c.noticeMs = now;
        std::string bytes;
        MessageWriter writer(bytes);
        writer.Begin(Op::Notice);
        writer.Int(Key::Code, FailureCode::RateLimited);
        writer.String(Key::Message, "too many messages: the excess was dropped");
        if (writer.End()) peer.Send(bytes);
        Log(peer, "rate cap: dropping messages");
    }
    return false;
}

void RoomService::OnFrame(Connection& c, const std::shared_ptr<RoomPeer>& peer, std::string_view frame) {
    if (c.state == Connection::State::Closed) return;
    // The size is checked before any parsing. No message has been read yet, so request id 0 and
    // Ping merely fill the reply's fields. The connection stays open.
    if (frame.size() > kMaxClientFrameBytes) {
        Fail(*peer, 0, Op::Ping, FailureCode::BadRequest,
             "message of " + std::to_string(frame.size()) + " bytes refused; at most " +
                 std::to_string(kMaxClientFrameBytes));
        return;
    }
    MessageReader reader(frame);
    // The messages of one WebSocket message arrived together: one clock reading serves them all, and
    // a run of them inside the room (a shooter's frame is 28 events) takes the room's lock once.
    Batch batch{clock_.NowMs(), {}};
    for (;;) {
        const auto result = reader.Next();
        if (result == MessageReader::Result::End) return;
        // After a broken message the reader gives no further place to go on from, so the rest of
        // the frame is given up. A skipped message below costs only itself.
        if (result == MessageReader::Result::Broken) {
            Fail(*peer, 0, Op::Ping, FailureCode::BadRequest, "malformed message: " + reader.Error());
            return;
        }
        // The token is taken before the result is looked at further, so malformed messages count
        // against the rate as well, and those over the cap get no failure reply.
        if (!TakeToken(c, *peer, batch.nowMs)) continue;
        if (result == MessageReader::Result::SkippedMessage) {
            Fail(*peer, 0, static_cast<Op>(reader.RawOp()), FailureCode::BadRequest,
                 "malformed message: " + reader.Error());
            continue;
        }
        const Op op = reader.Operation();
        // Every other operation may take the directory lock, which comes before a room's.
        if (batch.roomLock.owns_lock() && !RelaysInRoom(op)) batch.roomLock.unlock();
        // A request without an id is answered with id 0.
        const std::int32_t rid = reader.Body().Int(Key::RequestId).value_or(0);
        Handle(c, peer, op, rid, reader.Body(), batch);
        // A refused Connect closes the connection in the middle of a frame; the messages behind it
        // must not be handled.
        if (c.state == Connection::State::Closed) return;
    }
}

// Operations that run under the room's lock alone. OnFrame keeps that lock from one of them to the
// next, so handling an operation listed here must not take mutex_: that would reverse the lock
// order and could deadlock.
bool RoomService::RelaysInRoom(Op op) {
    return op == Op::SetRoomProperties || op == Op::SetMemberProperties || op == Op::RaiseEvent ||
           op == Op::SetMaster;
}

void RoomService::Handle(Connection& c, const std::shared_ptr<RoomPeer>& peer, Op op, std::int32_t rid,
                         const TableView& body, Batch& batch) {
    // Answered before the state checks, so a client can measure the clock before it has connected.
    // The time is read anew instead of taken from the batch.
    if (op == Op::Ping) {
        std::string bytes;
        MessageWriter writer(bytes);
        writer.Begin(Op::Pong);
        writer.Int(Key::ClientTime, body.Int(Key::ClientTime).value_or(0));
        writer.Int(Key::Time, ServerTime());
        if (writer.End()) peer->Send(bytes);
        return;
    }
    if (op == Op::Connect) return Connect(c, peer, body);
    // The operation is a number cast from the wire and may match no enumerator. The range test
    // relies on the client operations lying between JoinLobby and SetRoomState; a new one outside
    // that range would be refused here.
    const auto raw = static_cast<int>(op);
    if (raw < static_cast<int>(Op::JoinLobby) || raw > static_cast<int>(Op::SetRoomState))
        return Fail(*peer, rid, op, FailureCode::UnknownOperation,
                    "unknown operation " + std::to_string(raw));
    if (c.state != Connection::State::Connected)
        return Fail(*peer, rid, op, FailureCode::NotConnected, "connect first");
    switch (op) {
        case Op::JoinLobby:
            return JoinLobby(c, *peer, rid, body);
        case Op::LeaveLobby:
            // Leaving without having joined a lobby is no error: the name is simply cleared and
            // the reply is the same.
            c.lobby.clear();
            return SendSimple(*peer, Op::LeftLobby, rid);
        case Op::JoinRandom:
            return JoinRandom(c, peer, rid, body);
        case Op::CreateRoom:
        case Op::JoinRoom:
        case Op::JoinOrCreate:
            return JoinNamed(c, peer, op, rid, body);
        case Op::Rejoin:
            return Rejoin(c, peer, rid, body);
        case Op::LeaveRoom:
            return LeaveRoom(c, *peer, rid, body.Bool(Key::Inactive).value_or(false));
        default:
            return InRoom(c, *peer, op, rid, body, batch);
    }
}

// Checks the form of the request here and leaves the token itself to the verifier. A request of
// bad form closes the connection; a second Connect only fails, as the state is no longer Fresh,
// even while the first is still being verified.
void RoomService::Connect(Connection& c, const std::shared_ptr<RoomPeer>& peer, const TableView& body) {
    if (c.state != Connection::State::Fresh)
        return Fail(*peer, 0, Op::Connect, FailureCode::NotAllowed, "already connected");
    const auto uid = body.String(Key::UserId);
    const auto token = body.String(Key::Token);
    const auto version = body.String(Key::Version);
    const auto nickname = body.String(Key::Nickname).value_or("");
    std::int32_t userId = 0;
    if (uid) {
        // The whole string must be digits: "42x" parses as 42 but stops short of the end, and a
        // number too big for 32 bits sets ec. Both give 0, which is refused below.
        const auto [ptr, ec] = std::from_chars(uid->data(), uid->data() + uid->size(), userId);
        if (ec != std::errc() || ptr != uid->data() + uid->size()) userId = 0;
    }
    std::string refusal;
    std::int32_t cause = DisconnectCause::InvalidAuthentication;
    // A missing or empty id leaves userId at 0, so the first test already holds and front() is not
    // reached for it. The last test refuses leading zeros, so "007" is not taken as another
    // spelling of user 7.
    if (userId <= 0 || !uid || uid->front() == '0')
        refusal = "the user id must be a positive decimal number";
    else if (!token || token->empty() || token->size() > 128)
        refusal = "an access token is needed";
    else if (!version || version->empty() || version->size() > 32 ||
             version->find(kVersionSeparator) != std::string_view::npos) {
        refusal = "the application version must be 1 to 32 characters";
        cause = DisconnectCause::VersionMismatch;
    } else if (nickname.size() > static_cast<std::size_t>(settings_.maxNicknameBytes))
        refusal = "the nickname is longer than " + std::to_string(settings_.maxNicknameBytes) + " bytes";
    if (!refusal.empty()) {
        Log(*peer, "connect refused: " + refusal);
        c.state = Connection::State::Closed;
        peer->Kick(cause, refusal);
        return;
    }
    // The state changes before the question is asked, since FinishConnect accepts a verdict only
    // while Verifying. The identity stored here counts for nothing until then: Handle refuses
    // lobby and room operations in this state.
    c.state = Connection::State::Verifying;
    c.who.userId = userId;
    c.who.nickname = std::string(nickname);
    c.version = std::string(*version);
    // The verdict may arrive on another thread, so it is posted to the connection's own, where its
    // state is handled. The callback keeps the peer alive but holds `c` only by reference, so `c`
    // must last until the posted action has run.
    verifier_.Verify(userId, std::string(*token), [this, &c, peer](AccessVerdict verdict) {
        peer->Post([this, &c, peer, verdict] { FinishConnect(c, peer, verdict); });
    });
}

void RoomService::FinishConnect(Connection& c, const std::shared_ptr<RoomPeer>& peer, AccessVerdict verdict) {
    if (c.state != Connection::State::Verifying) return;  // closed meanwhile
    // Only Refused blames the token. Any other verdict but Valid is reported as the check being
    // unavailable, so the client can tell a bad token from a game server that did not answer.
    if (verdict != AccessVerdict::Valid) {
        const bool refused = verdict == AccessVerdict::Refused;
        Log(*peer, "user " + std::to_string(c.who.userId) +
                       (refused ? " refused: token does not match" : " refused: game server unavailable"));
        c.state = Connection::State::Closed;
        peer->Kick(
            refused ? DisconnectCause::InvalidAuthentication : DisconnectCause::AuthenticationUnavailable,
            refused ? "the access token does not belong to this user"
                    : "the game server could not check the access token");
        return;
    }
    // Declared outside the block so that the old connection is logged and kicked after mutex_ is
    // released.
    std::shared_ptr<RoomPeer> replaced;
    {
        std::lock_guard lock(mutex_);
        // Creates an empty entry for a user not seen before; its weak pointer then locks to null
        // and nothing is replaced.
        User& user = users_[c.who.userId];
        replaced = user.peer.lock();
        if (replaced && replaced != peer) {
            // The same user connected again before the old connection was seen to drop: the old one
            // gives up its place now, so the new one can rejoin it.
            if (auto room = user.room.lock()) {
                std::lock_guard roomLock(room->mutex);
                room->Drop(replaced.get(), clock_.NowMs());
            }
        }
        // From here the entry belongs to the new connection. When the old one closes later,
        // OnClosed sees a different peer in it and leaves it alone.
        user.peer = peer;
        user.room.reset();
    }
    if (replaced && replaced != peer) {
        Log(*replaced, "user " + std::to_string(c.who.userId) + " replaced by " + peer->Remote());
        replaced->Kick(DisconnectCause::Replaced, "the same user connected again");
    }
    c.state = Connection::State::Connected;
    Log(*peer, "user " + std::to_string(c.who.userId) + " connected, version " + c.version);
    std::string bytes;
    MessageWriter writer(bytes);
    writer.Begin(Op::Connected);
    writer.Int(Key::UserId, c.who.userId);
    writer.Int(Key::Time, ServerTime());
    if (writer.End()) peer->Send(bytes);
}

// Lengths are in bytes, not characters. The cast matters where char is signed: the bytes of a
// non-ASCII UTF-8 letter would be negative there and be taken for control characters.
bool RoomService::ValidName(std::string_view name) const {
    return !name.empty() && name.size() <= static_cast<std::size_t>(settings_.maxNameBytes) &&
           name.find(kVersionSeparator) == std::string_view::npos &&
           std::none_of(name.begin(), name.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
}

// Version "1.2" and name "table" give "1.2", the separator, then "table". Neither part can hold
// the separator, so two different pairs cannot make the same key. Lobby keys are built the same
// way.
std::string RoomService::KeyOf(const Connection& c, std::string_view name) const {
    std::string key = c.version;
    key.push_back(kVersionSeparator);
    key.append(name);
    return key;
}

// Only remembers the name on the connection; the directory is not touched and no lock is needed.
// The name later serves as the default lobby for JoinRandom and for creating a room.
void RoomService::JoinLobby(Connection& c, RoomPeer& peer, std::int32_t rid, const TableView& body) {
    if (c.room) return Fail(peer, rid, Op::JoinLobby, FailureCode::AlreadyInRoom, "leave the room first");
    const auto lobby = body.String(Key::Lobby);
    if (!lobby || !ValidName(*lobby))
        return Fail(peer, rid, Op::JoinLobby, FailureCode::BadRequest,
                    "a lobby needs a name of 1 to " + std::to_string(settings_.maxNameBytes) + " bytes");
    c.lobby = std::string(*lobby);
    SendSimple(peer, Op::JoinedLobby, rid, Key::Lobby, c.lobby);
}

// Fields the client left out keep the defaults of RoomOptions, and so does everything when there
// is no options table. nullopt means a value was out of range, with the reason in `error`.
std::optional<RoomOptions> RoomService::ReadOptions(const TableView& body, std::string& error) const {
    RoomOptions options;
    const auto nested = body.Nested(Key::Options);
    if (!nested) return options;
    const TableView& o = *nested;
    if (auto v = o.Int(Key::MaxMembers)) options.maxMembers = *v;
    if (auto v = o.Bool(Key::Open)) options.open = *v;
    if (auto v = o.Bool(Key::Visible)) options.visible = *v;
    if (auto v = o.Bool(Key::PublishUserIds)) options.publishUserIds = *v;
    if (auto v = o.Int(Key::MemberTtl)) options.memberTtlMs = *v;
    if (auto v = o.Int(Key::EmptyRoomTtl)) options.emptyRoomTtlMs = *v;
    if (options.maxMembers < 1 || options.maxMembers > settings_.maxMembers) {
        error = "a room holds 1 to " + std::to_string(settings_.maxMembers) + " members";
        return std::nullopt;
    }
    if (options.memberTtlMs < -1 || options.emptyRoomTtlMs < -1) {
        error = "a time-to-live is -1 or more";
        return std::nullopt;
    }
    return options;
}

void RoomService::JoinRandom(Connection& c, const std::shared_ptr<RoomPeer>& peer, std::int32_t rid,
                             const TableView& body) {
    if (c.room) return Fail(*peer, rid, Op::JoinRandom, FailureCode::AlreadyInRoom, "leave the room first");
    // A lobby named in the message wins over the one joined earlier. With neither, the name is
    // empty and ValidName refuses it.
    const std::string lobby = std::string(body.String(Key::Lobby).value_or(c.lobby));
    if (!ValidName(lobby))
        return Fail(*peer, rid, Op::JoinRandom, FailureCode::BadRequest, "join a lobby first");
    const std::int32_t max = body.Int(Key::MaxMembers).value_or(0);
    const std::int32_t fill = body.Int(Key::Fill).value_or(0);
    if (fill < 0 || fill > 2)
        return Fail(*peer, rid, Op::JoinRandom, FailureCode::BadRequest, "unknown fill mode");
    // Held from the pick to the join. Joins and changes of open or visible also need this lock, so
    // the room cannot fill up or close in between.
    std::lock_guard lock(mutex_);
    auto room = directory_.PickRandom(KeyOf(c, lobby), max, static_cast<MatchmakingMode>(fill));
    if (!room) return Fail(*peer, rid, Op::JoinRandom, FailureCode::NoRandomRoom, "no open room with space");
    std::lock_guard roomLock(room->mutex);
    room->Join(peer, c.who, rid, false);
    c.room = room;
    // The client did not name the room, so its key is rebuilt from the room's own name.
    c.roomKey = KeyOf(c, room->Name());
    c.lobby.clear();
    users_[c.who.userId].room = room;
}

// The caller holds mutex_. The user's own place is checked before open and space, so someone with
// an inactive place in a full room is told to rejoin, not that the room is full. Each failure
// leaves the connection as it was, lobby included.
bool RoomService::JoinExisting(Connection& c, const std::shared_ptr<RoomPeer>& peer, Op op, std::int32_t rid,
                               const std::string& key, Room& room, std::shared_ptr<Room> shared) {
    std::lock_guard roomLock(room.mutex);
    if (room.InactiveMemberOf(c.who.userId) != 0) {
        Fail(*peer, rid, op, FailureCode::InactiveMemberStillThere,
             "this user still holds an inactive place in the room: rejoin it");
        return false;
    }
    if (room.ActiveMemberOf(c.who.userId) != 0) {
        Fail(*peer, rid, op, FailureCode::AlreadyInRoom, "this user is in the room already");
        return false;
    }
    if (!room.Options().open) {
        Fail(*peer, rid, op, FailureCode::RoomClosed, "the room is closed");
        return false;
    }
    if (!room.HasSpace()) {
        Fail(*peer, rid, op, FailureCode::RoomFull, "the room is full");
        return false;
    }
    room.Join(peer, c.who, rid, false);
    c.room = std::move(shared);
    c.roomKey = key;
    c.lobby.clear();
    users_[c.who.userId].room = c.room;
    return true;
}

void RoomService::JoinNamed(Connection& c, const std::shared_ptr<RoomPeer>& peer, Op op, std::int32_t rid,
                            const TableView& body) {
    if (c.room) return Fail(*peer, rid, op, FailureCode::AlreadyInRoom, "leave the room first");
    const auto name = body.String(Key::Name);
    if (!name || !ValidName(*name))
        return Fail(*peer, rid, op, FailureCode::BadRequest,
                    "a room needs a name of 1 to " + std::to_string(settings_.maxNameBytes) + " bytes");
    const std::string key = KeyOf(c, *name);
    // Held from Find to the end, so two clients asking for the same new name cannot both find it
    // free. Create therefore meets no taken key, and its result is used without a null check.
    std::lock_guard lock(mutex_);
    auto existing = directory_.Find(key);
    if (existing && op == Op::CreateRoom)
        return Fail(*peer, rid, op, FailureCode::RoomNameTaken, "a room of that name exists");
    if (existing) {
        JoinExisting(c, peer, op, rid, key, *existing, existing);
        return;
    }
    // Only CreateRoom and JoinOrCreate go on from here. Options are read just for a new room;
    // JoinOrCreate ignores them when the room exists.
    if (op == Op::JoinRoom)
        return Fail(*peer, rid, op, FailureCode::RoomDoesNotExist, "no room of that name");
    std::string error;
    const auto options = ReadOptions(body, error);
    if (!options) return Fail(*peer, rid, op, FailureCode::BadRequest, error);
    // Unlike in JoinRandom, an empty lobby is allowed. Such a room can be reached by name, but no
    // random join asks for an empty lobby.
    const std::string lobby = std::string(body.String(Key::Lobby).value_or(c.lobby));
    if (!lobby.empty() && !ValidName(lobby))
        return Fail(*peer, rid, op, FailureCode::BadRequest, "bad lobby name");
    auto room = directory_.Create(key, std::string(*name), KeyOf(c, lobby), lobby, *options, clock_.NowMs());
    room->SetAffinity(peer->PlaceRoom());
    // The room is in the directory already, but finding it takes mutex_, so nobody else gets to it
    // before its creator has joined.
    std::lock_guard roomLock(room->mutex);
    room->SetRateCap(settings_.maxRoomMessagesPerSecond, clock_.NowMs());
    // The last argument is true only here, where the joining client has just created the room.
    room->Join(peer, c.who, rid, true);
    c.room = room;
    c.roomKey = key;
    c.lobby.clear();
    users_[c.who.userId].room = room;
}

void RoomService::Rejoin(Connection& c, const std::shared_ptr<RoomPeer>& peer, std::int32_t rid,
                         const TableView& body) {
    if (c.room) return Fail(*peer, rid, Op::Rejoin, FailureCode::AlreadyInRoom, "leave the room first");
    const auto name = body.String(Key::Name);
    if (!name || !ValidName(*name))
        return Fail(*peer, rid, Op::Rejoin, FailureCode::BadRequest, "bad room name");
    const std::string key = KeyOf(c, *name);
    std::lock_guard lock(mutex_);
    auto room = directory_.Find(key);
    if (!room) return Fail(*peer, rid, Op::Rejoin, FailureCode::RoomDoesNotExist, "no room of that name");
    std::lock_guard roomLock(room->mutex);
    // Member number 0 stands for no inactive place. Open and space are not asked about, unlike in
    // JoinExisting: the user returns to a place that is already theirs.
    const std::int32_t number = room->InactiveMemberOf(c.who.userId);
    if (number == 0)
        return Fail(*peer, rid, Op::Rejoin, FailureCode::NoSuchMemberToRejoin,
                    "no place of this user to rejoin");
    room->Rejoin(number, peer, c.who, rid);
    c.room = room;
    c.roomKey = key;
    c.lobby.clear();
    users_[c.who.userId].room = room;
}

void RoomService::LeaveRoom(Connection& c, RoomPeer& peer, std::int32_t rid, bool inactive) {
    if (!c.room) return Fail(peer, rid, Op::LeaveRoom, FailureCode::NotInRoom, "not in a room");
    {
        std::lock_guard lock(mutex_);
        std::lock_guard roomLock(c.room->mutex);
        // The room may have dropped this peer already. The client is then told so, but the
        // connection still lets go of the room below, so it can join another.
        if (!c.room->Leave(&peer, inactive, rid, clock_.NowMs()))
            Fail(peer, rid, Op::LeaveRoom, FailureCode::NotInRoom, "not in a room");
        users_[c.who.userId].room.reset();
    }
    // Must come after the block above: this may be the last reference, and the room would then be
    // destroyed with its mutex still locked.
    c.room.reset();
    c.roomKey.clear();
}

void RoomService::InRoom(Connection& c, RoomPeer& peer, Op op, std::int32_t rid, const TableView& body,
                         Batch& batch) {
    if (!c.room) return Fail(peer, rid, op, FailureCode::NotInRoom, "not in a room");
    Room& room = *c.room;
    if (op == Op::SetRoomState) {
        // Open and visible are read by random joins, under the directory lock.
        if (batch.roomLock.owns_lock()) batch.roomLock.unlock();
        std::lock_guard lock(mutex_);
        std::lock_guard roomLock(room.mutex);
        room.SetState(peer, rid, body);
        return;
    }
    // The first relayed message of a run takes the lock, and later ones find it held. It goes with
    // the batch at the end of the frame, or earlier when another operation follows.
    if (!batch.roomLock.owns_lock() || batch.roomLock.mutex() != &room.mutex)
        batch.roomLock = std::unique_lock(room.mutex);
    // The connection can still point to a room that has dropped it, for instance after the same
    // user connected again. Only the room knows, and only under its lock.
    if (!room.HasMember(&peer))
        return Fail(peer, rid, op, FailureCode::NotInRoom, "not in this room any more");
    // A second limit, kept by the room on top of the connection's own. SetRoomState has returned
    // by now and does not count against it.
    if (!room.TakeRateToken(peer, batch.nowMs)) return;
    switch (op) {
        case Op::SetRoomProperties: {
            const auto props = body.Nested(Key::Properties);
            if (!props) return Fail(peer, rid, op, FailureCode::BadRequest, "no properties");
            room.SetProperties(peer, rid, *props);
            return;
        }
        case Op::SetMemberProperties: {
            const auto props = body.Nested(Key::Properties);
            const auto number = body.Int(Key::Number);
            if (!props || !number)
                return Fail(peer, rid, op, FailureCode::BadRequest, "no member or properties");
            room.SetMemberProperties(peer, rid, *number, *props);
            return;
        }
        case Op::RaiseEvent: {
            const auto code = body.Int(Key::Code);
            if (!code || *code < 1 || *code > 255)
                return Fail(peer, rid, op, FailureCode::BadRequest, "an event code is 1 to 255");
            const auto* data = body.Find(Key::Data);
            static constexpr char kEmptyTable[2] = {0, 0};
            if (data && data->type != ValueType::Table)
                return Fail(peer, rid, op, FailureCode::BadRequest, "event data is a table");
            // An event without data still carries an encoded table. The length is given because a
            // string_view built from the array alone would stop at its first zero byte.
            room.RaiseEvent(peer, rid, *code, data ? data->raw : std::string_view(kEmptyTable, 2));
            return;
        }
        case Op::SetMaster: {
            const auto number = body.Int(Key::Number);
            if (!number) return Fail(peer, rid, op, FailureCode::BadRequest, "no member number");
            room.SetMaster(peer, rid, *number);
            return;
        }
        default:
            return Fail(peer, rid, op, FailureCode::UnknownOperation, "unknown operation");
    }
}

// Marks the connection closed first, so a verdict still on its way is ignored by FinishConnect. A
// connection that never got past the access check has no user entry and no room to give up.
void RoomService::OnClosed(Connection& c, RoomPeer& peer) {
    const bool wasConnected = c.state == Connection::State::Connected;
    c.state = Connection::State::Closed;
    if (!wasConnected) return;
    std::lock_guard lock(mutex_);
    if (c.room) {
        std::lock_guard roomLock(c.room->mutex);
        c.room->Drop(&peer, clock_.NowMs());
    }
    const auto it = users_.find(c.who.userId);
    // The entry is erased only while it still names this peer; after a replacement it belongs to
    // the newer connection.
    if (it != users_.end() && it->second.peer.lock().get() == &peer) users_.erase(it);
    // The room's lock went with the inner block, so the room can be freed here if this was the
    // last reference.
    c.room.reset();
}

// Empties the rooms but leaves them in the directory, and forgets the users. Each room is cleared
// under its own lock, as connections may still be using it.
void RoomService::DropAll() {
    std::lock_guard lock(mutex_);
    directory_.ForEach([](const std::string&, Room& room) {
        std::lock_guard roomLock(room.mutex);
        room.Clear();
    });
    users_.clear();
}

void RoomService::Sweep() {
    const std::int64_t now = clock_.NowMs();
    std::lock_guard lock(mutex_);
    // Expired rooms are noted first and removed afterwards, since removing one during ForEach
    // would change the directory while it is being walked. mutex_ stays held throughout, so nobody
    // can join a room between its expiry and its removal.
    std::vector<std::string> expired;
    directory_.ForEach([&](const std::string& key, Room& room) {
        std::lock_guard roomLock(room.mutex);
        if (room.Sweep(now)) expired.push_back(key);
    });
    for (const auto& key : expired) directory_.Remove(key);
}

}  // namespace Carrom::RoomServer
