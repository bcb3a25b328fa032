// How the board feels, as physical outcomes with Box2D itself: a lone striker's reach for a pull, a
// man driven into a pocket drops and one grazing its lip does not, and shots come to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "board/tests/BoardFixture.h"

using namespace Carrom;
using namespace Carrom::testing;
using engine::Vec2;
namespace D = BoardDimensions;

namespace {
// Path length of a lone striker shot from the first baseline at `x` until it stops.
double LoneStrikerTravel(float x, Vec2 direction, float pull) {
    BoardWorld w;
    w.ClearMen();
    w.PlaceAndShoot(x, direction, pull);
    Striker& s = w.striker();
    double travelled = 0;
    Vec2 last = s.transform().position().xy();
    int frames = 0;
    w.Frames(1);
    while (s.IsMoving && frames++ < 60 * 30) {
        w.Frames(1);
        const Vec2 p = s.transform().position().xy();
        travelled += Vec2::Distance(p, last);
        last = p;
    }
    EXPECT_FALSE(s.IsMoving) << "pull " << pull;
    return travelled;
}
}  // namespace

TEST(PhysicsFeel, ALoneFullPowerStrikerTravelsMoreThanThreeAndAHalfBoardLengths) {
    const double travelled = LoneStrikerTravel(0.2f, {0, 1}, 3.0f);
    EXPECT_GE(travelled, 3.5 * D::kSurfaceSide) << "travelled " << travelled;
    std::printf("lone striker travelled %.2f board lengths\n", travelled / D::kSurfaceSide);
}

// The computer opponent asks for a pull of a quarter of the travel it wants
// (`GetDragableDistanceForTravelDistance`), so a pull p has to carry a lone striker about 4p, rim
// bounces included, over the whole pull range and in any direction.
TEST(PhysicsFeel, ALoneStrikerTravelsAboutFourTimesItsPull) {
    struct Case {
        float x;
        Vec2 direction;
    };
    const Case shots[] = {{0.2f, {0, 1}}, {-0.5f, {0.6f, 1}}, {0.4f, {-1, 0.3f}}};
    for (const Case& c : shots)
        for (float pull : {0.15f, 1.0f, 2.3f}) {
            const double travelled = LoneStrikerTravel(c.x, c.direction, pull);
            EXPECT_NEAR(travelled / (4 * pull), 1.0, 0.3)
                << "pull " << pull << " from x " << c.x << " towards (" << c.direction.x << ", "
                << c.direction.y << ") travelled " << travelled;
            std::printf("pull %.2f towards (%.1f, %.1f): travel %.2f = %.2f x pull\n", pull, c.direction.x,
                        c.direction.y, travelled, travelled / pull);
        }
}

namespace {
// A lone man sent from `start` along `direction` at `speed`. True when it dropped into the top-right
// pocket.
bool DropsIntoTheCorner(Vec2 start, Vec2 direction, float speed) {
    BoardWorld w;
    w.ClearMen();
    CarromMen& m = w.man(1);
    m.gameObject().SetActive(true);
    m.menStatus = MenStatus::NOT_POCKED;
    const Vec2 pocket{D::kPocketCentre, D::kPocketCentre};
    m.transform().SetPosition(engine::Vec3{start, 1});
    w.Frames(1);
    m.body()->SetVelocity(direction.Normalized() * speed);
    m.IsMoving = true;
    bool pocked = false;
    m.OnCarromMenPocked = [&](CarromMen&) { pocked = true; };
    w.app.RunUntil([&] { return pocked || !m.IsMoving; }, 60 * 20, kFrame);
    return pocked && Vec2::Distance(m.transform().position().xy(), pocket) < 1e-4f &&
           w.board->holes[2]->children().front()->activeSelf();
}
}  // namespace

TEST(PhysicsFeel, AManDrivenStraightAtAPocketDropsAndOneGrazingItsLipRollsOn) {
    const Vec2 pocket{D::kPocketCentre, D::kPocketCentre};
    const Vec2 diagonal = Vec2{1, 1}.Normalized(), across{-diagonal.y, diagonal.x};
    // Half a board away along the diagonal, shifted sideways; or from the middle of the board along
    // the top cushion, `below` under the pocket's centre.
    auto fromDiagonal = [&](float offset) { return pocket - diagonal * D::kSurfaceHalf + across * offset; };
    auto alongTheCushion = [&](float below) { return Vec2{0, pocket.y - below}; };
    struct Case {
        const char* what;
        Vec2 start, direction;
        float speed;
        bool drops;
    };
    const Case cases[] = {
        {"straight in, gentle", fromDiagonal(0), diagonal, 1.5f, true},
        {"straight in", fromDiagonal(0), diagonal, 3, true},
        {"straight in, firm", fromDiagonal(0), diagonal, 6, true},
        {"straight in, hard", fromDiagonal(0), diagonal, 9, true},
        {"off-centre but over the hole", fromDiagonal(0.058f), diagonal, 4.5f, true},
        {"along the cushion, centre over the hole", alongTheCushion(0.06f), {1, 0}, 3, true},
        // Covers the lip on the way past; the centre never reaches the hole.
        {"covers the lip along the cushion", alongTheCushion(0.09f), {1, 0}, 3, false},
        {"covers the lip along the cushion, firm", alongTheCushion(0.09f), {1, 0}, 6, false},
        {"covers the lip along the cushion, hard", alongTheCushion(0.09f), {1, 0}, 9, false},
        {"gently off the cushion beside the hole and in", fromDiagonal(0.087f), diagonal, 1.5f, true},
        // Off the cushion beside the hole and across its lip, too fast to drop.
        {"off the cushion beside the hole, firm", fromDiagonal(0.087f), diagonal, 6, false},
        {"off the cushion beside the hole, hard", fromDiagonal(0.087f), diagonal, 9, false},
        {"centre just over the lip at speed", alongTheCushion(0.075f), {1, 0}, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropsIntoTheCorner(c.start, c.direction, c.speed), c.drops) << c.what;
}

TEST(PhysicsFeel, BreaksOfEveryStrengthComeToRestWithinFifteenSeconds) {
    for (const char* design : {"CarromDesign/Local/Carrom", "CarromDesign/Online/Carrom2", ""}) {
        for (float pull : {0.15f, 0.8f, 1.5f, 2.3f}) {
            BoardOptions options;
            options.design = design;
            BoardWorld w(options);
            w.PlaceAndShoot(0.3f, {-0.05f, 1}, pull);
            const double seconds = w.SettleSeconds(15);
            EXPECT_GE(seconds, 0) << design << " pull " << pull;
            EXPECT_TRUE(w.board->IsEveryPieceStill());
        }
    }
}
