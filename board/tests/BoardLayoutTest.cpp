// The opening layouts: the five shipped design files, refusal of bad ones, the computed ring, and a
// board built from each lining up with the picture's geometry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/CarromDesign.h"
#include "board/tests/BoardFixture.h"

using namespace Carrom;
using namespace Carrom::testing;
using engine::Vec2;
using engine::Vec3;
namespace D = BoardDimensions;

// Loads each shipped file directly to check its geometry, then builds a board from it to check
// that the same number of men reaches play.
TEST(BoardLayout, TheShippedDesignsAreTouchingOpeningsInsideTheOuterCircle) {
    const struct {
        const char* name;
        size_t men;
    } files[] = {{"CarromDesign/Local/Carrom", 19},
                 {"CarromDesign/Local/Carrom1", 19},
                 {"CarromDesign/Online/Carrom", 13},
                 {"CarromDesign/Online/Carrom1", 13},
                 {"CarromDesign/Online/Carrom2", 13}};
    auto resources = TestResources();
    for (const auto& f : files) {
        const CarromDesignResult r = LoadCarromDesign(*resources, f.name);
        ASSERT_TRUE(r.design) << r.error;
        const auto& men = r.design->carromMens;
        ASSERT_EQ(men.size(), f.men) << f.name;
        EXPECT_EQ(men[0].menType, MenType::QUEEN) << f.name;
        for (size_t i = 1; i < men.size(); ++i) {
            const Vec2 p{men[i].posX, men[i].posY};
            // Adding the radius to the centre's distance keeps the man's whole disc inside the
            // circle, not just its centre.
            EXPECT_LE(p.Length() + D::kManRadius, D::kArrangementRadiusPlanar) << f.name << " entry " << i;
            // Each man touches at least one neighbour (the queen included) within half a millimetre.
            float nearest = p.Length();
            for (size_t j = 1; j < men.size(); ++j)
                if (j != i) nearest = std::min(nearest, Vec2::Distance(p, {men[j].posX, men[j].posY}));
            // The search starts from the distance to the origin, which stands for the queen. Two
            // touching discs have centres two radii apart, so a larger result means a loose man
            // and a smaller one an overlap.
            EXPECT_NEAR(nearest, 2 * D::kManRadius, 0.001f) << f.name << " entry " << i;
        }
        BoardOptions options;
        options.design = f.name;
        BoardWorld w(options);
        EXPECT_EQ(w.board->carromMens.size(), f.men);
        EXPECT_EQ(w.board->TotalCarromMenInsideTheRadius(), static_cast<int>(f.men));
        EXPECT_EQ(w.board->Queen->gameObject().name(), "Queen");
    }
}

