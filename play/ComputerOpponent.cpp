/*
 * Turns a board snapshot into one stroke in two steps. PlanTurn gathers the free striker positions
 * and the playable men, has the level's planner make one plan per man, then orders the plans and
 * picks one. Aim later turns that pick into a direction and a pull, measured from where the
 * striker then stands. Nothing is kept between calls, and plans refer to men and targets by index,
 * so Aim needs the same snapshot that PlanTurn saw. The random source is shared and advances with
 * each draw, so adding, dropping or moving a draw changes what the later ones yield.
 */
#include "play/ComputerOpponent.h"

#include <algorithm>
#include <cmath>

#include "board/Striker.h"
#include "engine/core/Random.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;
using Level = Constant::GameDifficulty;

namespace {

// The x positions of a scan from `from` while below `to`, counted rather than summed so that a long
// scan does not drift off its grid.
template <class F>
void Scan(float from, float to, float step, F&& visit) {
    for (int i = 0;; ++i) {
        const float x = from + step * static_cast<float>(i);
        // `step` must be above zero or the loop would not end. `to` itself is left out, and the
        // negated test also stops on a NaN.
        if (!(x < to)) break;
        visit(x);
    }
}

}  // namespace

// The values are the scan step along the baseline, then the think, short and long waits in
// seconds. A smaller step gives more positions to try: over a range of 1 unit, 0.03 visits 34 and
// 0.01 about 100.
LevelParameters ComputerOpponent::Parameters(Level level) {
    switch (level) {
        case Level::VERY_EASY:
            return {0.03f, 1.1, 0.2, 1.1};
        case Level::EASY:
            return {0.025f, 1.2, 0.15, 1.2};
        case Level::MEDIUM:
            return {0.02f, 1.0, 0.1, 1.0};
        case Level::HARD:
        case Level::VERY_HARD:
        case Level::MASTER:  // its pauses are VERY_HARD's; it plans elsewhere (MasterShotSource)
            return {0.01f, 1.0, 0.1, 1.0};
    }
    return {0.03f, 1.0, 0.1, 1.0};
}

float ComputerOpponent::Angle(Vec2 u, Vec2 v) {
    const double lengths = static_cast<double>(u.Length()) * v.Length();
    // A vector of almost no length has no direction, and dividing by the product would give a NaN
    // or a meaningless cosine.
    if (lengths < 1e-15) return 0;
    // Rounding can put the quotient of two parallel vectors just outside -1 to 1, where acos
    // returns NaN.
    const double c = std::clamp(static_cast<double>(Vec2::Dot(u, v)) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / M_PI);
}

// `direction` gives the heading alone; the length of the sweep comes from `distance`. A man at the
// end of the path is counted like the others, so callers that sweep up to their own target read 1
// as a free path and 2 as one man in the way.
int ComputerOpponent::SweepCount(const ComputerBoard& board, Vec2 from, float radius, Vec2 direction,
                                 float distance) {
    const Vec2 d = direction.Normalized();
    int n = 0;
    for (const ComputerMan& m : board.men) {
        if (!m.solid) continue;
        // Nearest point of the swept segment to the man's centre.
        const float along = std::clamp(Vec2::Dot(m.position - from, d), 0.f, std::max(distance, 0.f));
        const Vec2 nearest = from + d * along;
        const float reach = radius + m.radius;
        // Comparing squares saves a root per man. With radii 0.13 and 0.1 the reach is 0.23: a man
        // 0.2 off the path counts (0.04 against 0.0529), one 0.25 off does not (0.0625).
        if ((m.position - nearest).SqrLength() <= reach * reach) ++n;
    }
    return n;
}

