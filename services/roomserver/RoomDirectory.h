#pragma once
// Where rooms are placed and found: by name, and at random within a lobby. Today every room lives in
// this process (LocalRoomDirectory). Rooms never talk to each other, so a service spread over several
// machines needs only another directory: one that knows which machine holds a room and lists the
// rooms of a lobby across all of them (see README.md). Nothing else in the service asks where a room is.
//
// Threading: the service calls every method under its directory lock.
#include "services/roomserver/Room.h"
#include "services/roomserver/protocol/RoomProtocol.h"

#include <functional>
#include <memory>
#include <string>

namespace Carrom::RoomServer {

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    // `key` names a room within one application version (versions never meet).
    virtual std::shared_ptr<Room> Find(const std::string& key) const = 0;
    // A new room under `key` in `lobbyKey`; nullptr when the key is taken.
    virtual std::shared_ptr<Room> Create(const std::string& key, const std::string& name,
                                         const std::string& lobbyKey, const std::string& lobbyName,
                                         const RoomOptions& options, std::int64_t nowMs) = 0;
    // An open, visible room of the lobby with space (and `maxMembers` members at most when that is
    // not 0), picked as `mode` says; nullptr when there is none.
    virtual std::shared_ptr<Room> PickRandom(const std::string& lobbyKey, std::int32_t maxMembers,
                                             RoomProtocol::MatchmakingMode mode) = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual void ForEach(const std::function<void(const std::string& key, Room& room)>& visit) const = 0;
    virtual std::size_t Size() const = 0;
};

}  // namespace Carrom::RoomServer
