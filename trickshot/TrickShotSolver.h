#pragma once
// Finds shots that clear a trick-shot level with three stars. A depth-first search over the board's
// headless copies (ShotSimulator with the mode's rules): at each board the candidate shots along the
// baseline (straight and cut shots at each man into each pocket, at several pulls, and a spread of
// knob positions) are played to rest; shots that foul or pocket nothing are dropped, the rest are
// tried best first (most men cleared, then the quickest to come to rest), a few per board. A sequence
// that clears the board is then replayed on the real scene (ReplayLevel), and only one that earns
// three stars there is taken.
//
// Deterministic for a level and options: candidates are ordered and cut in a fixed order, whatever
// the number of threads. Call from one thread at a time.
#include <optional>
#include <string>
#include <vector>

#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotLog.h"

namespace CarromTrickShot {

struct SolverOptions {
    int candidatesPerBoard = 120;  // shots simulated at each board
    int branches = 3;              // of those, how many are followed further
    int maxShots = 0;              // 0: the level's men plus two
    int simulationBudget = 6000;   // simulated shots for the whole level
    int replayBudget = 12;         // clearing sequences checked on the real scene
    int workers = -1;              // threads besides the caller; -1: the machine's cores less one, at most 7
};

struct Solution {
    std::vector<Carrom::GameServer::ShotValue> shots;  // every `seconds` 0: each shot as soon as it can be
    int stars = 0;
    double seconds = 0;  // on the level clock, in the replay
    int simulated = 0;   // shots simulated by the search
    int replays = 0;
};

// Nullopt with `error` saying why when the level is refused or no three-star sequence was found
// within the budgets.
std::optional<Solution> SolveLevel(const Carrom::TrickShot& level, const SolverOptions& options,
                                   std::string& error);

}  // namespace CarromTrickShot