std::vector<float> ComputerOpponent::GetSafeXPoints(const ComputerBoard& board, float step) {
    // The men that can stand in the striker's way: on the board. A covered queen rests in its tray
    // and a man being collected is flying there, off the board; where either is depends on how long
    // ago it went, which a replay of the match cannot know.
    std::vector<const ComputerMan*> considered;
    for (const ComputerMan& m : board.men)
        if (m.menStatus != MenStatus::POCKED && m.solid) considered.push_back(&m);
    // The first man's radius stands for all of them, so this relies on men of one size. Radii of
    // 0.1 and 0.13 with the margin of 0.01 keep the striker's centre more than 0.24 from each
    // man's centre.
    const float clearance =
        (considered.empty() ? 0 : considered.front()->radius) + board.strikerRadius + 0.01f;
    // A man further than the clearance from the baseline in y alone cannot block any x on it, so
    // he is dropped once here instead of being measured at each scan position.
    std::vector<const ComputerMan*> near;
    for (const ComputerMan* m : considered)
        if (std::abs(m->position.y - board.baselineY) <= clearance) near.push_back(m);
    std::vector<float> out;
    Scan(board.minX, board.maxX, step, [&](float x) {
        const Vec2 s{x, board.baselineY};
        // The return in this loop leaves the visitor, not the function: it rejects this x and the
        // scan goes on with the next one.
        for (const ComputerMan* m : near)
            if (Vec2::Distance(m->position, s) <= clearance) return;
        out.push_back(x);
    });
    return out;
}

// The queen, when allowed, comes first, which matters wherever a later stable sort leaves ties in
// candidate order. The result can be empty: with one man left, the queen on the board and nothing
// collected, neither may be played, and PlanTurn falls back to the blind shot.
std::vector<int> ComputerOpponent::GetPocketableMens(const ComputerBoard& board) {
    std::vector<int> out;
    std::optional<int> queen;
    for (size_t i = 0; i < board.men.size(); ++i)
        if (board.men[i].menType == MenType::QUEEN) queen = static_cast<int>(i);
    const bool queenOnBoard = queen && board.men[*queen].menStatus == MenStatus::NOT_POCKED;
    if (queenOnBoard && board.collectedMen >= 1) out.push_back(*queen);

    // Kept apart from `out` so that the queen does not count towards the size test below. In FREE
    // style that test counts both colours together.
    std::vector<int> men;
    auto addOnBoard = [&](MenType type) {
        for (size_t i = 0; i < board.men.size(); ++i)
            if (board.men[i].menType == type && board.men[i].menStatus == MenStatus::NOT_POCKED)
                men.push_back(static_cast<int>(i));
    };
    if (board.style == Constant::GameStyle::FREE) {
        addOnBoard(MenType::BLACK);
        addOnBoard(MenType::WHITE);
    } else {
        addOnBoard(board.colour);
    }
    // The last man is never played while the queen is still on the board.
    if (men.size() > 1 || !queenOnBoard) out.insert(out.end(), men.begin(), men.end());
    return out;
}

std::vector<Vec2> ComputerOpponent::GetMenHitPoints(Vec2 hole, const ComputerMan& man, float degrees,
                                                    engine::Random& random) {
    // Drawn once, so the whole ring shares one radius. The draw lets the contact point fall a
    // little inside or outside the man's edge, which is what makes the aim vary.
    const float r = man.radius + random.Range(-0.04f, 0.1f);
    const float toHole = Vec2::Distance(hole, man.position);
    std::vector<Vec2> out;
    for (int k = 0;; ++k) {
        const float a = degrees * static_cast<float>(k);
        if (!(a < 360.f)) break;
        const Vec2 q =
            man.position + Vec2{std::cos(a * engine::kDegToRad), std::sin(a * engine::kDegToRad)} * r;
        // Keeps the points at least as far from the hole as the man's centre, since a striker
        // arriving there pushes him towards the hole and not away from it.
        if (Vec2::Distance(hole, q) >= toHole) out.push_back(q);
    }
    return out;
}

