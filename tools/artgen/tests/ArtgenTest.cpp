// Runs the generator into temporary folders and checks what the game will load: every listed file is
// there and decodes, the board reads as a board, the sounds are valid and clean, and runs repeat exactly.

#include "tools/artgen/Art.h"
#include "tools/artgen/BoardGeometry.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using carrom::BoardGeometry;

namespace {

// A file that cannot be opened reads as an empty string, which ParseWav then reports as a bad
// header.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// CTest runs each case in its own process, several at once: the folder is per process.
fs::path FreshDir(const std::string& name) {
    // The folder is only cleared, not created, so the caller or the generator has to make it. The
    // name keeps folders of one process apart, such as the suite's and the second run's.
    const fs::path dir =
        fs::path(testing::TempDir()) / ("carrom_artgen_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    return dir;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Converts to one byte order whatever format the file decoded to, because At reads fixed offsets.
// Returns null when the file does not load or convert.
Surface LoadRgba(const fs::path& p) {
    Surface raw(IMG_Load(p.string().c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
    int r, g, b, a;
    // Weighted brightness from 0 to 255, where green counts most and blue least. Alpha plays no
    // part, so tests that care about it check it separately.
    double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};
Rgba At(const SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which can be more than width times 4. There is no bounds check,
    // so callers keep x and y inside the picture.
    const auto* px =
        static_cast<const unsigned char*>(s->pixels) + std::size_t(y) * s->pitch + std::size_t(x) * 4;
    return {px[0], px[1], px[2], px[3]};
}

const char* const StrikerNames[] = {"Common",  "Bali",   "BlueDot", "BullStriker", "DarkBlue", "Dazzel",
                                    "Dragon",  "Flower", "Heart",   "Ruby",        "Moksha",   "Orizon",
                                    "Shader",  "Shine",  "Shooter", "Spring",      "Star",     "Taj",
                                    "Thunder", "Wind",   "Wood"};
const char* const IconNames[] = {"Coin",      "Settings", "Back",  "Close",   "Sound",       "SoundOff",
                                 "Music",     "MusicOff", "Home",  "Friends", "Leaderboard", "Store",
                                 "MoreGames", "Chat",     "Emoji", "Share",   "Star",        "StarEmpty",
                                 "Lock",      "Play",     "Gift",  "Spinner", "Trophy",      "Info"};
const char* const AudioKeys[] = {
    "Background", "Notification", "ButtonClick",       "CoinCollection",     "Spinner",  "SelectionClick",
    "OnTurn",     "OnStrike",     "OnCollideWithMens", "OnCollideWithBoard", "OnPocket", "Collect",
    "OnFoul",     "Timer",        "StrikeMove",        "StrikeHit",          "Penalty",  "CoinBettings"};

// The names the game cannot do without, kept by hand apart from the flags. The generator may draw
// more pictures than these, and the manifest test allows that.
std::set<std::string> RequiredPictures() {
    std::set<std::string> names{"Board/Board",
                                "Board/PocketHighlight",
                                "Men/White",
                                "Men/Black",
                                "Men/Queen",
                                "Bot",
                                "UISprite/turnIndicator/Online",
                                "UISprite/turnIndicator/Offline",
                                "UISprite/turnIndicator/Turn",
                                "UI/Button",
                                "UI/Panel",
                                "UI/Toggle",
                                "UI/ToggleOn",
                                "UI/FillBar",
                                "UI/FillBarBack",
                                "UI/Message"};
    for (const char* s : StrikerNames) {
        names.insert(std::string("Striker/Striker/") + s);
        names.insert(std::string("Striker/StrikerPower/") + s);
    }
    for (int i = 0; i <= 12; ++i) names.insert("UISprite/Avatar/" + std::to_string(i));
    for (const char* s : IconNames) names.insert(std::string("Icons/") + s);
    // The flag names come from the generator itself, so this only shows that each listed country
    // was drawn. The manifest test checks the list against a few fixed countries.
    for (const std::string& country : carrom::artgen::FlagCountryNames())
        names.insert("UISprite/Flags/" + country);
    // Emoji folders count from 1 and their frames from 0, giving 12 * 8 = 96 names.
    for (int e = 1; e <= 12; ++e) {
        for (int f = 0; f < 8; ++f)
            names.insert("Sprite/EmojiSprites/" + std::to_string(e) + "/" + std::to_string(f));
    }
    return names;
}

struct Wav {
    bool headerOk = false;
    std::vector<std::int16_t> samples;
};
// Checks the header field by field and reads the samples whether or not it matched. Only input
// shorter than the 44 byte header returns early, so callers must look at headerOk before using the
// samples.
Wav ParseWav(const std::string& bytes) {
    Wav w;
    auto u16 = [&](std::size_t at) {
        // The cast to an unsigned byte matters where char is signed: without it a byte of 0xff
        // would widen to all ones and overwrite the high byte.
        return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 44) return w;
    // Both sizes are compared with the real file length, the RIFF one less 8 bytes and the data
    // one less 44, so a truncated file fails. The byte rate of 88200 is 44100 samples of 2 bytes.
    w.headerOk = bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 8, "WAVEfmt ") == 0 &&
                 u32(4) == bytes.size() - 8 && u32(16) == 16 && u16(20) == 1 && u16(22) == 1 &&
                 u32(24) == 44100 && u32(28) == 88200 && u16(32) == 2 && u16(34) == 16 &&
                 bytes.compare(36, 4, "data") == 0 && u32(40) == bytes.size() - 44;
    // Testing i + 1 keeps an odd last byte from being read as half a sample. The cast brings back
    // the sign, so 0xffff becomes -1.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) w.samples.push_back(std::int16_t(u16(i)));
    return w;
}

class ArtgenTest : public testing::Test {
protected:
    // Generating takes a few seconds, so the suite draws once and every check reads the same folder.
    static void SetUpTestSuite() {
        // Errors are stored here and asserted in the manifest test, so the other tests still run
        // and report on whatever was written.
        root = new fs::path(FreshDir("suite"));
        errors = new std::vector<std::string>(carrom::artgen::GenerateAssets(*root));
        std::ifstream in(*root / "manifest.json");
        // With exceptions turned off, a missing or broken manifest parses to a discarded value.
        // The is_object check then fails with a plain message instead of the setup throwing.
        manifest = new nlohmann::json(nlohmann::json::parse(in, nullptr, false));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root);
        delete root;
        delete errors;
        delete manifest;
    }
    // Static because the suite's setup and teardown run without a test object. Each process that
    // runs one of these tests draws its own folder.
    static fs::path* root;
    static std::vector<std::string>* errors;
    static nlohmann::json* manifest;
};
fs::path* ArtgenTest::root = nullptr;
std::vector<std::string>* ArtgenTest::errors = nullptr;
nlohmann::json* ArtgenTest::manifest = nullptr;

TEST_F(ArtgenTest, ManifestCoversEveryRequiredFileAndMatchesTheDisk) {
    ASSERT_TRUE(errors->empty()) << (*errors)[0];
    ASSERT_TRUE(manifest->is_object());
    // A missing section reads as null, which contains no names, so each expected name below would
    // then be reported.
    const nlohmann::json& pictures = (*manifest)["pictures"];
    const nlohmann::json& sounds = (*manifest)["sounds"];

    for (const std::string& name : RequiredPictures()) EXPECT_TRUE(pictures.contains(name)) << name;
    for (const char* key : AudioKeys) EXPECT_TRUE(sounds.contains(key)) << key;
    // Together with the loop above, this makes the sound list exact: an extra sound fails as well
    // as a missing one.
    EXPECT_EQ(sounds.size(), std::size(AudioKeys));

    const std::vector<std::string> countries = carrom::artgen::FlagCountryNames();
    EXPECT_GE(countries.size(), 30u);
    for (const char* c :
         {"India", "Pakistan", "Bangladesh", "Sri Lanka", "Nepal", "United States", "World"}) {
        EXPECT_NE(std::find(countries.begin(), countries.end(), c), countries.end()) << c;
    }

    // Every entry names a file of the listed size that decodes to the listed picture size, and nothing on
    // disk is missing from the manifest.
    std::set<std::string> listed{"manifest.json"};
    for (const auto& [name, e] : pictures.items()) {
        const fs::path file = *root / e["file"].get<std::string>();
        listed.insert(e["file"].get<std::string>());
        // This has to stop the test, because asking for the size of a missing file throws.
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_EQ(fs::file_size(file), e["bytes"].get<std::uintmax_t>()) << name;
        const Surface s = LoadRgba(file);
        ASSERT_TRUE(s) << name << ": " << IMG_GetError();
        EXPECT_EQ(s->w, e["width"].get<int>()) << name;
        EXPECT_EQ(s->h, e["height"].get<int>()) << name;
        if (e.contains("border")) {
            const auto b = e["border"].get<std::vector<int>>();
            // The border is left, top, right, bottom. Opposite sides must leave at least one pixel
            // between them to stretch: 34 + 34 = 68 fits a button 192 wide, while 16 + 16 would
            // not fit one 32 wide.
            EXPECT_LT(b[0] + b[2], s->w) << name;
            EXPECT_LT(b[1] + b[3], s->h) << name;
        }
    }
    for (const auto& [name, e] : sounds.items()) {
        listed.insert(e["file"].get<std::string>());
        EXPECT_EQ(fs::file_size(*root / e["file"].get<std::string>()), e["bytes"].get<std::uintmax_t>())
            << name;
    }
    for (const auto& entry : fs::recursive_directory_iterator(*root)) {
        if (!entry.is_regular_file()) continue;
        // The relative path is written with forward slashes on every platform, to match the
        // manifest's entries. The manifest does not list itself, so its name was put in the set by
        // hand.
        EXPECT_TRUE(listed.contains(fs::relative(entry.path(), *root).generic_string())) << entry.path();
    }
}

TEST_F(ArtgenTest, SecondRunWritesIdenticalBytes) {
    // The second run happens in the same process as the first, so state left behind by the first
    // run would show up as a difference.
    const fs::path again = FreshDir("again");
    ASSERT_TRUE(carrom::artgen::GenerateAssets(again).empty());
    std::size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(*root)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), *root);
        ASSERT_TRUE(fs::exists(again / rel)) << rel;
        // Compared as a plain truth value so that a mismatch prints the file name and not two
        // binary files.
        EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(again / rel)) << rel;
        ++compared;
    }
    // The extra one is the manifest. The count also shows that the walk was not empty and that no
    // two entries share a file.
    EXPECT_EQ(compared, (*manifest)["pictures"].size() + (*manifest)["sounds"].size() + 1);
    fs::remove_all(again);
}

