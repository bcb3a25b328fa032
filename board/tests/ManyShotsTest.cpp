// Ten thousand seeded shots of every strength from random baseline places into the opening layouts:
// no piece ever leaves the board or sinks into another, nothing comes to rest overlapping, and every
// shot is still within 15 s of game time. One world per shard, reset between shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/tests/BoardFixture.h"

using namespace Carrom;
using namespace Carrom::testing;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kShards = 4;
constexpr int kShotsPerShard = 2500;
// Box2D keeps resting contacts about its b2_linearSlop (0.005 of its units) deep; twice that at rest
// is an overlap.
constexpr float kRestOverlap = 2 * 0.005f / BoardDimensions::kBox2dUnitsPerUnit;
// Mid-shot, a fast contact may sink a little further for one step; half a man's radius deep means a
// pass-through.
constexpr float kMovingOverlap = 0.5f * BoardDimensions::kManRadius;
constexpr float kRimTolerance = 0.01f;

struct Piece {
    engine::GameObject* object;
    float radius;
};

struct ShotStats {
    double slowestSettle = 0;
    float deepestMoving = 0;
    float deepestResting = 0;
    int pocketed = 0;
};

class ManyShots : public ::testing::TestWithParam<int> {};

std::vector<Piece> ActivePieces(const Board& board) {
    std::vector<Piece> out;
    for (CarromMen* m : board.carromMens)
        if (m->gameObject().activeInHierarchy() && m->collider()->enabled())
            out.push_back({&m->gameObject(), m->Radius()});
    for (Striker* s : board.strikers)
        if (s->collider()->enabled() && !s->collider()->isTrigger())
            out.push_back({&s->gameObject(), s->Radius()});
    return out;
}

// Deepest overlap of two pieces, and whether any piece left the rim; reported with the shot's seed.
float DeepestOverlap(const std::vector<Piece>& pieces) {
    float deepest = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const float d = Vec2::Distance(pieces[i].object->transform().position().xy(),
                                           pieces[j].object->transform().position().xy());
            deepest = std::max(deepest, pieces[i].radius + pieces[j].radius - d);
        }
    return deepest;
}

const engine::GameObject* OffTheBoard(const Board& board, const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces)
        if (board.RimClearance(p.object->transform().position().xy()) < p.radius - kRimTolerance)
            return p.object;
    return nullptr;
}

void SetUpShot(BoardWorld& w, int player, float knobX) {
    w.board->ResetMenToOpening();
    for (int p = 0; p < 2; ++p) {
        Striker& s = w.striker(p);
        s.StopAllCoroutines();
        s.IsMoving = false;
        s.IsPocked = false;
        s.isInHole = false;
        s.HideStricker();
        s.body()->SetVelocity({0, 0});
        s.transform().SetPosition(p == player ? s.DefaultPosition : s.outSideScreenPosition);
    }
    Striker& s = w.striker(player);
    s.ShowStricker();
    w.slider(player).Activate();
    w.slider(player).SetKnobPosition({knobX, 0});
}

}  // namespace

TEST_P(ManyShots, NothingLeavesOrSinksAndEveryShotSettlesInFifteenSeconds) {
    const int shard = GetParam();
    const char* designs[] = {"CarromDesign/Local/Carrom", "CarromDesign/Local/Carrom1",
                             "CarromDesign/Online/Carrom", ""};
    BoardOptions options;
    options.design = designs[shard % 4];
    BoardWorld w(options, 1000 + shard);
    engine::Random& random = w.app.random();
    ShotStats stats;

    for (int shot = 0; shot < kShotsPerShard; ++shot) {
        const int player = random.Range(0, 2);
        StrickerSlider& slider = w.slider(player);
        const float knobX = random.Range(slider.MinPositionX, slider.MaxPositionX);
        SetUpShot(w, player, knobX);
        w.Frames(1);
        // Any direction into the board, any pull from the weakest shot to past the strongest.
        const float angle = random.Range(5.f, 175.f) * engine::kDegToRad * (player == 0 ? 1.f : -1.f);
        const float pull = random.Range(Striker::MinDragDistance, Striker::MaxDragDistance + 0.3f);
        w.striker(player).MoveStriker(Vec3{std::cos(angle), std::sin(angle), 0}, pull);

        const double start = w.app.time().time;
        bool still = false;
        w.Frames(1);
        while (w.app.time().time - start <= 15.0) {
            const auto pieces = ActivePieces(*w.board);
            const float deepest = DeepestOverlap(pieces);
            stats.deepestMoving = std::max(stats.deepestMoving, deepest);
            ASSERT_LT(deepest, kMovingOverlap)
                << "shard " << shard << " shot " << shot << " at " << w.app.time().time - start << " s";
            const engine::GameObject* off = OffTheBoard(*w.board, pieces);
            ASSERT_EQ(off, nullptr) << off->name() << " left the board: shard " << shard << " shot " << shot;
            if (w.board->IsEveryPieceStill()) {
                still = true;
                break;
            }
            w.Frames(1);
        }
        ASSERT_TRUE(still) << "shard " << shard << " shot " << shot << " (pull " << pull
                           << ") still moving after 15 s";
        const double settle = w.app.time().time - start;
        stats.slowestSettle = std::max(stats.slowestSettle, settle);
        const float resting = DeepestOverlap(ActivePieces(*w.board));
        stats.deepestResting = std::max(stats.deepestResting, resting);
        ASSERT_LT(resting, kRestOverlap)
            << "shard " << shard << " shot " << shot << " came to rest overlapping";
        for (CarromMen* m : w.board->carromMens) stats.pocketed += m->gameObject().activeSelf() ? 0 : 1;
    }
    std::printf(
        "shard %d: %d shots, slowest settle %.2f s, deepest overlap moving %.4f resting %.4f, %d men "
        "pocketed\n",
        shard, kShotsPerShard, stats.slowestSettle, stats.deepestMoving, stats.deepestResting,
        stats.pocketed);
}

INSTANTIATE_TEST_SUITE_P(Shards, ManyShots, ::testing::Range(0, kShards));
