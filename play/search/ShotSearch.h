#pragma once
// The search behind the master opponent: candidate shots from the board's geometry, each one played
// to rest on a copy of the board by a ShotSimulator and valued by what the judge decided, then a
// deeper look at the best few (small errors of aim and pull, and the best next shot when the turn is
// kept), and the shot of highest expected value.
//
// The budget is counted in simulated shots, not in wall time, so a search gives the same shot for
// the same board and options on any machine and any number of threads; MasterShotSource turns a
// time budget into a shot budget. Candidates are ranked and cut in a fixed order, and results are
// reduced by value and then by candidate index.
//
// Threading: Search uses the pool handed in; call it from one thread at a time.
#include <optional>
#include <vector>

#include "board/Shot.h"
#include "play/search/ShotSimulator.h"

namespace Carrom {

class ThreadPool;

struct SearchOptions {
    // Simulated shots per search, every stage included (at least a few dozen make sense).
    int shotBudget = 600;
    // How many of the best first-stage shots get the deeper look.
    int deeperLook = 6;
    // Perturbed copies of each of those (aim turned by ±aimErrorDegrees, pull changed by ±pullError).
    int perturbations = 4;
    float aimErrorDegrees = 0.35f;
    float pullError = 0.04f;
    // Candidates tried for the next shot of a kept turn, per deeper-looked shot.
    int followUps = 24;
    // How much a kept turn's best next shot adds to the value.
    double followUpWeight = 0.7;
};

struct CandidateShot {
    Shot shot;
    int man = -1;   // the man aimed at; -1 for a shot at no man in particular
    int hole = -1;  // the pocket it is aimed into
    bool cushion = false;
    double prior = 0;  // the geometric ranking, higher first
};

struct ValuedShot {
    CandidateShot candidate;
    double value = 0;     // of the exact shot
    double expected = 0;  // after the deeper look (the mean over perturbations plus the follow-up)
    bool foul = false;
    int ownPocketed = 0;
    SimulatedShot outcome;
};

struct SearchResult {
    std::optional<ValuedShot> best;
    int simulated = 0;               // shots played on copies
    std::vector<ValuedShot> valued;  // every first-stage shot, in candidate order
};

class ShotSearch {
public:
    ShotSearch(const ShotSimulator& simulator, ThreadPool& pool);

    // Candidate shots for the snapshot's shooter, best prior first; at most `limit`.
    std::vector<CandidateShot> Candidates(const BoardSnapshot& board, int limit) const;
    // What `outcome` is worth to the shooter of `before`: own men and the queen gained, less the
    // opponent's, fouls and their penalties, a kept turn or the open shots it leaves the opponent,
    // the end of the game.
    double Value(const BoardSnapshot& before, const SimulatedShot& outcome) const;
    // Men of the shooter's that `outcome` collected (in FREE, every man collected).
    static int OwnPocketed(const BoardSnapshot& before, const SimulatedShot& outcome);

    SearchResult Search(const BoardSnapshot& board, const SearchOptions& options) const;

    // Men the snapshot's shooter could pocket with a straight, open, not too thin shot.
    int OpenShots(const BoardSnapshot& board) const;

private:
    std::vector<ValuedShot> Evaluate(const BoardSnapshot& board, const std::vector<CandidateShot>& c) const;

    const ShotSimulator& simulator_;
    ThreadPool& pool_;
    std::array<SeatGeometry, 2> seats_;
};

}  // namespace Carrom
