/*
 * Chooses a shot by simulating many. Candidates builds aimed shots from plain geometry and ranks
 * them by a cheap prior, Evaluate plays the best of them, and Value turns the judge's decisions
 * into one number. Search spends the rest of its budget on the leading few: slightly wrong copies
 * show how forgiving a shot is, and follow-ups show what it leads to. The simulations run on the
 * pool and write to slots sized beforehand, one per index, so they need no lock.
 */
#include "play/search/ShotSearch.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "board/BoardDimensions.h"
#include "board/Striker.h"
#include "play/search/ThreadPool.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

namespace {

// Far below a lost game at -50, so a shot that did not launch or settle ranks last.
constexpr double kUnplayable = -1000;
// Values of one shot, in own men: what the judge's decisions are worth to the shooter.
constexpr double kQueenCovered = 2.5;
constexpr double kQueenPending = 0.8;
constexpr double kFoul = 1.5;
constexpr double kTurnKept = 0.5;
constexpr double kGameWon = 50;
// Each open shot left to the opponent when the turn passes, up to kMaxOpenShots of them.
constexpr double kOpenShot = 0.3;
// Caps the charge at 0.9, so passing the turn is at worst 1.4 below keeping it.
constexpr int kMaxOpenShots = 3;
// A cut thinner than this rarely sends the man anywhere useful.
constexpr float kMaxCutDegrees = 75;

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Whether a circle of `radius` moving from `a` to `b` touches a man of `board` other than `skip`.
bool Blocked(const BoardSnapshot& board, Vec2 a, Vec2 b, float radius, int skip) {
    const Vec2 d = b - a;
    const float len2 = d.SqrLength();
    for (size_t i = 0; i < board.men.size(); ++i) {
        if (static_cast<int>(i) == skip || board.table.men[i].menStatus != MenStatus::NOT_POCKED) continue;
        const Vec2 p = board.men[i].position;
        // Picks the point of the path nearest to the man. The clamp stops men behind `a` or beyond
        // `b` from counting, and a path of no length tests `a` itself.
        const float t = len2 > 0 ? std::clamp(Dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
        // This is a distance between centres, so callers pass the sum of both radii: 2 * manRadius
        // for a man's path, about manRadius + strikerRadius for the striker's.
        if (Vec2::Distance(a + d * t, p) < radius) return true;
    }
    return false;
}

bool Overlaps(const BoardSnapshot& board, Vec2 at, float radius) {
    for (size_t i = 0; i < board.men.size(); ++i)
        if (board.table.men[i].menStatus == MenStatus::NOT_POCKED &&
            Vec2::Distance(board.men[i].position, at) < radius)
            return true;
    return false;
}

Vec3 Rotated(Vec3 d, float degrees) {
    const float a = degrees * engine::kDegToRad, c = std::cos(a), s = std::sin(a);
    return Vec3{d.x * c - d.y * s, d.x * s + d.y * c, 0};
}

float ClampPull(float pull) {
    return std::clamp(pull, Striker::MinDragDistance, Striker::MaxDragDistance);
}

// Whether `man` is one the shooter wants in a pocket.
bool IsTarget(const BoardSnapshot& board, int man) {
    // Goes by colour and counts the queen even when pocketing her would be a foul; the simulated
    // judgement settles that later.
    const MatchTable& t = board.table;
    if (t.men[man].menStatus != MenStatus::NOT_POCKED) return false;
    if (t.style == Constant::GameStyle::FREE) return true;
    const MenType type = t.men[man].menType;
    return type == MenType::QUEEN || type == t.players[board.shooter].PlayerDetail.menType;
}

// Sorts by value, foul-free first, keeping candidate order among equals.
bool Better(const ValuedShot& a, double av, const ValuedShot& b, double bv) {
    // A clean shot worth -1 goes before a foul worth 3. Equal shots give false both ways, as the
    // stable sort requires.
    if (a.foul != b.foul) return !a.foul;
    return av > bv;
}

}  // namespace

ShotSearch::ShotSearch(const ShotSimulator& simulator, ThreadPool& pool)
    : simulator_(simulator), pool_(pool), seats_{simulator.Geometry(0), simulator.Geometry(1)} {}

// Tries each wanted man with each pocket from a row of baseline points, directly and off a side
// cushion, at three pulls. Doubtful shots get a lower prior rather than being dropped, since the
// simulation has the last word.
std::vector<CandidateShot> ShotSearch::Candidates(const BoardSnapshot& board, int limit) const {
    const SeatGeometry& g = seats_[board.shooter];
    const float reach = g.manRadius + g.strikerRadius;
    // Where the striker's centre is when its edge meets a side cushion; bank shots reflect about
    // this line, not about the cushion itself.
    const float wall = BoardDimensions::kSurfaceHalf - g.strikerRadius;
    std::vector<float> spread;
    constexpr int kSpread = 9;
    for (int i = 0; i < kSpread; ++i) spread.push_back(g.minX + (g.maxX - g.minX) * i / (kSpread - 1));

    std::vector<CandidateShot> out;
    auto add = [&](Vec2 striker, Vec2 aim, float travel, float cut, int man, int hole, bool cushion,
                   double prior) {
        const Vec2 v = aim - striker;
        if (v.Length() < 1e-4f) return;
        const Vec3 direction{v.Normalized(), 0};
        // A thin cut passes on less speed, so the pull grows with 1 / cos. Travel 4 gives 1 when
        // straight and 2 at 60 degrees; the floor of 0.35 limits the growth near 75 degrees. The
        // straight shot is then tried at 1, 1.45 and 2.05, before clamping.
        const float base = 0.25f * travel / std::max(std::cos(cut * engine::kDegToRad), 0.35f);
        const float pulls[3] = {base, base * 1.35f + 0.1f, base * 1.8f + 0.25f};
        for (int p = 0; p < 3; ++p)
            out.push_back(
                {Shot{striker.x, direction, ClampPull(pulls[p])}, man, hole, cushion, prior - 0.15 * p});
    };

    for (size_t m = 0; m < board.men.size(); ++m) {
        if (!IsTarget(board, static_cast<int>(m))) continue;
        const Vec2 at = board.men[m].position;
        for (int h = 0; h < 4; ++h) {
            const Vec2 toHole = g.holes[h] - at;
            const float holeDistance = toHole.Length();
            if (holeDistance < 1e-4f) continue;
            const Vec2 u = toHole * (1 / holeDistance);
            // The striker's centre at the moment of contact: one reach behind the man on the line
            // from the pocket, so that the push points along u.
            const Vec2 ghost = at - u * reach;
            const bool manPathBlocked = Blocked(board, at, g.holes[h], 2 * g.manRadius, static_cast<int>(m));
            std::vector<float> xs = spread;
            // The baseline point in line with the man and the pocket: a straight shot.
            if (std::abs(u.y) > 1e-3f) {
                // Solves ghost - u * t for the baseline. With ghost (1, 0), u (0.6, 0.8) and the
                // baseline at -2, t is 2.5 and x is -0.5. A t of 0 or less means the baseline is
                // not behind the ghost; a clamped x is no longer quite straight.
                const float t = (g.baselineY - ghost.y) / -u.y;
                if (t > 0) xs.insert(xs.begin(), std::clamp(ghost.x - u.x * t, g.minX, g.maxX));
            }
            for (float x : xs) {
                const Vec2 s{x, g.baselineY};
                if (Overlaps(board, s, reach)) continue;
                const Vec2 v = ghost - s;
                const float cut =
                    std::acos(std::clamp(Dot(v.Normalized(), u), -1.f, 1.f)) / engine::kDegToRad;
                // The 2 percent slack lets a path through that merely grazes another man.
                const bool strikerBlocked = Blocked(board, s, ghost, reach * 0.98f, static_cast<int>(m));
                if (cut <= kMaxCutDegrees) {
                    // A 60 degree cut over a total path of 4 gets 1 - 1.2 = -0.2, and each blocked
                    // path then takes off 2.
                    double prior = std::cos(cut * engine::kDegToRad) * 2 - 0.3 * (v.Length() + holeDistance);
                    if (strikerBlocked) prior -= 2;
                    if (manPathBlocked) prior -= 2;
                    add(s, ghost, v.Length() + holeDistance, cut, static_cast<int>(m), h, false, prior);
                }
                // Off a side cushion: aim at the ghost's mirror image beyond the nearer side.
                const float side = ghost.x >= 0 ? wall : -wall;
                // Aiming at the mirror image makes the striker come off the cushion towards the
                // ghost, if it leaves at the angle it arrived. With the wall at 3 and the ghost at
                // 1, the mirror is at 5.
                const Vec2 mirror{2 * side - ghost.x, ghost.y};
                const Vec2 w = mirror - s;
                // Fraction of the way to the mirror at which the path meets the cushion line;
                // outside 0 to 1 there is no bounce on the way.
                const float t = std::abs(w.x) > 1e-4f ? (side - s.x) / w.x : -1;
                if (t <= 0 || t >= 1) continue;
                const Vec2 bounce = s + w * t;
                const Vec2 after = (ghost - bounce).Normalized();
                const float bankCut = std::acos(std::clamp(Dot(after, u), -1.f, 1.f)) / engine::kDegToRad;
                if (bankCut > kMaxCutDegrees) continue;
                double prior =
                    std::cos(bankCut * engine::kDegToRad) * 2 - 0.3 * (w.Length() + holeDistance) - 1.2;
                // The first leg skips no man, because touching even the target before the cushion
                // spoils the shot. The second leg ends at the target and so skips it.
                if (Blocked(board, s, bounce, reach * 0.98f, -1) ||
                    Blocked(board, bounce, ghost, reach * 0.98f, static_cast<int>(m)))
                    prior -= 2;
                if (manPathBlocked) prior -= 2;
                add(s, mirror, w.Length() + holeDistance, bankCut, static_cast<int>(m), h, true, prior);
            }
        }
    }
    // Shots at no man in particular (the break, a crowded board): straight up the board and at its centre.
    for (float x : spread) {
        const Vec2 s{x, g.baselineY};
        if (Overlaps(board, s, reach)) continue;
        // These need no target, so they give the search something to play when no aimed shot
        // exists. Their prior near -6 is low: a straight shot of length 6 with both paths blocked
        // still gets -3.8.
        for (Vec2 aim : {Vec2{x, 0}, Vec2{0, 0}})
            for (float pull : {1.0f, 1.6f, Striker::MaxDragDistance})
                out.push_back(
                    {Shot{x, Vec3{(aim - s).Normalized(), 0}, pull}, -1, -1, false, -6 - 0.1 * pull});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CandidateShot& a, const CandidateShot& b) { return a.prior > b.prior; });
    // A negative limit gives an empty list. The list is also empty when no baseline point is free.
    if (static_cast<int>(out.size()) > limit) out.resize(std::max(limit, 0));
    return out;
}

