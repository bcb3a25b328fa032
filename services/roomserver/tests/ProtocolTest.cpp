// The wire format: values come back exactly as written, and every malformed input is refused
// without reading past its end.
#include "services/roomserver/protocol/MessageWriter.h"
#include "services/roomserver/protocol/TableView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Carrom::RoomProtocol {
namespace {

// Copies the bit pattern instead of converting the number, which is how a test gets a NaN with a
// chosen payload or the smallest denormal.
float FromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Writes `body` as a single complete message. Joining the strings it returns gives a batch, since
// each carries its own header and length.
std::string OneMessage(const Table& body, Op op = Op::RaiseEvent) {
    std::string bytes;
    MessageWriter writer(bytes);
    writer.Begin(op);
    for (const auto& [key, value] : body) writer.Put(key, value);
    EXPECT_TRUE(writer.End()) << writer.Error();
    return bytes;
}

TEST(RoomProtocol, EveryTypeComesBackBitForBit) {
    // The nested table repeats the hard float cases inside a vector, so they are checked one level
    // down as well.
    Table nested{{"viewId", std::int32_t{12}}, {"position", Vec3{-0.0f, 1e-38f, FromBits(0x7fc01234)}}};
    const Table body{
        {"flag", true},
        {"off", false},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"nan", FromBits(0x7fa00001)},  // a signalling NaN with a payload
        {"negZero", -0.0f},
        {"denormal", FromBits(0x00000001)},
        {"text", std::string("Guest,7 \xe2\x9c\x93")},
        {"empty", std::string()},
        {"vec", Vec3{1.5f, -2.25f, 1.0f}},
        {"data", nested},
    };
    const std::string bytes = OneMessage(body) + OneMessage({{"second", std::int32_t{2}}}, Op::Ping);
    MessageReader reader(bytes);
    ASSERT_EQ(reader.Next(), MessageReader::Result::Message) << reader.Error();
    EXPECT_EQ(reader.Operation(), Op::RaiseEvent);
    // Ordinary comparison would not do here: a NaN differs from itself, and -0.0 equals 0.0
    // although their bits differ.
    EXPECT_TRUE(SameBits(reader.Body().Decode(), body));
    EXPECT_EQ(reader.Body().Int("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(reader.Body().Int("flag")) << "a bool is not read as an integer";
    ASSERT_EQ(reader.Next(), MessageReader::Result::Message);
    EXPECT_EQ(reader.Operation(), Op::Ping);
    EXPECT_EQ(reader.Next(), MessageReader::Result::End);
}

TEST(RoomProtocol, MalformedInputIsRefused) {
    // The other inputs are mostly this message with one byte changed, so each refusal has a single
    // cause. Its last byte is the 'b' of "ab", which the UTF-8 case overwrites.
    const std::string good = OneMessage({{"k", true}, {"s", std::string("ab")}});
    // Offsets: header 6 (version, op, u32 length), count 2, then "k": len 1, 'k', type, value.
    auto patched = [&](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        MessageReader::Result expected;
    };
    // Tables nested one level deeper than allowed, written by hand (the writer refuses to).
    std::string deep = std::string("\0\0", 2);
    // Starting from an empty table (a count of 0 in two bytes), each pass wraps the bytes so far
    // in a table with one entry: count 1, key length 1, 'a', type 6, a four-byte length, then the
    // inner table. The size grows by 9 each time: 2, 11, 20. After `kMaxDepth` passes there are
    // `kMaxDepth + 1` tables, the outermost being the message body. The explicit lengths are
    // needed because the literals contain zero bytes.
    for (int level = 1; level < kMaxDepth + 1; ++level) {
        const auto length = static_cast<std::uint32_t>(deep.size());
        deep = std::string("\1\0\1a\6", 5) + std::string(reinterpret_cast<const char*>(&length), 4) + deep;
    }
    const auto deepLength = static_cast<std::uint32_t>(deep.size());
    const std::string tooDeep =
        std::string("\1\x0c", 2) + std::string(reinterpret_cast<const char*>(&deepLength), 4) + deep;
    std::string repeated = good;
    repeated[9] = 's';  // "k" becomes "s": the same key twice
    // Broken is expected where the bytes stop before the message does, so there is no next message
    // to find. SkippedMessage is expected where the length in the header still holds and the
    // reader can step over the bad message.
    const Case cases[] = {
        {"cut in the header", good.substr(0, 4), MessageReader::Result::Broken},
        {"cut in the body", good.substr(0, good.size() - 1), MessageReader::Result::Broken},
        {"bool other than 0 or 1", patched(11, 2), MessageReader::Result::SkippedMessage},
        {"unknown value type", patched(10, 9), MessageReader::Result::SkippedMessage},
        {"key length 0", patched(8, 0), MessageReader::Result::SkippedMessage},
        {"invalid UTF-8 in text", patched(good.size() - 1, '\xff'), MessageReader::Result::SkippedMessage},
        {"repeated key", repeated, MessageReader::Result::SkippedMessage},
        {"entry count past the end", patched(6, 3), MessageReader::Result::SkippedMessage},
        {"another protocol version", patched(0, 2), MessageReader::Result::SkippedMessage},
        {"tables nested too deep", tooDeep, MessageReader::Result::SkippedMessage},
    };
    for (const Case& c : cases) {
        MessageReader reader(c.bytes);
        EXPECT_EQ(reader.Next(), c.expected) << c.what;
        EXPECT_FALSE(reader.Error().empty()) << c.what;
    }
    // A refused message is skipped and the next one is still read.
    const std::string both = patched(11, 2) + good;
    MessageReader reader(both);
    EXPECT_EQ(reader.Next(), MessageReader::Result::SkippedMessage);
    EXPECT_EQ(reader.Next(), MessageReader::Result::Message);
    EXPECT_EQ(reader.Body().Bool("k"), true);
}

TEST(RoomProtocol, WriterRefusesWhatTheFormatCannotCarryAndKeepsTheBufferWhole) {
    // The writer appends to a buffer that already holds a good message, so a refused one must be
    // cut off again without touching what came before.
    std::string bytes = OneMessage({{"kept", std::int32_t{1}}});
    const std::size_t before = bytes.size();
    MessageWriter writer(bytes);
    writer.Begin(Op::SetRoomProperties);
    writer.Int("fine", 1);
    writer.String(std::string(kMaxKeyBytes + 1, 'k'), "too long a key");
    // The valid entry "fine" doesn't save the message: one refused entry makes `End` fail and the
    // whole message goes.
    EXPECT_FALSE(writer.End());
    EXPECT_EQ(bytes.size(), before);

    writer.Begin(Op::SetRoomProperties);
    writer.String("text", std::string(kMaxStringBytes + 1, 'x'));
    EXPECT_FALSE(writer.End());
    writer.Begin(Op::SetRoomProperties);
    // 0xc3 opens a two-byte sequence and must be followed by a byte from 0x80 to 0xbf; 0x28 is a
    // plain '('.
    writer.String("text", "\xc3\x28");  // not UTF-8
    EXPECT_FALSE(writer.End());
    writer.Begin(Op::SetRoomProperties);
    // Both loops run `kMaxDepth + 1` times, so the tables are properly closed and depth alone is
    // left as the reason for refusal.
    for (int depth = 0; depth <= kMaxDepth; ++depth) writer.BeginTable("t");
    for (int depth = 0; depth <= kMaxDepth; ++depth) writer.EndTable();
    EXPECT_FALSE(writer.End());
    EXPECT_EQ(bytes.size(), before);

    // The size checks alone would miss overwritten bytes, so the first message is read back too.
    MessageReader reader(bytes);
    ASSERT_EQ(reader.Next(), MessageReader::Result::Message);
    EXPECT_EQ(reader.Body().Int("kept"), 1);
    EXPECT_EQ(reader.Next(), MessageReader::Result::End);
}

TEST(RoomProtocol, BatchesAreCutAtWholeMessages) {
    const std::string small = OneMessage({{"k", std::int32_t{1}}});
    const std::string big = OneMessage({{"s", std::string(1000, 'x')}});
    const std::string batch = small + small + big + small;
    struct Case {
        std::size_t limit;
        std::size_t cut;
    };
    // The batch is small, small, big, small. A limit of two small messages plus 10 bytes ends
    // inside the big one, so the cut falls back to the boundary before it. A limit of 1 still
    // yields the first message, so a sender always moves forward.
    const Case cases[] = {
        {batch.size(), batch.size()},                                    // everything fits
        {2 * small.size() + big.size(), 2 * small.size() + big.size()},  // exactly up to a boundary
        {2 * small.size() + 10, 2 * small.size()},                       // never inside a message
        {1, small.size()},  // at least one message, however small the limit
    };
    for (const Case& c : cases) EXPECT_EQ(WholeMessagesWithin(batch, c.limit), c.cut) << c.limit;
}

TEST(RoomProtocol, ServerClockDifferencesHoldAcrossTheWrap) {
    struct Case {
        std::int64_t earlier;
        std::int64_t later;
    };
    // In the third case the 32-bit signed clock reads -11 and then 89, and 89 - (-11) gives the
    // true 100 ms. In the second, the later reading is negative, yet the difference must still be
    // 500.
    const Case cases[] = {
        {0, 1000},
        {0x7fffffffLL - 100, 0x7fffffffLL + 400},  // past the largest signed value
        {0xffffffffLL - 10, 0xffffffffLL + 90},    // past 2^32, back to small numbers
        {5'000'000'000LL, 5'000'060'000LL},        // a minute, far from zero
    };
    for (const Case& c : cases) {
        const std::int32_t a = ServerClockFrom(c.earlier);
        const std::int32_t b = ServerClockFrom(c.later);
        // Checked in both directions: swapping the arguments must give the same distance with a
        // minus sign, such as 500 and -500.
        EXPECT_EQ(ServerClockElapsedMs(b, a), c.later - c.earlier) << c.earlier;
        EXPECT_EQ(ServerClockElapsedMs(a, b), c.earlier - c.later) << c.earlier;
    }
    EXPECT_LT(ServerClockFrom(0x80000000LL), 0) << "the clock is signed and wraps to negative";
}

}  // namespace
}  // namespace Carrom::RoomProtocol
