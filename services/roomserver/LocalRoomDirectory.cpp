/*
 * Keeps rooms findable by key and by lobby, and picks one for matchmaking. Create writes a room
 * into both tables under a fresh order number, PickRandom walks one lobby's rooms in that order,
 * and Remove takes the room out of both. Nothing here locks, so callers must serialize the calls.
 */
#include "services/roomserver/LocalRoomDirectory.h"

#include <vector>

namespace Carrom::RoomServer {

std::shared_ptr<Room> LocalRoomDirectory::Find(const std::string& key) const {
    const auto it = rooms_.find(key);
    return it == rooms_.end() ? nullptr : it->second.room;
}

std::shared_ptr<Room> LocalRoomDirectory::Create(const std::string& key, const std::string& name,
                                                 const std::string& lobbyKey, const std::string& lobbyName,
                                                 const RoomOptions& options, std::int64_t nowMs) {
    // A taken key is refused before an order number is used up, and the existing room stays as it
    // is.
    if (rooms_.count(key)) return nullptr;
    const std::uint64_t order = nextOrder_++;
    auto room = std::make_shared<Room>(name, lobbyName, options, nowMs, order);
    rooms_.emplace(key, Entry{room, lobbyKey});
    lobbies_[lobbyKey].emplace(order, key);
    return room;
}

std::shared_ptr<Room> LocalRoomDirectory::PickRandom(const std::string& lobbyKey, std::int32_t maxMembers,
                                                     RoomProtocol::MatchmakingMode mode) {
    const auto lobby = lobbies_.find(lobbyKey);
    if (lobby == lobbies_.end()) return nullptr;
    std::vector<Room*> candidates;
    Room* fullest = nullptr;
    for (const auto& [order, key] : lobby->second) {
        Room& room = *rooms_.at(key).room;
        const RoomOptions& options = room.Options();
        if (!options.open || !options.visible || !room.HasSpace()) continue;
        // A request for 0 members accepts rooms of every size; a request for 4 passes over a room
        // made for 2.
        if (maxMembers != 0 && options.maxMembers != maxMembers) continue;
        // A room whose members all dropped is waiting for them, not for strangers.
        if (room.ActiveCount() == 0) continue;
        // The map is sorted by creation order, so the first room to pass the checks is the oldest
        // one.
        if (mode == RoomProtocol::MatchmakingMode::SerialMatching) return rooms_.at(key).room;
        // The strict comparison leaves a tie with the older room: sizes 2, 3, 3 pick the second.
        if (!fullest || room.MemberCount() > fullest->MemberCount()) fullest = &room;
        candidates.push_back(&room);
    }
    Room* picked = nullptr;
    if (mode == RoomProtocol::MatchmakingMode::RandomMatching && !candidates.empty())
        picked = candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(random_)];
    else
        picked = fullest;
    if (!picked) return nullptr;
    for (const auto& [order, key] : lobby->second)
        if (rooms_.at(key).room.get() == picked) return rooms_.at(key).room;
    return nullptr;
}

void LocalRoomDirectory::Remove(const std::string& key) {
    const auto it = rooms_.find(key);
    if (it == rooms_.end()) return;
    auto lobby = lobbies_.find(it->second.lobbyKey);
    if (lobby != lobbies_.end()) {
        // The lobby entry goes first because its order number and lobby key are read through the
        // room entry erased below.
        lobby->second.erase(it->second.room->Order());
        if (lobby->second.empty()) lobbies_.erase(lobby);
    }
    rooms_.erase(it);
}

void LocalRoomDirectory::ForEach(const std::function<void(const std::string& key, Room& room)>& visit) const {
    for (const auto& [key, entry] : rooms_) visit(key, *entry.room);
}

}  // namespace Carrom::RoomServer
