// The headless shot simulator against the real board and judge: a sequence replays to the same
// judged outcome, a man laid out before a pocket is pocketed and credited or judged a foul by its
// colour, and a pull below the shortest shot plays nothing.
#include <gtest/gtest.h>

#include <limits>

#include "board/Striker.h"
#include "play/search/ShotSimulator.h"

namespace Carrom {
namespace {

using engine::Vec2;
using engine::Vec3;

PlayerDetail Player(int id, MenType colour) {
    PlayerDetail p;
    p.id = id;
    p.menType = colour;
    return p;
}

BoardSnapshot Opening(const ShotSimulator& sim) {
    return sim.Opening(Constant::GameStyle::BLACK_OR_WHITE, Player(1, MenType::WHITE),
                       Player(2, MenType::BLACK));
}

TEST(ShotSimulator, ReplaysASequenceToTheSameJudgedOutcome) {
    const ShotSimulator sim;
    const std::vector<Shot> shots = {Shot{0, Vec3{0, 1, 0}, Striker::MaxDragDistance},
                                     Shot{0.3f, Vec3{Vec2{-0.2f, -1}.Normalized(), 0}, 1.4f},
                                     Shot{-0.2f, Vec3{Vec2{0.1f, 1}.Normalized(), 0}, 1.0f}};
    const auto first = sim.PlaySequence(Opening(sim), shots);
    const auto again = sim.PlaySequence(Opening(sim), shots);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    EXPECT_TRUE(first[0].launched && first[0].settled);
    EXPECT_GT(first[0].simSeconds, 0.5);
    int moved = 0;
    for (size_t s = 0; s < first.size(); ++s) {
        EXPECT_EQ(first[s].facts.pocked, again[s].facts.pocked);
        EXPECT_EQ(first[s].judgement.effects, again[s].judgement.effects);
        EXPECT_EQ(first[s].after.shooter, again[s].after.shooter);
        EXPECT_EQ(first[s].after.table.CheckInvariants(), "");
        for (size_t m = 0; m < first[s].after.men.size(); ++m) {
            EXPECT_EQ(first[s].after.men[m].position, again[s].after.men[m].position)
                << "shot " << s << " man " << m;
            if (s == 0 && first[0].after.men[m].position != Opening(sim).men[m].position) ++moved;
        }
    }
    EXPECT_GT(moved, 10) << "the break spreads the men";
}

// One man taken out of the opening ring and laid just before the near-left pocket; the near
// player's striker drives it in, away from the ring.
TEST(ShotSimulator, JudgesAPocketedManByItsColour) {
    const ShotSimulator sim;
    const SeatGeometry g = sim.Geometry(0);
    const Vec2 hole = g.holes[0];
    ASSERT_LT(hole.x, 0);
    ASSERT_LT(hole.y, 0);
    struct Case {
        MenType man;
        bool foul;
    } cases[] = {{MenType::WHITE, false}, {MenType::BLACK, true}};
    for (const Case& c : cases) {
        BoardSnapshot board = Opening(sim);
        int target = -1;
        for (size_t m = 0; m < board.men.size() && target < 0; ++m)
            if (board.table.men[m].menType == c.man) target = static_cast<int>(m);
        const Vec2 towardHole = (hole - Vec2{0, 0}).Normalized();
        const Vec2 man = hole - towardHole * 0.25f;
        board.men[target].position = man;
        const float reach = g.manRadius + g.strikerRadius;
        const Vec2 ghost = man - towardHole * reach;
        const float x =
            std::clamp(ghost.x + (g.baselineY - ghost.y) * towardHole.x / towardHole.y, g.minX, g.maxX);
        const Vec2 striker{x, g.baselineY};
        const Shot shot{x, Vec3{(ghost - striker).Normalized(), 0}, 0.6f};
        const SimulatedShot out = sim.Play(board, shot);
        ASSERT_TRUE(out.launched && out.settled);
        ASSERT_EQ(out.facts.pocked, std::vector<int>{target}) << ToString(c.man);
        EXPECT_EQ(out.judgement.foul, c.foul) << ToString(c.man);
        if (!c.foul) {
            EXPECT_EQ(out.judgement.Credited(0), std::vector<int>{target});
            EXPECT_EQ(out.after.shooter, 0) << "a clean pocket keeps the turn";
        } else {
            EXPECT_EQ(out.after.shooter, 1);
            EXPECT_TRUE(out.judgement.Credited(0).empty()) << "the opponent's man is never the shooter's";
        }
    }
}

// Shots that launch nothing: below the shortest pull, or not numbers (a claimed shot from outside).
TEST(ShotSimulator, ShotsThatCannotBePlayedPlayNothing) {
    const ShotSimulator sim;
    const BoardSnapshot board = Opening(sim);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Shot refused[] = {Shot{0, Vec3{0, 1, 0}, Striker::MinDragDistance / 2}, Shot{0, Vec3{nan, 1, 0}, 1},
                            Shot{nan, Vec3{0, 1, 0}, 1},
                            Shot{0, Vec3{0, 1, 0}, std::numeric_limits<float>::infinity()}};
    for (const Shot& shot : refused) {
        const SimulatedShot out = sim.Play(board, shot);
        EXPECT_FALSE(out.launched);
        EXPECT_TRUE(out.judgement.effects.empty());
        EXPECT_EQ(out.after.men[1].position, board.men[1].position);
        EXPECT_EQ(sim.PlaySequence(board, {shot, Shot{0, Vec3{0, 1, 0}, 1}}).size(), 1u)
            << "the list stops there";
    }
}

}  // namespace
}  // namespace Carrom