// Counts men, not lanes: a man with several easy pockets adds 1. It tests just the two ends and
// the middle of the baseline and no cushion shots, which keeps it cheap enough to run for a
// simulated outcome.
int ShotSearch::OpenShots(const BoardSnapshot& board) const {
    const SeatGeometry& g = seats_[board.shooter];
    const float reach = g.manRadius + g.strikerRadius;
    constexpr float kEasyCutCos = 0.7f;  // about 45 degrees
    int open = 0;
    for (size_t m = 0; m < board.men.size(); ++m) {
        if (!IsTarget(board, static_cast<int>(m))) continue;
        const Vec2 at = board.men[m].position;
        bool easy = false;
        for (int h = 0; h < 4 && !easy; ++h) {
            const Vec2 u = (g.holes[h] - at).Normalized();
            const Vec2 ghost = at - u * reach;
            for (int i = 0; i < 3 && !easy; ++i) {
                const Vec2 s{g.minX + (g.maxX - g.minX) * i / 2, g.baselineY};
                if (Dot((ghost - s).Normalized(), u) < kEasyCutCos) continue;
                easy = !Blocked(board, at, g.holes[h], 2 * g.manRadius, static_cast<int>(m)) &&
                       !Blocked(board, s, ghost, reach * 0.98f, static_cast<int>(m));
            }
        }
        open += easy;
    }
    return open;
}