// Picks hole and baseline point together by the widest angle at the man's centre, without looking
// for men in the way. `hitPosition` is that centre and the priority stays 0. The result has one
// plan per candidate, even when no angle qualifies.
std::vector<ManPlan> ComputerOpponent::SetPuckedPropertyForVeryEasy(const ComputerBoard& board,
                                                                    const std::vector<int>& carromMens,
                                                                    const std::vector<float>& safeXPoints) {
    std::vector<ManPlan> plans;
    const float y = board.strikerPosition.y;
    for (int index : carromMens) {
        const Vec2 p = board.men[index].position;
        // Starting at 45 means that a hole needs an angle wider than 45 degrees to be taken. The
        // distance stays 100 for a man who gets no such hole.
        float best = 45, distance = 100;
        int target = -1;
        Vec2 s{0, 0};
        for (int h = 0; h < 4; ++h) {
            const Vec2 hole = board.targets[h];
            for (float x : safeXPoints) {
                // The angle at the man between striker and hole: 180 is a straight shot, smaller
                // values are thinner cuts. With the striker at (0,-1), the man at (0,0) and the
                // hole at (1,1) it is 135.
                const float a = Angle(Vec2{x, y} - p, hole - p);
                if (a > best && a <= 180) {
                    target = h;
                    s = {x, y};
                    best = a;
                    distance = Vec2::Distance(hole, p);
                }
            }
            // Takes effect after the first hole at the earliest, and the remaining holes can still
            // replace it because `best` has not moved. It also guarantees a valid index for the
            // lookup that follows.
            if (target < 0) target = 4;  // hole1ForHardAndVeryHard
        }
        if (safeXPoints.empty()) {
            WidestBaselinePoint(board, y, 0.01f, p, board.targets[target], best, s);
        }
        plans.push_back({index, target, distance, p, s, best, 0});
    }
    return plans;
}

// The hole that opens the widest angle between a safe baseline point and the man at `p`; `best`,
// `target` and `distance` keep what they held when no point opens a wider one.
void ComputerOpponent::WidestHoleFromSafePoints(const ComputerBoard& board, Vec2 p, float y,
                                                const std::vector<float>& safeXPoints, float& best,
                                                int& target, float& distance) {
    for (int h = 0; h < 4; ++h)
        for (float x : safeXPoints) {
            // `best` carries over from hole to hole, and the comparison is strict, so of two equal
            // angles the earlier hole and the smaller x win.
            const float a = Angle(Vec2{x, y} - p, board.targets[h] - p);
            if (a > best) {
                target = h;
                distance = Vec2::Distance(board.targets[h], p);
                best = a;
            }
        }
}

// With no safe point to choose from, the baseline point in `step`s that opens the widest angle between
// `from` and the hole; `best` and `at` keep what they held when none opens a wider one.
void ComputerOpponent::WidestBaselinePoint(const ComputerBoard& board, float y, float step, Vec2 from,
                                           Vec2 hole, float& best, Vec2& at) {
    Scan(board.minX, board.maxX, step, [&](float x) {
        const float a = Angle(Vec2{x, y} - from, hole - from);
        if (a > best) {
            best = a;
            at = {x, y};
        }
    });
}

// Of the two drawn hit points, the one that opens the widest angle between the hole and the man.
Vec2 ComputerOpponent::WidestHitPoint(Vec2 hole, const ComputerMan& man, engine::Random& random) {
    const Vec2 p = man.position;
    Vec2 q = p;
    // Below any real angle, so the first point is taken even at 0 degrees. `q` stays at the man's
    // centre if no point is offered.
    float widest = -1;
    // The 2 is the step in degrees, so the ring has 180 points before the near side is dropped.
    // The winner lies almost opposite the hole: with the hole to the right of the man, it is the
    // point on his left.
    for (Vec2 point : GetMenHitPoints(hole, man, 2, random)) {
        const float a = Angle(hole - p, point - p);
        if (a > widest) {
            widest = a;
            q = point;
        }
    }
    return q;
}

