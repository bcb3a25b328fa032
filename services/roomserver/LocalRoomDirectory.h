/*
 * Holds two indexes over the same rooms that must change together, so that a key found through a
 * lobby can be looked up without a check. Rooms are handed out as shared pointers, so one that was
 * removed lives on while a caller still holds it.
 */
#pragma once
// Every room in this process: a table by key, and per lobby its rooms in creation order.
#include "services/roomserver/RoomDirectory.h"

#include <map>
#include <random>
#include <unordered_map>

namespace Carrom::RoomServer {

class LocalRoomDirectory final : public RoomDirectory {
public:
    // A fixed seed makes the random picks repeatable on the same library.
    explicit LocalRoomDirectory(std::uint64_t seed = std::random_device{}()) : random_(seed) {}

    std::shared_ptr<Room> Find(const std::string& key) const override;
    std::shared_ptr<Room> Create(const std::string& key, const std::string& name, const std::string& lobbyKey,
                                 const std::string& lobbyName, const RoomOptions& options,
                                 std::int64_t nowMs) override;
    std::shared_ptr<Room> PickRandom(const std::string& lobbyKey, std::int32_t maxMembers,
                                     RoomProtocol::MatchmakingMode mode) override;
    void Remove(const std::string& key) override;
    void ForEach(const std::function<void(const std::string& key, Room& room)>& visit) const override;
    std::size_t Size() const override { return rooms_.size(); }

private:
    // Remembers the lobby so that Remove can clear both tables from the room key alone.
    struct Entry {
        std::shared_ptr<Room> room;
        std::string lobbyKey;
    };
    std::unordered_map<std::string, Entry> rooms_;
    // lobby key -> creation order -> room key
    std::unordered_map<std::string, std::map<std::uint64_t, std::string>> lobbies_;
    // Numbers are not reused after a removal, so a newer room sorts behind the older ones.
    std::uint64_t nextOrder_ = 1;
    std::mt19937_64 random_;
};

}  // namespace Carrom::RoomServer