// Counts what the judge credited, not what dropped, so men put back by a foul are left out. The
// queen counts in FREE but not in the colour styles.
int ShotSearch::OwnPocketed(const BoardSnapshot& before, const SimulatedShot& outcome) {
    if (!outcome.launched || !outcome.settled) return 0;
    const int s = before.shooter;
    const std::vector<int> credited = outcome.judgement.Credited(s);
    if (before.table.style == Constant::GameStyle::FREE) return static_cast<int>(credited.size());
    const MenType own = before.table.players[s].PlayerDetail.menType;
    return static_cast<int>(std::count_if(credited.begin(), credited.end(),
                                          [&](int m) { return before.table.men[m].menType == own; }));
}

// Scores the outcome from the side of the player who shot, and a finished game overrides all else.
// Pocketing one own man and keeping the turn gives 1 + 0.5 = 1.5.
double ShotSearch::Value(const BoardSnapshot& before, const SimulatedShot& outcome) const {
    if (!outcome.launched || !outcome.settled) return kUnplayable;
    const int s = before.shooter, o = 1 - s;
    const MatchTable &b = before.table, &a = outcome.after.table;
    const ShotJudgement& j = outcome.judgement;
    if (j.winner) return *j.winner == s ? kGameWon : -kGameWon;
    if (j.draw) return 0;
    double value = 0;
    if (b.style == Constant::GameStyle::FREE) {
        // Ten points in FREE weigh as much as one man in the colour styles, so the constants above
        // fit both.
        value += (a.players[s].TotalScore() - b.players[s].TotalScore()) / 10.0;
        value -= (a.players[o].TotalScore() - b.players[o].TotalScore()) / 10.0;
    } else {
        const MenType mine = b.players[s].PlayerDetail.menType, theirs = b.players[o].PlayerDetail.menType;
        value += a.players[s].TotalOf(mine) - b.players[s].TotalOf(mine);
        value -= a.players[o].TotalOf(theirs) - b.players[o].TotalOf(theirs);
    }
    // Covering is rewarded on the change, so a queen covered in an earlier shot adds nothing
    // again.
    if (a.players[s].IsQueenCovered() && !b.players[s].IsQueenCovered()) value += kQueenCovered;
    if (a.players[o].IsQueenCovered() && !b.players[o].IsQueenCovered()) value -= kQueenCovered;
    if (a.players[s].IsQueenPending()) value += kQueenPending;
    // A foul with one man paid costs 2.5 here.
    if (j.foul) value -= kFoul + j.Penalties();
    if (j.nextPlayer == s)
        value += kTurnKept;
    else
        value -= kOpenShot * std::min(OpenShots(outcome.after), kMaxOpenShots);
    return value;
}

