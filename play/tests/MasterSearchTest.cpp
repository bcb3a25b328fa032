// The search behind the Master level: it keeps to its shot budget, gives the same shot whatever the
// number of threads, and never picks a shot its own simulation judged a foul while a clean one was
// among those it simulated.
#include <gtest/gtest.h>

#include "board/Striker.h"
#include "play/search/ShotSearch.h"
#include "play/search/ShotSimulator.h"
#include "play/search/ThreadPool.h"

namespace Carrom {
namespace {

using engine::Vec3;

PlayerDetail Player(int id, MenType colour) {
    PlayerDetail p;
    p.id = id;
    p.menType = colour;
    return p;
}

// Boards of both styles: the opening, and after a break and a reply.
std::vector<BoardSnapshot> Boards(const ShotSimulator& sim) {
    std::vector<BoardSnapshot> out;
    for (Constant::GameStyle style : {Constant::GameStyle::BLACK_OR_WHITE, Constant::GameStyle::FREE}) {
        const BoardSnapshot opening =
            sim.Opening(style, Player(1, MenType::WHITE), Player(2, MenType::BLACK));
        out.push_back(opening);
        const auto played = sim.PlaySequence(
            opening, {Shot{0, Vec3{0, 1, 0}, Striker::MaxDragDistance}, Shot{0.2f, Vec3{0, -1, 0}, 1.2f}});
        out.push_back(played.back().after);
    }
    return out;
}

TEST(ShotSearch, KeepsToItsBudget) {
    const ShotSimulator sim;
    ThreadPool pool(3);
    const ShotSearch search(sim, pool);
    const BoardSnapshot board = Boards(sim)[1];
    for (int budget : {1, 30, 90}) {
        SearchOptions options;
        options.shotBudget = budget;
        options.followUps = 8;
        const SearchResult r = search.Search(board, options);
        EXPECT_LE(r.simulated, budget) << budget;
        EXPECT_GE(r.simulated, budget / 2) << budget;
        EXPECT_TRUE(r.best.has_value()) << budget;
    }
}

TEST(ShotSearch, SameBoardSameShotOnAnyNumberOfThreads) {
    const ShotSimulator sim;
    ThreadPool one(0), many(4);
    const ShotSearch alone(sim, one), spread(sim, many);
    SearchOptions options;
    options.shotBudget = 60;
    options.followUps = 8;
    for (const BoardSnapshot& board : Boards(sim)) {
        const SearchResult a = alone.Search(board, options), b = spread.Search(board, options);
        ASSERT_TRUE(a.best && b.best);
        EXPECT_EQ(a.best->candidate.shot, b.best->candidate.shot);
        EXPECT_EQ(a.best->expected, b.best->expected);
        EXPECT_EQ(a.simulated, b.simulated);
    }
}

TEST(ShotSearch, NeverPicksAFoulWhenItSimulatedACleanShot) {
    const ShotSimulator sim;
    ThreadPool pool(4);
    const ShotSearch search(sim, pool);
    SearchOptions options;
    options.shotBudget = 80;
    options.followUps = 8;
    int boardsWithFouls = 0;
    for (const BoardSnapshot& board : Boards(sim)) {
        const SearchResult r = search.Search(board, options);
        ASSERT_TRUE(r.best);
        const bool anyClean =
            std::any_of(r.valued.begin(), r.valued.end(), [](const ValuedShot& v) { return !v.foul; });
        const bool anyFoul =
            std::any_of(r.valued.begin(), r.valued.end(), [](const ValuedShot& v) { return v.foul; });
        boardsWithFouls += anyFoul;
        if (anyClean) {
            EXPECT_FALSE(r.best->foul);
        }
        // What was chosen is what its simulation said.
        EXPECT_EQ(r.best->foul, r.best->outcome.judgement.foul || !r.best->outcome.settled);
    }
    EXPECT_GT(boardsWithFouls, 0) << "the boards must offer the search a foul to avoid";
}

}  // namespace
}  // namespace Carrom
