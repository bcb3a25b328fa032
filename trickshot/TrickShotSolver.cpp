/*
 * Searches for a sequence of shots that clears a level with three stars. SolveLevel turns away a
 * level that CheckLevel refuses, then Run lays out the men as a snapshot and hands it to Walk.
 * Walk asks Options for simulated shots, grows one shared path in place and passes a path that
 * clears the board to Check, which replays it and stores a success in found_. That field and the
 * counters are shared by the whole recursion, and Exhausted reads them to end it at every depth.
 */
#include "trickshot/TrickShotSolver.h"

#include <algorithm>
#include <numeric>
#include <thread>

#include "board/Striker.h"
#include "play/search/ShotSearch.h"
#include "play/search/ShotSimulator.h"
#include "play/search/ThreadPool.h"
#include "trickshot/TrickShotReplay.h"
#include "trickshot/TrickShotRules.h"

namespace CarromTrickShot {

using namespace Carrom;

namespace {

// A man in any other status still has to be cleared; Walk compares this count with the number of
// men.
int Cleared(const MatchTable& table) {
    return static_cast<int>(std::count_if(table.men.begin(), table.men.end(), [](const TableMan& m) {
        return m.menStatus == MenStatus::POCKED || m.menStatus == MenStatus::COVERED;
    }));
}

struct Played {
    Shot shot;
    SimulatedShot outcome;
    int gain = 0;
};

class Search {
public:
    Search(const TrickShot& level, const SolverOptions& options)
        : level_(level),
          options_(options),
          simulator_(Rules()),
          pool_(Workers(options.workers)),
          shotSearch_(simulator_, pool_) {
        const SeatGeometry g = simulator_.Geometry(0);
        line_ = KnobLine{g.minX, g.maxX};
        // By default a level of five men may take seven shots.
        maxShots_ =
            options.maxShots > 0 ? options.maxShots : static_cast<int>(level.trickShotMens.size()) + 2;
    }

    std::optional<Solution> Run(std::string& error) {
        BoardSnapshot start;
        std::vector<MenType> kinds;
        for (const TrickShotMen& m : level_.trickShotMens) {
            // The cast relies on CheckLevel having refused unknown types. Both lists grow
            // together, so an index means the same man in each.
            kinds.push_back(static_cast<MenType>(m.menType));
            start.men.push_back({engine::Vec2{m.xPosition, m.yPosition}, 0});
        }
        start.table.Reset(kinds, Constant::GameStyle::FREE);
        start.table.players[0].PlayerDetail.id = 1;
        start.table.players[1].PlayerDetail.id = -1;
        start.shooter = 0;
        std::vector<Shot> path;
        Walk(start, path);
        if (found_) {
            found_->simulated = simulated_;
            found_->replays = replays_;
            return found_;
        }
        error = "level " + std::to_string(level_.id) + ": no three-star sequence found (" +
                std::to_string(simulated_) + " shots simulated, " + std::to_string(replays_) +
                " sequences replayed" +
                (bestStars_ > 0 ? ", best " + std::to_string(bestStars_) + " stars" : "") + ")";
        return std::nullopt;
    }

private:
    static SimulationRules Rules() {
        SimulationRules rules = SimulationRules::FromMode(TrickShotMode());
        rules.gameType = "TRICK_SHOT";
        rules.userId = 1;
        rules.safePointsLeftHalf = true;
        return rules;
    }
    static int Workers(int asked) {
        if (asked >= 0) return asked;
        // hardware_concurrency may return 0, which becomes -1 and is clamped to 0; 4 cores give 3
        // workers, 16 give 7.
        return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 7);
    }
    bool Exhausted() const {
        // Tested between batches, not inside one: a batch of 120 begun at 5990 simulated shots
        // ends at 6110.
        return found_ || simulated_ >= options_.simulationBudget || replays_ >= options_.replayBudget;
    }

    // The shots worth following from `board`, best first.
    std::vector<Played> Options(const BoardSnapshot& board) {
        std::vector<CandidateShot> candidates = shotSearch_.Candidates(board, options_.candidatesPerBoard);
        std::vector<Played> played(candidates.size());
        // Each task writes only its own slot of a vector sized beforehand, so no lock is needed
        // and the results keep the candidates' order.
        pool_.Run(candidates.size(), [&](size_t i) {
            played[i].shot = candidates[i].shot;
            played[i].outcome = simulator_.Play(board, candidates[i].shot);
        });
        simulated_ += static_cast<int>(candidates.size());
        const int before = Cleared(board.table);
        std::vector<Played> kept;
        for (Played& p : played) {
            const SimulatedShot& o = p.outcome;
            if (!o.launched || !o.settled || o.judgement.foul) continue;
            p.gain = Cleared(o.after.table) - before;
            // A queen left waiting to be covered counts only once the cover is made.
            if (p.gain > 0) kept.push_back(std::move(p));
        }
        // Two men in 5 s go before one man in 2 s. The stable sort leaves full ties in candidate
        // order, which keeps the search deterministic.
        std::stable_sort(kept.begin(), kept.end(), [](const Played& a, const Played& b) {
            if (a.gain != b.gain) return a.gain > b.gain;
            return a.outcome.simSeconds < b.outcome.simSeconds;
        });
        if (kept.size() > static_cast<size_t>(options_.branches)) kept.resize(options_.branches);
        return kept;
    }

    // The path holds the shots that led to the board, and each push is matched by a pop, so the
    // caller gets it back unchanged.
    void Walk(const BoardSnapshot& board, std::vector<Shot>& path) {
        if (Exhausted() || static_cast<int>(path.size()) >= maxShots_) return;
        for (Played& p : Options(board)) {
            // A deeper call may have found the solution or spent a budget since the last branch.
            if (Exhausted()) return;
            path.push_back(p.shot);
            BoardSnapshot next = p.outcome.after;
            next.shooter = 0;  // the lone player always shoots again
            if (Cleared(next.table) == static_cast<int>(next.table.men.size()))
                Check(path);
            else
                Walk(next, path);
            path.pop_back();
        }
    }

    void Check(const std::vector<Shot>& path) {
        // Counted before the outcome is known, so failed replays use up the budget too.
        ++replays_;
        GameServer::ShotLog log;
        for (const Shot& s : path) log.shots.push_back(ToShotValue(s, line_, 0));
        std::string error;
        const auto replay = ReplayLevel(level_, log, error);
        if (!replay || !replay->result.cleared) return;
        bestStars_ = std::max(bestStars_, replay->result.stars);
        if (replay->result.stars < 3) return;
        Solution s;
        s.shots = log.shots;
        s.stars = replay->result.stars;
        s.seconds = replay->result.seconds;
        found_ = std::move(s);
    }

    const TrickShot& level_;
    const SolverOptions options_;
    // Members are built in declaration order, and shotSearch_ takes the simulator and the pool, so
    // it must stay below both.
    ShotSimulator simulator_;
    ThreadPool pool_;
    ShotSearch shotSearch_;
    KnobLine line_;
    int maxShots_ = 0;
    int simulated_ = 0, replays_ = 0, bestStars_ = 0;
    std::optional<Solution> found_;
};

}  // namespace

std::optional<Solution> SolveLevel(const TrickShot& level, const SolverOptions& options, std::string& error) {
    if (const auto refused = CheckLevel(level)) {
        error = *refused;
        return std::nullopt;
    }
    Search search(level, options);
    return search.Run(error);
}

}  // namespace CarromTrickShot
