// Resources found by exact name in ordered roots, and refusals that say why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/resources/PictureCodec.h"
#include "engine/resources/PictureResize.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Every test gets its own directory tree, named after the test, with two roots that deliberately
// overlap. "Board/Board" is an 8x4 picture in one, and a 2x2 picture plus a text file in the
// other, so the size or content of a result shows which root answered.
struct AssetFolders : ::testing::Test {
    void SetUp() override {
        base = fs::path(::testing::TempDir()) /
               ("resources_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run left behind, so that no stale file can satisfy a lookup.
        // Nothing removes the tree after the test.
        fs::remove_all(base);
        generated = base / "generated";
        committed = base / "committed";
        Write(committed / "CarromDesign/Local/Carrom.json", R"({"men": 19})");
        Write(committed / "Broken.json", R"({"men": )");
        Write(committed / "Board/Board.txt", "committed copy");
        Picture(generated / "Board/Board.png", 8, 4, {10, 20, 30, 255});
        Picture(committed / "Board/Board.png", 2, 2, {0, 0, 0, 255});
        Picture(generated / "Striker/Striker/Common.png", 6, 6, {200, 0, 0, 255});
        // Written out of order on purpose: the folder test then passes only if loading sorts the
        // names itself.
        for (const char* f : {"10", "2", "1", "notes"})
            Picture(generated / "Fx" / (std::string(f) + ".png"), 1, 1,
                    {static_cast<uint8_t>(f[0]), 0, 0, 255});
        Write(generated / "Fx/readme.txt", "not a picture");
        // Only the striker has a border here. The board is listed without one, which must load as
        // having no border rather than fail.
        Write(generated / "manifest.json",
              R"({"pictures": {"Striker/Striker/Common": {"width": 6, "height": 6, "border": [1, 2, 3, 0]},
                               "Board/Board": {"width": 8, "height": 4}}})");
    }
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static void Picture(const fs::path& p, int w, int h, std::array<uint8_t, 4> rgba) {
        fs::create_directories(p.parent_path());
        // Before "::" the compiler ignores functions, so Picture here is the engine's class and
        // not this helper. A failed ASSERT leaves only the helper: SetUp goes on, and gtest then
        // skips the test body.
        ASSERT_TRUE(SavePng(*Picture::Filled("x", w, h, rgba), p));
    }
    fs::path base, generated, committed;
};

}  // namespace

TEST_F(AssetFolders, FindsByExactNameFirstRootFirst) {
    Resources r({generated, committed});
    auto board = r.LoadPicture("Board/Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->name, "Board/Board");
    EXPECT_EQ(board->width, 8) << "the generated folder comes first";
    EXPECT_EQ(board->At(0, 0), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_FALSE(board->HasBorder());
    // Compares pointers, not pixels: the second load must return the very same object.
    EXPECT_EQ(r.LoadPicture("Board/Board"), board) << "decoded once";

    auto striker = r.LoadPicture("Striker/Striker/Common");
    ASSERT_NE(striker, nullptr);
    EXPECT_EQ(striker->border, (std::array<int, 4>{1, 2, 3, 0})) << "from the manifest";

    auto design = r.LoadJson("CarromDesign/Local/Carrom");
    ASSERT_TRUE(design.has_value());
    EXPECT_EQ((*design)["men"], 19);
    // The first root has this name only as a .png, which LoadText does not try, so the search goes
    // on to the .txt in the second root.
    EXPECT_EQ(r.LoadText("Board/Board"), "committed copy");

    const auto frames = r.LoadPictureFolder("Fx");
    std::vector<std::string> names;
    for (const auto& p : frames) names.push_back(p->name);
    // By plain text order "10" would come before "2". Digits sort before letters, which puts
    // "notes" last, and readme.txt is left out because it is not a PNG.
    EXPECT_EQ(names, (std::vector<std::string>{"Fx/1", "Fx/2", "Fx/10", "Fx/notes"}));
}

TEST_F(AssetFolders, MissingBrokenAndEscapingNamesAreRefusedClearly) {
    Resources r({generated, committed});
    struct Case {
        std::string name;
        std::string why;  // part of lastError()
    };
    const Case pictures[] = {
        {"Board/Bord", "not found"},      {"board/board", "not found"},  // names are exact, case included
        {"Board/Board/", "empty part"},   {"../generated/Board/Board", "'..'"},
        {"Board/../Board/Board", "'..'"}, {"/etc/passwd", "relative"},
        {"Board\\Board", "'\\'"},         {"", "empty"},
        {"Board//Board", "empty part"},
    };
    for (const Case& c : pictures) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.LoadPicture(c.name), nullptr);
        EXPECT_NE(r.lastError().find(c.why), std::string::npos) << r.lastError();
        EXPECT_NE(r.lastError().find("picture"), std::string::npos);
    }
    // The loop already failed on this name, but lastError() now holds the reason for
    // "Board//Board". Failing again must set it anew, even though a name's reason is logged only
    // once.
    r.LoadPicture("Board/Bord");
    EXPECT_NE(r.lastError().find("\"Board/Bord\""), std::string::npos) << "names what was asked for";
    EXPECT_NE(r.lastError().find(generated.string()), std::string::npos) << "and where it looked";

    EXPECT_FALSE(r.LoadJson("Broken").has_value());
    EXPECT_NE(r.lastError().find("parse error"), std::string::npos) << r.lastError();
    // The file exists at that path under either root, so an empty result shows that the name
    // itself was refused.
    EXPECT_FALSE(r.LoadText("../committed/Broken").has_value());
    EXPECT_TRUE(r.LoadPictureFolder("Nothing").empty());
    EXPECT_NE(r.lastError().find("picture folder \"Nothing\""), std::string::npos) << r.lastError();
    EXPECT_TRUE(r.LoadPictureFolder("..").empty());

    Resources none;
    EXPECT_EQ(none.LoadPicture("Board/Board"), nullptr);
    EXPECT_NE(none.lastError().find("no asset folder"), std::string::npos);
}