std::vector<ValuedShot> ShotSearch::Evaluate(const BoardSnapshot& board,
                                             const std::vector<CandidateShot>& candidates) const {
    std::vector<ValuedShot> out(candidates.size());
    pool_.Run(candidates.size(), [&](size_t i) {
        ValuedShot& v = out[i];
        v.candidate = candidates[i];
        v.outcome = simulator_.Play(board, candidates[i].shot);
        // `expected` starts out equal to `value`; Search replaces it just for the shots it looks
        // at more closely.
        v.value = v.expected = Value(board, v.outcome);
        // Failed simulations are marked as fouls so that Better puts them behind clean shots too.
        v.foul = !v.outcome.launched || !v.outcome.settled || v.outcome.judgement.foul;
        v.ownPocketed = OwnPocketed(board, v.outcome);
    });
    return out;
}

SearchResult ShotSearch::Search(const BoardSnapshot& board, const SearchOptions& options) const {
    SearchResult result;
    const int budget = std::max(options.shotBudget, 1);
    // The deeper look takes what is left after a first stage of at least half the budget.
    int deeper = std::max(options.deeperLook, 0);
    // The most simulations one closer look can take. With a budget of 100, deeperLook 5 and 12 per
    // shot, 60 is over half, so the loop goes down to 4 and the first stage gets 52.
    const int perDeeper = std::max(options.perturbations, 0) + std::max(options.followUps, 0);
    while (deeper > 0 && deeper * perDeeper > budget / 2) --deeper;
    const int firstStage = budget - deeper * perDeeper;

    result.valued = Evaluate(board, Candidates(board, firstStage));
    result.simulated = static_cast<int>(result.valued.size());
    if (result.valued.empty()) return result;

    // Sorts indices and leaves result.valued in place, because the jobs below refer to shots by
    // index.
    std::vector<int> order(result.valued.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return Better(result.valued[a], result.valued[a].value, result.valued[b], result.valued[b].value);
    });
    const int looked = std::min<int>(deeper, static_cast<int>(order.size()));

    // Every deeper simulation of every looked-at shot as one flat list, so the pool sees one loop.
    struct Job {
        int shot;                   // index into result.valued
        bool followUp;              // false: a perturbed copy played from `board`
        const BoardSnapshot* from;  // the board it is played on
        CandidateShot candidate;
    };
    // Sized once and not resized afterwards, since jobs hold pointers into it.
    std::vector<BoardSnapshot> kept(looked);
    std::vector<Job> jobs;
    for (int k = 0; k < looked; ++k) {
        const ValuedShot& v = result.valued[order[k]];
        const Shot& s = v.candidate.shot;
        for (int p = 0; p < options.perturbations; ++p) {
            CandidateShot c = v.candidate;
            // The errors come in groups of four: p 0 and 1 turn the aim either way, 2 and 3 change
            // the pull either way, and 4 to 7 repeat that at twice the size.
            const float sign = p % 2 == 0 ? 1.f : -1.f;
            if ((p / 2) % 2 == 0)
                c.shot.direction = Rotated(s.direction, sign * options.aimErrorDegrees * (1 + p / 4));
            else
                c.shot.pull = ClampPull(s.pull * (1 + sign * options.pullError * (1 + p / 4)));
            jobs.push_back({order[k], false, &board, c});
        }
        const SimulatedShot& o = v.outcome;
        // A follow-up makes sense only if the same player shoots again in a game still going on.
        if (o.launched && o.settled && !o.judgement.IsOver() && o.judgement.nextPlayer == board.shooter) {
            kept[k] = o.after;
            for (const CandidateShot& c : Candidates(kept[k], options.followUps))
                jobs.push_back({order[k], true, &kept[k], c});
        }
    }
    std::vector<double> values(jobs.size());
    // Bytes rather than vector<bool>, whose packed bits would make neighbouring writes from
    // different threads a data race.
    std::vector<char> fouls(jobs.size());
    pool_.Run(jobs.size(), [&](size_t i) {
        const SimulatedShot o = simulator_.Play(*jobs[i].from, jobs[i].candidate.shot);
        values[i] = Value(*jobs[i].from, o);
        fouls[i] = !o.launched || !o.settled || o.judgement.foul;
    });
    result.simulated += static_cast<int>(jobs.size());

    for (int k = 0; k < looked; ++k) {
        ValuedShot& v = result.valued[order[k]];
        double sum = v.value;
        int n = 1;
        double bestNext = 0;
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].shot != order[k]) continue;
            if (!jobs[i].followUp) {
                // The floor keeps one disaster from drowning the mean: 2, 2, 2 and -1000 average
                // to -1.
                sum += std::max(values[i], -10.0);
                ++n;
            } else if (!fouls[i]) {
                // Starts from 0 and skips fouls, so a poor choice of follow-ups cannot lower the
                // shot's value.
                bestNext = std::max(bestNext, values[i]);
            }
        }
        v.expected = sum / n + options.followUpWeight * bestNext;
    }
    // The best of the looked-at shots by expected value; the exact shot's foul decides first.
    const ValuedShot* best = &result.valued[order[0]];
    // Shots that were not looked at are out of the running. Ties keep the earlier one, and with
    // `looked` at 0 the first-stage leader stands.
    for (int k = 1; k < looked; ++k) {
        const ValuedShot& v = result.valued[order[k]];
        if (Better(v, v.expected, *best, best->expected)) best = &v;
    }
    result.best = *best;
    return result;
}

}  // namespace Carrom
