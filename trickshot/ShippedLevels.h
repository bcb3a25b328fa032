#pragma once
// The levels the game ships (the built-in "TrickShotData" file, which the game server's own level
// table is made from too) with the solution found for each: a TrickShotResponse whose levels carry
// one more key, "solution", a shot log that clears the level with three stars.
//
// Pure functions; any thread.
#include <optional>
#include <string>
#include <vector>

#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotLog.h"

namespace CarromTrickShot {

struct ShippedLevel {
    Carrom::TrickShot level;
    std::optional<Carrom::GameServer::ShotLog> solution;
};

// Nullopt with `error` when the text is not a level file; a level whose solution does not read is
// kept without one (and the reason added to `error`).
std::optional<std::vector<ShippedLevel>> ParseShippedLevels(const std::string& text, std::string& error);
// The file's text for `levels`, solutions included where present.
std::string ShippedLevelsText(const std::vector<ShippedLevel>& levels);

}  // namespace CarromTrickShot
