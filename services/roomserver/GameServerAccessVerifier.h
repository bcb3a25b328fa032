#pragma once
// Asks the game server's "checkRoomAccess" action whether a user id and access token belong together:
// one HTTP POST per question, on a thread of its own, each bounded by a time-out. Plain http only:
// the game server this talks to runs next to the room service (same machine or private network).
#include "services/roomserver/AccessVerifier.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace Carrom::RoomServer {

class GameServerAccessVerifier final : public AccessVerifier {
public:
    // `baseUrl` is the game server's base, e.g. "http://127.0.0.1:8765/carrom/v1/"; nullptr with error
    // set when it is not an http URL.
    static std::unique_ptr<GameServerAccessVerifier> Create(const std::string& baseUrl,
                                                            std::chrono::milliseconds timeout,
                                                            std::string& error);
    // Abandons questions in flight: their `done` is never called (destroy it after its users).
    ~GameServerAccessVerifier() override;

    void Verify(std::int32_t userId, const std::string& token,
                std::function<void(AccessVerdict)> done) override;

private:
    struct Impl;
    explicit GameServerAccessVerifier(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Carrom::RoomServer
