// The WAV reader is the gate every sound file passes; malformed assets must be refused, not played.
#include <gtest/gtest.h>

#include "engine/audio/WavFile.h"
#include "engine/audio/tests/support/TestWav.h"

using namespace engine;
using engine::testing::PutLe;
using engine::testing::ToneWav;

namespace {
// Passes a view of the string's bytes with an explicit size, so zero bytes inside the file do not
// cut it short.
std::optional<WavInfo> Parse(const std::string& bytes, std::string* error) {
    return ParseWav({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error);
}

// Overwrites `bytes` at `at` with a little-endian value.
std::string Patch(std::string bytes, std::size_t at, uint32_t v, int width) {
    std::string le;
    PutLe(le, v, width);
    // Replaces exactly as many bytes as it writes, so the length and all later offsets stay as
    // they were; Patch(good, 20, 2, 2) turns bytes 20 and 21 into 02 00.
    bytes.replace(at, std::size_t(width), le);
    return bytes;
}
}  // namespace

TEST(WavFile, ReadsLengthAndFormatOfValidClips) {
    std::string error;
    auto mono = Parse(ToneWav(0.5, 22050, 1), &error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 22050);
    EXPECT_EQ(mono->bitsPerSample, 16);
    // Exact comparison works because 0.5 s at 22050 Hz is a whole 11025 frames, so ToneWav rounds
    // nothing.
    EXPECT_DOUBLE_EQ(mono->seconds, 0.5);

    auto stereo = Parse(ToneWav(0.25, 44100, 2), &error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_DOUBLE_EQ(stereo->seconds, 0.25);

    // An odd-sized chunk before the data is padded to even length; the reader must skip the pad byte.
    std::string withList = ToneWav(0.1);
    std::string list = "LIST";
    // The declared size is 3 although the chunk fills 4 bytes after its header, since a RIFF size
    // leaves the pad byte out.
    PutLe(list, 3, 4);
    list += "abc";
    list.push_back('\0');
    // Offset 36 lies right after the 12-byte RIFF header and the 24-byte fmt chunk, just before
    // the data chunk.
    withList.insert(36, list);
    // The RIFF size counts everything after its own first 8 bytes, so it must grow by the 12 bytes
    // inserted.
    withList = Patch(withList, 4, uint32_t(withList.size() - 8), 4);
    auto listed = Parse(withList, &error);
    ASSERT_TRUE(listed) << error;
    EXPECT_DOUBLE_EQ(listed->seconds, 0.1);
}

TEST(WavFile, RefusesMalformedFilesWithAReason) {
    const std::string good = ToneWav(0.1);
    // Offsets in the canonical 44-byte header: 20 format tag, 22 channels, 24 rate, 32 block align,
    // 34 bits, 40 data size.
    struct Case {
        const char* name;
        std::string bytes;
        // A fragment the error must contain. The half-frame case, for example, keeps 45 bytes and
        // declares 1 data byte, while a 16-bit mono frame needs 2, so it passes the bounds check
        // and fails on the frame count.
        const char* reason;
    } cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"other RIFF", Patch(good, 8, 0x20495641, 4) /* "AVI " */, "not a RIFF/WAVE file"},
        {"ADPCM", Patch(good, 20, 2, 2), "compressed WAV (format 2)"},
        {"no channels", Patch(good, 22, 0, 2), "unsupported channel count 0"},
        {"absurd rate", Patch(good, 24, 10'000'000, 4), "unsupported sample rate"},
        {"12-bit", Patch(good, 34, 12, 2), "unsupported sample size of 12 bits"},
        {"bad block align", Patch(good, 32, 3, 2), "block size does not match"},
        {"truncated data", good.substr(0, 60), "data chunk runs past the end"},
        {"streaming length", Patch(good, 40, 0xFFFFFFFF, 4), "data chunk runs past the end"},
        {"half a frame", Patch(good.substr(0, 45), 40, 1, 4), "no whole frames"},
        {"fmt too short", Patch(good, 16, 8, 4), "fmt chunk is too short"},
        {"header only", good.substr(0, 36), "no data chunk"},
        {"data first", Patch(Patch(good, 12, 0x61746164, 4) /* "data" */, 16, 16, 4),
         "data chunk comes before the fmt chunk"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the previous one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(Parse(c.bytes, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(WavFile, ReadSoundFileReportsMissingFiles) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadSoundFile("/nonexistent/Clip.wav", bytes, &error));
    EXPECT_EQ(error, "no such file");

    engine::testing::TempFolder dir("wav");
    const auto file = engine::testing::WriteFile(dir.path() / "Tone.wav", ToneWav(0.1));
    ASSERT_TRUE(ReadSoundFile(file, bytes, &error)) << error;
    // The whole file is handed back, header included: 44 + 2205 * 2 = 4454 bytes.
    EXPECT_EQ(bytes.size(), ToneWav(0.1).size());
}
