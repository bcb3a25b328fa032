#pragma once
// One game's side of the room service in a test: a RoomClient with its own main-thread queue, and
// every notification it delivered, in order. Waits pump the queue until a condition holds or a
// bound passes.
#include "online/room/RoomClient.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Carrom::RoomServer::Testing {

using CarromOnline::RoomNotification;
using Kind = RoomNotification::Kind;

class TestPlayer {
public:
    TestPlayer(const std::string& url, std::int32_t userId, std::string token,
               std::string nickname = "Player,1", std::string version = "1");

    CarromOnline::RoomClient& Client() { return client_; }
    void Pump();
    // Pumps until `done` holds; false after `bound`.
    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds bound = std::chrono::seconds(10));
    // The next notification of `kind` not yet taken by an earlier WaitFor of that kind (and matching
    // `also` when given); a default one with kind Notice and message "timed out" after `bound`.
    RoomNotification WaitFor(Kind kind, const std::function<bool(const RoomNotification&)>& also = {},
                             std::chrono::milliseconds bound = std::chrono::seconds(10));
    int Count(Kind kind) const;
    const std::vector<RoomNotification>& Seen() const { return seen_; }

    // Connect and wait for Connected; false when it did not come.
    bool Connect();
    bool Create(const std::string& name, CarromOnline::RoomCreateOptions options = {},
                const std::string& lobby = "L");
    bool Join(const std::string& name);

    std::int32_t userId;
    std::string token;
    std::string nickname;

private:
    engine::MainThreadQueue queue_;
    CarromOnline::RoomClient client_;
    std::vector<RoomNotification> seen_;
    std::map<Kind, std::size_t> cursor_;
};

}  // namespace Carrom::RoomServer::Testing
