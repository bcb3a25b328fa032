/*
 * Runs one table search by reacting to the match finder's callbacks. Start checks its arguments,
 * registers with the finder and connects; from there each callback asks for the next step, from
 * lobby to random or named room, creating one when none is found. A joined room's name goes into
 * the preferences, and that stored name later decides whether a drop is worth reconnecting. The
 * two reconnection flags and the window's start time are shared by the callbacks and
 * ReconnectRoutine, so a failed attempt continues the old window instead of opening a new one.
 */
#include "online/MatchSearch.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "server/PreferenceManager.h"
#include "server/Settings.h"
#include "server/Utility.h"

namespace CarromOnline {

namespace {

constexpr const char* kOnline = "ONLINE";

// A socket that closes itself.
class Socket {
public:
    // Takes over the descriptor; -1 from a failed socket call is allowed and is not closed.
    // Copying is deleted because two owners would close the same number twice.
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

struct HostPort {
    std::string host;
    std::string port;
};

// ws://HOST[:PORT][/...] or wss://...; IPv6 hosts in brackets.
std::optional<HostPort> ParseServiceUrl(std::string_view url) {
    std::string_view rest;
    std::string port;
    if (url.starts_with("ws://")) {
        rest = url.substr(5);
        port = "80";
    } else if (url.starts_with("wss://")) {
        rest = url.substr(6);
        port = "443";
    } else {
        return std::nullopt;
    }
    // Path, query and fragment are cut first, so a colon or bracket in them cannot be taken for a
    // port or an IPv6 host. With none present, find_first_of gives npos and the whole rest stays.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    std::string_view host;
    if (rest.starts_with("[")) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // The brackets are dropped because the resolver wants the bare address. After the closing
        // one, nothing or a port may follow.
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(":")) return std::nullopt;
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        // Keeps the colon, so both host forms reach the port check below alike: HOST:8080 leaves
        // ":8080", HOST alone leaves nothing and the scheme's default port stands.
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon);
    }
    if (rest.starts_with(":")) {
        const std::string_view digits = rest.substr(1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text must be a number from 1 to 65535: a lone colon, "80x", "0" and "70000"
        // all reject the address. An IPv6 host without brackets mostly ends here too, as what
        // follows its first colon is no plain number.
        if (error != std::errc{} || end != digits.data() + digits.size() || value == 0 || value > 65535)
            return std::nullopt;
        port = std::string(digits);
    }
    if (host.empty()) return std::nullopt;
    return HostPort{std::string(host), port};
}

// Opens a non-blocking connection and waits for its outcome, since a blocking connect could hold
// the caller far longer than the timeout. The Socket closes on every return path, so a successful
// test leaves no connection behind.
bool ConnectsWithin(const addrinfo& address, std::chrono::milliseconds timeout) {
    Socket socket(
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (socket.fd() < 0) return false;
    if (::connect(socket.fd(), address.ai_addr, address.ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd waiting{socket.fd(), POLLOUT, 0};
    if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1) return false;
    int error = 0;
    socklen_t length = sizeof error;
    // poll also reports a refused connection as ready, so the socket's pending error decides
    // whether it really opened.
    return ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

std::string MatchSearch::LobbyFor(int style, int entryFee, const std::string& gameType) {
    if (gameType != kOnline) return kFriendLobby;
    return "OL" + std::to_string(style) + "-" + std::to_string(entryFee);
}

bool MatchSearch::CanReachService(const std::string& url, std::chrono::milliseconds timeout) {
    const std::optional<HostPort> target = ParseServiceUrl(url);
    if (!target) return false;
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are asked for and tried in the resolver's order until one
    // opens.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target->host.c_str(), target->port.c_str(), &hints, &found) != 0) return false;
    bool reached = false;
    for (const addrinfo* a = found; a && !reached; a = a->ai_next) reached = ConnectsWithin(*a, timeout);
    ::freeaddrinfo(found);
    return reached;
}

MatchSearch::MatchSearch(engine::Application& app, OnlineMatchFinder& finder, Probe probe)
    : app_(app), finder_(finder), probe_(std::move(probe)) {
    // The services are looked up at each test rather than now, so ones added later count. Without
    // a configured room service the platform's network report alone decides, and without an HTTP
    // client that step is skipped.
    if (!probe_) {
        probe_ = [&app] {
            const engine::HttpClient* http = app.Find<engine::HttpClient>();
            if (http && !http->IsNetworkReachable()) return false;
            const Carrom::Settings* settings = app.Find<Carrom::Settings>();
            if (!settings || settings->roomServerUrl.empty()) return true;
            // Short: the probe runs on the frame loop while the reconnecting screen is up.
            return CanReachService(settings->roomServerUrl, std::chrono::milliseconds(1000));
        };
    }
}

MatchSearch::~MatchSearch() {
    // The finder holds a plain pointer to this object and the routine runs on its members, so both
    // ties must end before it goes.
    Stop();
}

Carrom::PreferenceManager* MatchSearch::Prefs() const {
    return app_.Find<Carrom::PreferenceManager>();
}

bool MatchSearch::Online() const {
    return gameType_ == kOnline;
}

bool MatchSearch::Start(int style, int entryFee, const std::string& gameType, const std::string& roomName) {
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) {
        engine::LogWarning("match search: no preferences in this game");
        return false;
    }
    if (style != 0 && style != 1) {
        engine::LogWarning("match search: unknown game style " + std::to_string(style));
        return false;
    }
    if (entryFee < 0) {
        engine::LogWarning("match search: an entry fee cannot be negative");
        return false;
    }
    if (gameType.empty()) {
        engine::LogWarning("match search: no game type");
        return false;
    }
    const int userId = prefs->UserId();
    if (userId <= 0) {
        engine::LogWarning("match search: no user is signed in");
        return false;
    }
    // An online search without a name gets the user id in front of a random code, for example
    // "42-" and five more characters for user 42.
    std::string room = roomName;
    if (room.empty()) {
        if (gameType != kOnline) {
            engine::LogWarning("match search: a friend room needs a room code");
            return false;
        }
        room = std::to_string(userId) + "-" + Carrom::Utility::RandomRoomCode(kRoomCodeLength);
    }

    // All checks come before this line, so a refused call leaves a running search untouched.
    // Stopping first also keeps this object from being registered twice.
    Stop();
    style_ = style;
    gameType_ = gameType;
    lobbyName_ = LobbyFor(style, entryFee, gameType);
    roomName_ = room;
    prefs->GameType(gameType_);
    active_ = true;
    // Registered before connecting, so that a callback raised from inside Connect is not missed.
    finder_.AddCallback(this);
    finder_.Connect(2, lobbyName_, roomName_);
    // Resuming the room the finder still holds (it outlives scene changes): nothing will be joined,
    // so report it as joined now.
    if (finder_.Client().InRoom() && finder_.Client().Room().name == roomName_) OnJoinedRoom();
    return true;
}

// May be called repeatedly: active_ guards the removal and the rest only resets values. Style,
// game type and names stay, so Online() and the accessors still answer for the last search.
void MatchSearch::Stop() {
    if (reconnect_) app_.routines().Stop(reconnect_);
    reconnect_ = {};
    reconnectAttempt_ = false;
    rejoinPending_ = false;
    reconnectStartedAt_ = -1;
    if (active_) finder_.RemoveCallback(this);
    active_ = false;
}

void MatchSearch::Leave() {
    finder_.LeaveRoom(true);
    finder_.LeaveLobby();
    finder_.Client().Disconnect();
    if (!Online()) ForgetStoredRoom();
    // Last, so that a reconnection set off by the disconnect above is ended too.
    Stop();
}

bool MatchSearch::Reconnecting() const {
    // The routine ends as soon as it has asked for a connection; the two flags cover the time from
    // then until the outcome arrives.
    return reconnectAttempt_ || rejoinPending_ || (reconnect_ && app_.routines().IsRunning(reconnect_));
}

bool MatchSearch::Matched() const {
    const RoomClient& client = finder_.Client();
    return client.InRoom() && static_cast<std::int32_t>(client.Room().members.size()) >= finder_.playerCount;
}

bool MatchSearch::HasStoredRoom() const {
    const Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) return false;
    return (Online() ? prefs->OnlineRoomName() : prefs->PrivateRoomName()).has_value();
}

void MatchSearch::ForgetStoredRoom() {
    Carrom::PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    if (Online()) {
        prefs->OnlineRoomName(std::nullopt);
    } else {
        prefs->PrivateRoomName(std::nullopt);
        prefs->JoinRoomCode("");
    }
}

void MatchSearch::ReportMembers() {
    const RoomClient& client = finder_.Client();
    // Outside a room the hook gets an empty list, which lets the screen clear the opponent's seat.
    if (onRoomChanged) onRoomChanged(client.InRoom() ? client.Room().members : std::vector<RoomMember>{});
}

void MatchSearch::OnConnected() {
    reconnectAttempt_ = false;
    // Closes the window. After a drop at second 100 and a connection at 110, a drop at 150 gets
    // its full 60 seconds instead of the 10 left of the first.
    reconnectStartedAt_ = -1;
}

void MatchSearch::OnConnectedToMaster() {
    if (rejoinPending_) return;  // the client sends the rejoin itself
    finder_.ConnectFromRoom();
}

void MatchSearch::OnConnectionFail(std::int32_t cause) {
    OnFailedToConnect(cause);
}

void MatchSearch::OnFailedToConnect(std::int32_t cause) {
    // A reconnection that could not reach the service is one more drop: keep trying inside the
    // window the first drop opened. A first connection that fails is left to the screen's timer.
    if (!reconnectAttempt_) return;
    // Both flags must be cleared before HandleDrop, because StartReconnecting does nothing while
    // Reconnecting() is true.
    reconnectAttempt_ = false;
    rejoinPending_ = false;
    HandleDrop(cause);
}

void MatchSearch::OnDisconnected(std::int32_t cause) {
    reconnectAttempt_ = false;
    rejoinPending_ = false;
    HandleDrop(cause);
}

void MatchSearch::HandleDrop(std::int32_t cause) {
    if (cause == DisconnectCause::Exception || cause > DisconnectCause::ClientTimeout) {
        ForgetStoredRoom();
        return;
    }
    if (HasStoredRoom()) StartReconnecting();
}

void MatchSearch::OnJoinedLobby() {
    finder_.ConnectFromRoom();
}

void MatchSearch::OnJoinRandomFailed(std::int32_t code, const std::string& /*message*/) {
    if (code != FailureCode::NoRandomRoom) return;
    // The stored name is dropped before a new room is created; OnJoinedRoom stores the one that
    // replaces it. Other failure codes are left to the screen's deadline.
    ForgetStoredRoom();
    finder_.CreateRoom();
}

void MatchSearch::OnCreatedRoom() {
    RoomTable mode;
    // The creator's style travels as a room property; the matching screen reads it back before the
    // match, so both sides play the same one.
    mode.emplace(kPlayModeKey, static_cast<std::int32_t>(style_));
    finder_.Client().SetRoomProperties(mode, true);
}

void MatchSearch::OnJoinRoomFailed(std::int32_t code, const std::string& message) {
    rejoinPending_ = false;
    switch (code) {
        case FailureCode::NoSuchMemberToRejoin:
        case FailureCode::InactiveMemberStillThere:
            // Stopped before the hook runs, so a new search started from the hook would not be
            // cancelled here.
            Stop();
            if (onClosed) onClosed();
            return;
        case FailureCode::RoomDoesNotExist:
        case FailureCode::RoomFull:
            // With the stored name gone, an online search can go on to a random room. A friend
            // room has no substitute, so its user is told instead.
            ForgetStoredRoom();
            if (Online())
                finder_.ConnectFromRoom();
            else if (onAlert)
                onAlert(message);
            return;
        default:
            return;
    }
}

void MatchSearch::OnJoinedRoom() {
    rejoinPending_ = false;
    RoomClient& client = finder_.Client();
    if (!client.InRoom()) return;
    const std::string& name = client.Room().name;
    // Stored before the hooks run: HandleDrop reconnects only while a name is stored.
    if (Carrom::PreferenceManager* prefs = Prefs()) {
        if (Online())
            prefs->OnlineRoomName(name);
        else
            prefs->PrivateRoomName(name);
    }
    if (onRoomJoined) onRoomJoined(name);
    ReportMembers();
}

void MatchSearch::OnPlayerEnteredRoom(const RoomMember& /*member*/) {
    ReportMembers();
}

void MatchSearch::OnPlayerLeftRoom(const RoomMember& /*member*/) {
    ReportMembers();
}

void MatchSearch::StartReconnecting() {
    if (Reconnecting()) return;
    // An open window means an earlier attempt failed. Its start time is kept, so repeated failures
    // share one 60-second limit.
    const bool retry = reconnectStartedAt_ >= 0;
    if (!retry) reconnectStartedAt_ = app_.time().realtimeSinceStartup;
    reconnect_ = app_.routines().Start(this, ReconnectRoutine(retry));
}

engine::Routine MatchSearch::ReconnectRoutine(bool waitFirst) {
    const engine::Time& time = app_.time();
    // Tests fall due on a fixed cadence from the start, so slow or uneven frames do not stretch it.
    // After a reconnection that failed, the next test waits its turn instead of hammering the service.
    double due = time.realtimeSinceStartup + (waitFirst ? kReconnectIntervalSeconds : 0);
    for (;;) {
        if (time.realtimeSinceStartup < due - 1e-6)
            co_await engine::WaitUntil{[&time, due] { return time.realtimeSinceStartup >= due - 1e-6; }};
        // With a drop at second 100, tests fall due at 100, 102 and so on up to 160; the one due
        // at 162 is past the limit. The small margins absorb floating-point rounding.
        if (time.realtimeSinceStartup - reconnectStartedAt_ > kReconnectLimitSeconds + 1e-6) {
            reconnectStartedAt_ = -1;
            co_return;  // the screen's own timers take it from here
        }
        if (probe_()) {
            // Set before the finder is called, so that a failure reported from inside the call
            // already counts as a drop. The same holds for rejoinPending_ below.
            reconnectAttempt_ = true;
            if (finder_.Client().LastRoomName().empty()) {
                // No room joined in this run (a resumed room dropped before the rejoin came back):
                // sign in again and rejoin it by its stored name.
                if (const Carrom::PreferenceManager* prefs = Prefs())
                    finder_.roomName =
                        (Online() ? prefs->OnlineRoomName() : prefs->PrivateRoomName()).value_or(roomName_);
                finder_.MakeConnection();
            } else {
                rejoinPending_ = true;
                finder_.ReconnectAndRejoin();
            }
            co_return;
        }
        due += kReconnectIntervalSeconds;
        // After a long stall the missed tests are skipped, not run in a burst: due at 102 but
        // resumed at 107, the next would be 104, so it moves to 109.
        if (due < time.realtimeSinceStartup) due = time.realtimeSinceStartup + kReconnectIntervalSeconds;
    }
}

}  // namespace CarromOnline