// Works in two passes per man: first the hole, by the angle at his centre, then the baseline
// point, by the angle at the contact point. EASY aims at the centre itself; MEDIUM uses a drawn
// contact point. The first pass's angle is dropped, and the plan carries the second one.
std::vector<ManPlan> ComputerOpponent::SetPuckedPropertyEasyMedium(const ComputerBoard& board,
                                                                   const std::vector<int>& carromMens,
                                                                   const std::vector<float>& safeXPoints,
                                                                   bool medium, engine::Random& random) {
    std::vector<ManPlan> plans;
    const float y = board.baselineY;
    for (int index : carromMens) {
        const ComputerMan& man = board.men[index];
        const Vec2 p = man.position;
        // Drawn before anything else and even when there is no safe point to sweep from, so each
        // man costs a fixed number of draws: one on EASY, two on MEDIUM.
        const float extra = random.Range(-0.01f, 0.1f);
        float best = 0, distance = 100;
        int target = 0;
        WidestHoleFromSafePoints(board, p, y, safeXPoints, best, target, distance);
        const Vec2 hole = board.targets[target];
        const Vec2 q = medium ? WidestHitPoint(hole, man, random) : p;
        float c = 0;
        Vec2 s{0, 0};
        int priority = 5;
        if (safeXPoints.empty()) {
            WidestBaselinePoint(board, y, 0.001f, q, hole, c, s);
        } else {
            for (float x : safeXPoints) {
                const Vec2 at{x, y};
                const float a = Angle(at - q, hole - q);
                // `c` rises when a point is accepted and not when it is merely tried. If 120
                // degrees is refused for a crowded path, a later point at 100 degrees with a free
                // path can still be taken.
                if (!(a > c)) continue;  // the sweep is the costly part: only for a better angle
                const int count =
                    SweepCount(board, at, board.strikerRadius + extra, p - at, Vec2::Distance(p, at));
                // The target is part of the count, so EASY accepts a free path or one with a
                // single other man and records which as the priority. On MEDIUM the priority keeps
                // its 5, and its order does not use it.
                if (!medium && (count == 1 || count == 2)) {
                    priority = count;
                    c = a;
                    s = at;
                } else if (medium && count == 1) {
                    c = a;
                    s = at;
                }
            }
        }
        plans.push_back({index, target, distance, q, s, c, priority});
    }
    return plans;
}

// Differs from the EASY and MEDIUM planner in that a crowded path does not rule a baseline point
// out: the widest angle wins, and the sweep count at that point becomes the priority for PlanTurn
// to sort by.
std::vector<ManPlan> ComputerOpponent::SetPuckedPropertyToHard(const ComputerBoard& board,
                                                               const std::vector<int>& carromMens,
                                                               const std::vector<float>& safeXPoints,
                                                               engine::Random& random) {
    std::vector<ManPlan> plans;
    const float y = board.baselineY;
    for (int index : carromMens) {
        const ComputerMan& man = board.men[index];
        const Vec2 p = man.position;
        float best = 0, distance = 100;
        int target = -1;
        WidestHoleFromSafePoints(board, p, y, safeXPoints, best, target, distance);
        // Happens when there are no safe points, or none opens an angle above 0. The nearest of
        // targets 4 to 7 is taken, so the index below is valid.
        if (target < 0) {
            for (int h = 4; h < 8; ++h) {
                const float d = Vec2::Distance(board.targets[h], p);
                if (target < 0 || d < distance) {
                    target = h;
                    distance = d;
                }
            }
        }
        const Vec2 hole = board.targets[target];
        const Vec2 q = WidestHitPoint(hole, man, random);
        float b = 0;
        Vec2 s{0, 0};
        int priority = 5;
        if (safeXPoints.empty()) {
            WidestBaselinePoint(board, y, 0.01f, q, hole, b, s);
        } else {
            for (float x : safeXPoints) {
                const Vec2 at{x, y};
                const float a = Angle(at - q, hole - q);
                if (!(a > b)) continue;
                // Overwritten at each wider angle, so the final value belongs to the chosen point.
                // The sweep runs to the man's centre, not to `q`, and therefore counts him as
                // well.
                priority = SweepCount(board, at, board.strikerRadius, p - at, Vec2::Distance(p, at));
                s = at;
                b = a;
            }
        }
        plans.push_back({index, target, distance, q, s, b, priority});
    }
    return plans;
}

std::vector<ManPlan> ComputerOpponent::GetDirectHitableMensMedium(const ComputerBoard& board,
                                                                  const std::vector<ManPlan>& plans) {
    std::vector<ManPlan> out;
    for (const ManPlan& plan : plans) {
        const ComputerMan& man = board.men[plan.man];
        const Vec2 hole = board.targets[plan.targetHole];
        const int toMan = SweepCount(board, plan.strickerPosition, board.strikerRadius + 0.1f,
                                     man.position - plan.strickerPosition,
                                     Vec2::Distance(man.position, plan.strickerPosition));
        const int toHole = SweepCount(board, man.position, man.radius + 0.1f, hole - man.position,
                                      Vec2::Distance(hole, man.position));
        // Both sweeps include the man himself. The striker's path must touch him alone, while his
        // way to the hole may have one other man on it.
        if (toMan == 1 && toHole <= 2) out.push_back(plan);
    }
    return out;
}