// Instances that share a cache must get the same object, whichever of them loads it first: the
// board is decoded through `first`, the striker through `second`.
TEST_F(AssetFolders, SharedPicturesAreDecodedOnceForEveryAppThatSharesThem) {
    auto shared = std::make_shared<Resources::SharedPictures>();
    Resources first({generated, committed}, shared), second({generated, committed}, shared);
    Resources committedFirst({committed, generated}, shared), alone({generated, committed});
    auto board = first.LoadPicture("Board/Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(second.LoadPicture("Board/Board"), board);
    // Same cache and same name, but the reversed roots lead to the committed 2x2 file. A cache
    // keyed by name instead of by file would return the 8x4 board here.
    auto other = committedFirst.LoadPicture("Board/Board");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->width, 2) << "the same name in another file is another picture";
    auto common = second.LoadPicture("Striker/Striker/Common");
    EXPECT_EQ(first.LoadPicture("Striker/Striker/Common"), common);
    EXPECT_EQ(common->border, (std::array<int, 4>{1, 2, 3, 0}));
    EXPECT_NE(alone.LoadPicture("Board/Board"), board) << "without sharing, each decodes its own";
    EXPECT_EQ(first.LoadPictureFolder("Fx").size(), 4u);
}

TEST_F(AssetFolders, PrefetchedPicturesAreTheOnesLoadingWouldGive) {
    Resources r({generated, committed});
    // The last two names are missing and refused. Prefetch passes over them, and the LoadPicture
    // calls below must still report the usual reasons.
    r.Prefetch({"Board/Board", "Striker/Striker/Common", "Missing", "../committed/Board/Board"});
    auto board = r.LoadPicture("Board/Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->width, 8);
    EXPECT_EQ(board->At(3, 2), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_EQ(r.LoadPicture("Board/Board"), board);
    EXPECT_EQ(r.LoadPicture("Striker/Striker/Common")->border, (std::array<int, 4>{1, 2, 3, 0}));
    EXPECT_EQ(r.LoadPicture("Missing"), nullptr);
    EXPECT_NE(r.lastError().find("not found"), std::string::npos) << r.lastError();
    EXPECT_EQ(r.LoadPicture("../committed/Board/Board"), nullptr);
    EXPECT_NE(r.lastError().find("refused"), std::string::npos) << r.lastError();
    // Covers destruction while a prefetched picture is still unclaimed, perhaps still being
    // decoded.
    Resources abandoned({generated});
    abandoned.Prefetch({"Board/Board"});  // destroyed before anyone asked for it
}

TEST(PictureCodec, PngRoundTripKeepsEveryByte) {
    std::vector<uint8_t> px;
    // Alpha runs from 0 to 126 (14 * 9). The first pixel is fully transparent yet has green 3 and
    // blue 255, so a codec that drops or premultiplies hidden colour fails.
    for (int i = 0; i < 5 * 3; ++i)
        px.insert(px.end(), {static_cast<uint8_t>(i * 17), 3, static_cast<uint8_t>(255 - i),
                             static_cast<uint8_t>(i * 9)});
    auto original = Picture::FromPixels("p", 5, 3, px);
    auto png = EncodePng(*original);
    ASSERT_TRUE(png.has_value());
    auto decoded = DecodePicture("p", *png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->pixels, original->pixels);
    const std::vector<uint8_t> garbage{1, 2, 3, 4};
    EXPECT_EQ(DecodePicture("g", garbage), nullptr);
}

TEST(ShrinkPicture, AveragesTheAreaUnderEachPixelWeightedByOpacity) {
    using Px = std::array<uint8_t, 4>;
    // Left column pairs: opaque white over opaque black. Right: transparent red beside opaque blue,
    // which must stay blue (a plain average would darken it towards the red).
    auto p = Picture::FromPixels("p", 4, 2,
                                 {255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 255, 255,
                                  0,   0,   0,   255, 0,   0,   0,   255, 255, 0, 0, 0, 0, 0, 255, 255});
    auto half = ShrinkPicture(*p, 2, 1);
    ASSERT_EQ(half->width, 2);
    ASSERT_EQ(half->height, 1);
    // Two white and two black pixels: 510 / 4 = 127.5, rounded up to 128.
    EXPECT_EQ(half->At(0, 0), (Px{128, 128, 128, 255}));
    // Two of the four pixels are opaque, so alpha is 510 / 4, rounded to 128. Colour counts only
    // those two, which keeps blue at 255.
    EXPECT_EQ(half->At(1, 0), (Px{0, 0, 255, 128}));

    // A size that does not divide: three pixels over two share the middle one.
    auto ramp = Picture::FromPixels("r", 3, 1, {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255});
    // Each result pixel covers 1.5 source pixels: (0 + 90 * 0.5) / 1.5 = 30 and (90 * 0.5 + 180) /
    // 1.5 = 150.
    auto two = ShrinkPicture(*ramp, 2, 1);
    EXPECT_EQ(two->At(0, 0), (Px{30, 30, 30, 255}));
    EXPECT_EQ(two->At(1, 0), (Px{150, 150, 150, 255}));
    EXPECT_EQ(ShrinkPicture(*ramp, 3, 1)->pixels, ramp->pixels);
}