TEST_F(ArtgenTest, BoardHasDarkPocketsLightWoodAndDarkFrame) {
    const Surface board = LoadRgba(*root / "Board/Board.png");
    ASSERT_TRUE(board);
    // The size must be right before sampling, since all positions below are offsets from the
    // picture's centre.
    ASSERT_EQ(board->w, BoardGeometry::PicturePixels);
    ASSERT_EQ(board->h, BoardGeometry::PicturePixels);
    const int c = BoardGeometry::PicturePixels / 2;
    const int pocket = int(BoardGeometry::PocketCentrePixels);
    // The signs visit all four corners, so a pocket missing from one of them is named in the
    // failure.
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            const Rgba p = At(board.get(), c + sx * pocket, c + sy * pocket);
            EXPECT_LT(p.Luma(), 40) << "pocket " << sx << "," << sy;
            EXPECT_EQ(p.a, 255);
            // The frame outside the pocket, level with it, is dark wood but not the pocket's black.
            const Rgba frame = At(board.get(), c + sx * 475, c + sy * pocket);
            EXPECT_LT(frame.Luma(), 130);
            // The frame must be brighter than the pocket beside it, which a board painted black
            // all over would fail even though it passes the two upper limits.
            EXPECT_GT(frame.Luma(), p.Luma());
        }
    }
    // Open playing surface between the baselines and the centre circle: light, warm wood.
    for (auto [dx, dy] : {std::pair{0, 250}, {0, -250}, {250, 0}, {-250, 0}, {120, 260}, {-260, 110}}) {
        const Rgba p = At(board.get(), c + dx, c + dy);
        EXPECT_GT(p.Luma(), 170) << dx << "," << dy;
        // Red well above blue tells warm wood from white or grey, which would pass the brightness
        // check alone.
        EXPECT_GT(p.r, p.b + 30) << dx << "," << dy;
    }
    // Baseline end circles are red, at the distances the physics board reads.
    const int along = int(BoardGeometry::BaseCircleCentrePixels),
              base = int(BoardGeometry::BaselineCentrePixels);
    // One circle stands for them all, the one to the right of and below the centre.
    const Rgba red = At(board.get(), c + along, c + base);
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 90);
    // Rounded outer corners.
    EXPECT_EQ(At(board.get(), 0, 0).a, 0);
}