// The striker's path to the contact point must touch exactly one man. Plans whose man also has a
// free way to the hole are preferred; the crowded ones are returned when there is no such plan.
// Input order is kept within either list.
std::vector<ManPlan> ComputerOpponent::GetDirectHitableMensHardAndVeryHard(
    const ComputerBoard& board, const std::vector<ManPlan>& plans) {
    std::vector<ManPlan> clear, crowded;
    for (const ManPlan& plan : plans) {
        const ComputerMan& man = board.men[plan.man];
        const Vec2 hole = board.targets[plan.targetHole];
        const int toHit = SweepCount(board, plan.strickerPosition, board.strikerRadius + 0.1f,
                                     plan.hitPosition - plan.strickerPosition,
                                     Vec2::Distance(plan.hitPosition, plan.strickerPosition));
        if (toHit != 1) continue;
        const int toHole = SweepCount(board, man.position, man.radius + 0.1f, hole - man.position,
                                      Vec2::Distance(hole, man.position));
        (toHole <= 1 ? clear : crowded).push_back(plan);
    }
    return clear.empty() ? crowded : clear;
}

Vec2 ComputerOpponent::GetStrickingDirection(Vec2 strickingPosition, const ManPlan& plan) {
    const Vec2 d = plan.hitPosition - strickingPosition;
    // Too short to normalise, so the zero vector is returned and the caller gets no direction.
    if (d.Length() < 1e-5f) return {};
    return d.Normalized();
}

ComputerTurn ComputerOpponent::PlanTurn(Level level, const ComputerBoard& board, engine::Random& random) {
    ComputerTurn turn;
    turn.level = level;
    const std::vector<float> safe = GetSafeXPoints(board, Parameters(level).safePointStep);
    const std::vector<int> candidates = GetPocketableMens(board);
    switch (level) {
        case Level::VERY_EASY:
            turn.plans = SetPuckedPropertyForVeryEasy(board, candidates, safe);
            break;
        case Level::EASY:
            turn.plans = SetPuckedPropertyEasyMedium(board, candidates, safe, false, random);
            break;
        case Level::MEDIUM:
            turn.plans = SetPuckedPropertyEasyMedium(board, candidates, safe, true, random);
            break;
        case Level::HARD:
        case Level::VERY_HARD:
        case Level::MASTER:
            turn.plans = SetPuckedPropertyToHard(board, candidates, safe, random);
            break;
    }

    // The planners return one plan per candidate, so this means that no man may be played.
    // `chosen` stays empty, which is what sends Aim to its blind shot.
    if (turn.plans.empty()) {  // A10: nowhere to aim; glide somewhere and shoot blind
        if ((level == Level::VERY_EASY || level == Level::EASY) && !safe.empty())
            turn.knobX = safe[random.Range(0, static_cast<int>(safe.size()))];
        else
            turn.knobX = random.Range(board.minX, board.maxX);
        return turn;
    }

    const auto byAngle = [](const ManPlan& a, const ManPlan& b) { return a.angle > b.angle; };
    const auto byPriority = [](const ManPlan& a, const ManPlan& b) { return a.priority < b.priority; };
    // Each level's own order of preference, its first key deciding first: stable sorts applied from
    // the last key to the first.
    const auto levelOrder = [&](std::vector<ManPlan>& list) {
        // VERY_HARD and MASTER sort twice: (priority 2, distance 1), (1, 3), (1, 2) becomes (2,
        // 1), (1, 2), (1, 3) by distance, then (1, 2), (1, 3), (2, 1) by priority.
        if (level == Level::MEDIUM || (level == Level::HARD && board.style == Constant::GameStyle::FREE)) {
            std::stable_sort(list.begin(), list.end(), byAngle);
        } else if (level == Level::HARD) {
            std::stable_sort(list.begin(), list.end(), byPriority);
        } else {
            std::stable_sort(list.begin(), list.end(), [](const ManPlan& a, const ManPlan& b) {
                return a.distanceFromTargetHole < b.distanceFromTargetHole;
            });
            std::stable_sort(list.begin(), list.end(), byPriority);
        }
    };
    // A copy, so that `turn.plans` keeps the candidate order for the random pick below and for
    // whoever reads the turn.
    std::vector<ManPlan> ordered = turn.plans;
    if (level == Level::VERY_EASY) {
        // Used as an index, so this relies on the integer Range leaving out its upper end.
        turn.chosen = ordered[random.Range(0, static_cast<int>(ordered.size()))];
    } else if (level == Level::EASY) {
        // A free path (1) comes before one with another man on it (2), and both before 5, where no
        // swept point was accepted. Ties go to the earlier candidate.
        std::stable_sort(ordered.begin(), ordered.end(), byPriority);
        turn.chosen = ordered.front();
    } else {
        levelOrder(ordered);
        std::vector<ManPlan> direct = level == Level::MEDIUM
                                          ? GetDirectHitableMensMedium(board, ordered)
                                          : GetDirectHitableMensHardAndVeryHard(board, ordered);
        // The direct hits by angle, best first; HARD and VERY_HARD then put their own preferences
        // over it, so the angle only breaks their ties (a final angle sort alone made both levels, and
        // HARD and MEDIUM in black or white, choose alike).
        std::stable_sort(direct.begin(), direct.end(), byAngle);
        if (level != Level::MEDIUM) levelOrder(direct);
        if (!direct.empty()) {
            turn.chosen = direct.front();
            turn.directHit = true;
        } else {
            // With no direct hit the man is drawn first and the baseline x second. That x need not
            // be the plan's own, so Aim works from the striker's real position. `directHit` stays
            // false and adds travel there.
            turn.chosen = turn.plans[random.Range(0, static_cast<int>(turn.plans.size()))];
            turn.knobX = safe.empty() ? turn.chosen->strickerPosition.x
                                      : safe[random.Range(0, static_cast<int>(safe.size()))];
            return turn;
        }
    }
    turn.knobX = turn.chosen->strickerPosition.x;
    return turn;
}

