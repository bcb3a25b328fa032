/*
 * Drives a room client from the test's own thread: the listener appends each notification to one
 * list, and the waits pump the queue and search that list until a condition holds or time runs
 * out. Connect, Create and Join send a request and then wait for the notification that confirms
 * it, so a refusal by the service turns into false only after the whole bound.
 */
#include "services/roomserver/tests/TestPlayer.h"

#include <thread>

namespace Carrom::RoomServer::Testing {

namespace {

CarromOnline::RoomClientOptions OptionsFor(const std::string& url, std::string version) {
    CarromOnline::RoomClientOptions options;
    options.url = url;
    options.appVersion = std::move(version);
    options.connection.pingInterval = std::chrono::milliseconds(100);
    return options;
}

}  // namespace

TestPlayer::TestPlayer(const std::string& url, std::int32_t id, std::string t, std::string nick,
                       std::string version)
    : userId(id),
      token(std::move(t)),
      nickname(std::move(nick)),
      client_(queue_, OptionsFor(url, std::move(version))) {
    client_.SetListener([this](const RoomNotification& note) { seen_.push_back(note); });
}

void TestPlayer::Pump() {
    queue_.Drain();
    client_.Dispatch();
}

bool TestPlayer::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // Pumping and testing come before the deadline check, so the condition is tried at least
        // once even with a bound of zero.
        Pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

RoomNotification TestPlayer::WaitFor(Kind kind, const std::function<bool(const RoomNotification&)>& also,
                                     std::chrono::milliseconds bound) {
    std::size_t& from = cursor_[kind];
    RoomNotification found;
    bool ok = false;
    WaitUntil(
        [&] {
            for (std::size_t i = from; i < seen_.size(); ++i) {
                if (seen_[i].kind != kind || (also && !also(seen_[i]))) continue;
                found = seen_[i];
                // With notes of this kind at 2 and 5 and `also` matching only 5, the position
                // becomes 6 and no later wait returns the one at 2.
                from = i + 1;
                ok = true;
                return true;
            }
            return false;
        },
        bound);
    // The position has not moved on a timeout, so a note that arrives late still goes to the next
    // wait for its kind.
    if (!ok) {
        found = {};
        found.kind = Kind::Notice;
        found.message = "timed out";
    }
    return found;
}

// Counts the whole history, including notes a wait has already taken, and does not pump first.
int TestPlayer::Count(Kind kind) const {
    int n = 0;
    for (const auto& note : seen_) n += note.kind == kind;
    return n;
}

bool TestPlayer::Connect() {
    client_.Connect(userId, token, nickname);
    return WaitFor(Kind::Connected).kind == Kind::Connected;
}

bool TestPlayer::Create(const std::string& name, CarromOnline::RoomCreateOptions options,
                        const std::string& lobby) {
    if (!client_.CreateRoom(name, lobby, options)) return false;
    return WaitFor(Kind::JoinedRoom).kind == Kind::JoinedRoom;
}

bool TestPlayer::Join(const std::string& name) {
    if (!client_.JoinRoom(name)) return false;
    return WaitFor(Kind::JoinedRoom).kind == Kind::JoinedRoom;
}

}  // namespace Carrom::RoomServer::Testing