TEST_F(ArtgenTest, SoundsAreValidPcmAndNeverClip) {
    for (const char* key : AudioKeys) {
        const nlohmann::json& e = (*manifest)["sounds"][key];
        const Wav w = ParseWav(ReadFile(*root / e["file"].get<std::string>()));
        ASSERT_TRUE(w.headerOk) << key;
        ASSERT_FALSE(w.samples.empty()) << key;
        int peak = 0;
        // Widening to int first lets -32768 have a positive counterpart.
        for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        // Writing clamps samples to full scale, so a clip that was too loud would peak at 32767.
        // The limit of 32000 is about 0.98 of that, and the lower bound of 8000 about 0.24.
        EXPECT_LT(peak, 32000) << key;
        EXPECT_GT(peak, 8000) << key << " is nearly silent";
        const double seconds = w.samples.size() / 44100.0;
        // One sample lasts about 0.000023 seconds, so this tolerance catches a length that is off
        // by a single sample.
        EXPECT_NEAR(seconds, e["seconds"].get<double>(), 1e-6) << key;
        EXPECT_EQ(e["loop"].get<bool>(), std::string(key) == "Background") << key;
        if (std::string(key) == "Background") {
            EXPECT_NEAR(seconds, 8.0, 0.5);
        } else {
            EXPECT_LE(seconds, 3.0) << key;
            // One-shots start and end at rest, so playing them never clicks.
            EXPECT_LT(std::abs(int(w.samples.front())), 300) << key;
            EXPECT_LT(std::abs(int(w.samples.back())), 300) << key;
        }
    }
}