TEST(BoardLayout, BadDesignFilesAreRefusedWithAReason) {
    using nlohmann::json;
    // Each entry made here has index 0, so the "entry 1" expected in the overlap case is the man's
    // place in the array, not its index field.
    auto entry = [](const char* type, double x, double y) {
        return json{{"index", 0}, {"menType", type}, {"posX", x}, {"posY", y}};
    };
    const json queen = entry("QUEEN", 0, 0);
    // The last two cases keep one queen and one man of each colour, so they pass the counts and
    // can fail only on position: the men at 0.5 and 0.55 are 0.05 apart, less than a man's
    // diameter, and the one at 1.07 is too far out.
    const struct {
        json file;
        const char* reason;
    } cases[] = {
        {json::array(), "not a JSON object"},
        {json{{"men", json::array()}}, "\"carromMens\" is missing"},
        {json{{"carromMens", json::array({queen, entry("GREEN", 0.5, 0.5), entry("BLACK", -0.5, -0.5)})}},
         "\"GREEN\""},
        {json{{"carromMens",
               json::array({queen, json{{"index", 1}, {"menType", "WHITE"}, {"posX", "a"}, {"posY", 0}}})}},
         "\"posX\""},
        {json{{"carromMens", json::array({entry("WHITE", 0.5, 0.5), entry("BLACK", -0.5, -0.5)})}},
         "0 queens"},
        {json{{"carromMens", json::array({queen, entry("WHITE", 0.5, 0.5)})}}, "1 white and 0 black"},
        {json{{"carromMens", json::array({queen, entry("WHITE", 0.5, 0.5), entry("BLACK", 0.55, 0.5)})}},
         "overlaps entry 1"},
        {json{{"carromMens", json::array({queen, entry("WHITE", 1.07, 0), entry("BLACK", -0.5, -0.5)})}},
         "off the playing surface"},
    };
    for (const auto& c : cases) {
        const CarromDesignResult r = ParseCarromDesign(c.file);
        EXPECT_FALSE(r.design) << c.file.dump();
        // Only a fragment of the message is matched, so its wording may change as long as it still
        // names the cause.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
    // A refused file leaves the board on the computed ring.
    BoardOptions options;
    // No such design can be loaded, yet the board must still be built, with the ring's 19 men.
    options.design = "CarromDesign/Nowhere";
    BoardWorld w(options);
    EXPECT_EQ(w.board->carromMens.size(), 19u);
}

TEST(BoardLayout, TheComputedRingPutsTheQueenOnTheBoardAndTwoRingsAroundHer) {
    const float r = D::kManColliderRadius;
    // The offset is deliberately not zero: it shows that the queen alone takes it, while the other
    // men are placed about the origin.
    const auto ring = ComputedRingLayout(r, {0.5f, -0.25f, 0});
    ASSERT_EQ(ring.size(), 19u);
    EXPECT_EQ(ring[0].menType, MenType::QUEEN);
    EXPECT_EQ(ring[0].localPosition, (Vec3{0.5f, -0.25f, 0}));
    int whites = 0, blacks = 0;
    for (size_t i = 1; i < ring.size(); ++i) {
        const float d = ring[i].localPosition.xy().Length();
        // Men 1 to 6 form the inner ring and men 7 to 18 the outer one, which makes 6 + 12 + the
        // queen = 19.
        EXPECT_NEAR(d, i <= 6 ? r + 0.045f : 2 * r + 0.085f, 1e-5) << i;
        EXPECT_EQ(ring[i].localPosition.z, 1);
        // Colours alternate by place in the list, odd black and even white, so places 1 to 18 give
        // nine of each.
        EXPECT_EQ(ring[i].menType, i % 2 ? MenType::BLACK : MenType::WHITE);
        (ring[i].menType == MenType::WHITE ? whites : blacks)++;
        // Stopping at i compares each pair once. The queen at 0 is left out because her position
        // is the offset passed in, not the centre of the rings.
        for (size_t j = 1; j < i; ++j)
            EXPECT_GE(Vec2::Distance(ring[i].localPosition.xy(), ring[j].localPosition.xy()),
                      2 * D::kManRadius - 1e-4f)
                << "men " << i << " and " << j << " overlap";
    }
    EXPECT_EQ(whites, 9);
    EXPECT_EQ(blacks, 9);
    // The number in a name is the man's place in the whole list, not a count within its colour; 12
    // is even, hence white.
    EXPECT_EQ(ring[12].name, "White12");
}

TEST(BoardLayout, ThePhysicsBoardLiesOverThePicture) {
    // The picture's 432 px from centre to frame are the 37 cm half surface.
    EXPECT_NEAR(D::kBoardPictureSize * D::kBoardPixelsPerUnit, 1024, 1e-3);
    // The same pixels-per-unit scale must satisfy both the full picture and the playing surface,
    // or the drawn frame and the physical rim would part.
    EXPECT_NEAR(432 / D::kBoardPixelsPerUnit, D::kSurfaceHalf, 1e-5);
    BoardWorld w;
    // The rim runs along the frame's inner edge away from the pockets.
    EXPECT_NEAR(w.board->RimClearance({D::kSurfaceHalf - 0.1f, 0}), 0.1f, 1e-5);
    // Clearance is signed: 0.1 inside the rim gives 0.1, and a point beyond it gives a negative
    // value.
    EXPECT_LT(w.board->RimClearance({D::kSurfaceHalf + 0.1f, 0}), 0);
    // Behind each pocket the cup lets a man's centre reach the hole's far edge.
    const Vec2 pocket{D::kPocketCentre, D::kPocketCentre};
    // The point lies on the hole's edge furthest from the board's centre, along the diagonal. One
    // man's radius of clearance there means a man centred on that point just touches the cup.
    EXPECT_NEAR(w.board->RimClearance(pocket + Vec2{1, 1}.Normalized() * D::kPocketRadius), D::kManRadius,
                2e-3f);
    for (engine::GameObject* hole : w.board->holes)
        EXPECT_NEAR(std::abs(hole->transform().position().x), D::kPocketCentre, 1e-6);
}