ComputerAim ComputerOpponent::Aim(const ComputerTurn& turn, const ComputerBoard& board, Vec2 strikerPosition,
                                  engine::Random& random) {
    if (!turn.chosen) {
        // The pull is drawn before the direction; swapping them would change both for a given
        // seed.
        const float pull = random.Range(Striker::MinDragDistance, Striker::MaxDragDistance);
        const float x = random.Range(-1.f, 1.f);
        const float y = random.Range(-1.f, 1.f);
        return {Vec3{x, y, 0}, pull};
    }
    const ManPlan& plan = *turn.chosen;
    const ComputerMan& man = board.men[plan.man];
    const float d = Vec2::Distance(strikerPosition, man.position);
    // The striker's GetDirectionTo towards the man's centre on the board: a shot's direction is a
    // unit vector in the plane (z 0). The z the men are set out at (1, for the arrangement test) is
    // not a height above the board; aiming at it would tilt the vector and take force out of the shot.
    const Vec2 offset = man.position - strikerPosition;
    const Vec3 toCentre = offset.Length() < 1e-5f ? Vec3{} : Vec3{offset.Normalized(), 0};
    switch (turn.level) {
        case Level::VERY_EASY:
            // Here the pull depends on the distance to the man alone, not on the hole. It drops
            // just past the threshold: 0.15 gives 0.25, while 0.165 gives 0.15.
            return {toCentre, d <= 0.15f ? 0.25f : std::min(d / 1.1f, Striker::MaxDragDistance)};
        case Level::EASY:
            return {toCentre, Striker::GetDragableDistanceForTravelDistance(d + plan.distanceFromTargetHole)};
        default:
            break;
    }
    // The striker's way to the man plus his way to the hole. A thin cut passes on less speed, so
    // 70 to 105 degrees adds more: with 0.5 and 0.8 at 90 degrees the travel is 1.9 to 2.8. A
    // direct hit outside that range adds nothing and makes no draw.
    float travel = d + plan.distanceFromTargetHole;
    if (plan.angle >= 70 && plan.angle <= 105)
        travel += random.Range(0.6f, 1.5f);
    else if (!turn.directHit)
        travel += random.Range(0.4f, 0.8f);
    return {Vec3{GetStrickingDirection(strikerPosition, plan), 0},
            Striker::GetDragableDistanceForTravelDistance(travel)};
}

}  // namespace Carrom