TEST_F(ArtgenTest, BackgroundLoopsWithoutAClick) {
    const Wav w = ParseWav(ReadFile(*root / "Audio/Background.wav"));
    ASSERT_TRUE(w.headerOk);
    const std::vector<std::int16_t>& s = w.samples;
    const std::size_t n = s.size();
    std::vector<int> steps;
    for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    // Only the element at the 99% mark has to land in its sorted place, so a full sort is not
    // needed. The largest step would be a weak limit, since one sharp attack could excuse a bad
    // seam.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    // When the clip repeats, the last sample is followed by the first, so their difference is the
    // step heard at the seam.
    EXPECT_LE(std::abs(s.front() - s.back()), p99) << "the seam jumps more than the music ever does";

    // The seam is a bar line like any other: the change of level across it is no larger than across the
    // bar lines inside the loop. A loop whose ringing notes were cut at the end fails this.
    auto rms = [&](std::size_t from, std::size_t count) {
        double sum = 0;
        for (std::size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
        return std::sqrt(sum / count);
    };
    const std::size_t window = 882;  // 20 ms
    // A ratio of at least 1 in either direction: levels 200 and 800 give 4 whichever comes first.
    // The floor of 1.0 avoids dividing by zero when a window is silent.
    auto jump = [&](double before, double after) {
        return std::max(before, after) / std::max(1.0, std::min(before, after));
    };
    const double seam = jump(rms(n - window, window), rms(0, window));
    double inside = 0;
    // The loop is taken as four equal bars, so the inner bar lines fall at one, two and three
    // quarters of its length. The largest of their three jumps sets the limit.
    for (int bar = 1; bar < 4; ++bar) {
        const std::size_t at = n * bar / 4;
        inside = std::max(inside, jump(rms(at - window, window), rms(at, window)));
    }
    // Checked separately because two nearly silent windows have a ratio close to 1 and would pass
    // the comparison below.
    EXPECT_GT(rms(n - window, window), 100.0) << "the loop's end is silent";
    EXPECT_LE(seam, inside * 1.25);
}

TEST(AssetWriterTest, FinishRemovesWhatTheLastRunMadeButNothingOutsideTheRoot) {
    const fs::path dir = FreshDir("stale");
    const fs::path root = dir / "assets";
    fs::create_directories(root / "Old");
    std::ofstream(root / "Old/Gone.png") << "x";
    std::ofstream(dir / "Outside.png") << "x";
    // Stands in for the manifest of an earlier run. One entry is stale, one will be drawn again,
    // and two climb out of the root with dots. The first of those two points at a file that really
    // exists, so deleting it would be noticed.
    std::ofstream(root / "manifest.json")
        << R"({"pictures": {"Old/Gone": {}, "../Outside": {}, "Kept": {}}, "sounds": {"../../x": {}}})";

    carrom::artgen::AssetWriter out(root);
    carrom::artgen::Canvas one(2, 2);
    out.Picture("Kept", one);
    out.Picture("Kept", one);  // a name drawn twice is a failure, not a silent overwrite
    // The cleanup is expected here, once the new pictures are known, so that Kept is not taken for
    // a leftover.
    out.Finish();

    EXPECT_FALSE(fs::exists(root / "Old/Gone.png"));
    EXPECT_TRUE(fs::exists(dir / "Outside.png"));
    EXPECT_TRUE(fs::exists(root / "Kept.png"));
    // Exactly one error, from the repeated name: the entries outside the root are passed over
    // without a report.
    ASSERT_EQ(out.Errors().size(), 1u);
    EXPECT_NE(out.Errors()[0].find("Kept"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
