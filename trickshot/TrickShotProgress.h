#pragma once
// The level store's rules: total stars, which levels are open, the next level, a result kept as the
// level's best, and the completions that wait for the server's acknowledgement (with the shots that
// earned them, which the server replays before it credits anything).
//
// Pure functions over the records; any thread.
#include <optional>
#include <string>
#include <vector>

#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotLog.h"

namespace CarromTrickShot {

int TotalStars(const std::vector<Carrom::TrickShot>& levels);
// A level is open when the stars held over all levels reach its requiredStar.
bool IsUnlocked(const Carrom::TrickShot& level, int totalStars);
// The level whose id is one higher, wherever it stands in the list.
std::optional<Carrom::TrickShot> NextLevel(const std::vector<Carrom::TrickShot>& levels, int currentLevelId);
// The next level exists and the total stars open it.
bool HasNextLevel(const std::vector<Carrom::TrickShot>& levels, int currentLevelId);

// Keeps `stars` for the level with `levelId` when it beats what the list holds: a level's stars never
// go down, not for a slower replay and not for a timed-out one. True when the list changed.
bool KeepBestStars(std::vector<Carrom::TrickShot>& levels, int levelId, int stars);

// The pending completions: TrickShotCompletedData (a TrickShotData as JSON, "" for none) with
// `level` appended; a text that does not read as one is replaced (and logged).
std::string AppendCompletion(const std::string& pendingText, const Carrom::TrickShot& level);

// The shot logs beside them: a JSON object of level id to ShotLog ("" for none). The log of the best
// completion of a level is kept: `log` replaces the stored one only when `stars` beat the level's
// best pending completion before this one.
std::string KeepShotLog(const std::string& logsText, const std::string& pendingText, int levelId, int stars,
                        const Carrom::GameServer::ShotLog& log);

// A ShotLog in its wire form.
std::string ShotLogText(const Carrom::GameServer::ShotLog& log);

}  // namespace CarromTrickShot
