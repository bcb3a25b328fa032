#pragma once
// Plays a level with a log of shots on the real "TrickShot" scene, headless, in a fresh Application:
// the level's clock, the judge and the stars are the scene's own, so what a replay earns is what the
// device's attempt earned with the same shots. Used by the game server to check a claimed level, by
// `carrom trickshot --play` and by the tests of the shipped solutions.
//
// Threading: builds everything it touches; several replays may run at once on different threads.
// Deterministic: the same level and log give the same result.
#include <optional>
#include <string>

#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotLog.h"
#include "trickshot/PlayManager.h"

namespace CarromTrickShot {

struct ReplayReport {
    AttemptResult result;
    // Each judged shot: the men it pocketed and the messages shown, for a level designer.
    std::vector<std::string> shotLines;
};

// Nullopt with `error` set when the level fails CheckLevel; otherwise the attempt's result (lost when
// the log runs out of shots before the board is clear).
std::optional<ReplayReport> ReplayLevel(const Carrom::TrickShot& level,
                                        const Carrom::GameServer::ShotLog& log, std::string& error);

}  // namespace CarromTrickShot
