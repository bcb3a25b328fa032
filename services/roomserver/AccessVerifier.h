#pragma once
// Who may connect: a user id and its access token are checked with the game server before the
// service binds that user id to the connection.
#include <cstdint>
#include <functional>
#include <string>

namespace Carrom::RoomServer {

enum class AccessVerdict {
    Valid,        // the token belongs to the user
    Refused,      // the game server says it does not
    Unavailable,  // no answer (the game server is down, slow or answered nonsense)
};

class AccessVerifier {
public:
    virtual ~AccessVerifier() = default;
    // Calls `done` exactly once, on any thread, possibly before Verify returns.
    virtual void Verify(std::int32_t userId, const std::string& token,
                        std::function<void(AccessVerdict)> done) = 0;
};

}  // namespace Carrom::RoomServer
