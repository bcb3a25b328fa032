/*
 * Builds each message in one pass by writing zero placeholders for lengths and entry counts and
 * filling them in when the table or message closes. Calls must run Begin, then entries, then End,
 * with each BeginTable matched by an EndTable; depth_ and levels_ track what is open. The first
 * refused value sets error_, after which further entries write nothing and End cuts the message
 * off again.
 */
#include "services/roomserver/protocol/MessageWriter.h"

#include <cassert>
#include <cstring>

namespace Carrom::RoomProtocol {

// Clears the previous message's error, so one writer can put many messages into a buffer and a
// refused one doesn't affect the next.
void MessageWriter::Begin(Op op) {
    assert(depth_ == 0 && "End() the previous message first");
    error_.clear();
    messageStart_ = out_.size();
    U8(kVersion);
    U8(static_cast<std::uint8_t>(op));
    depth_ = 1;
    levels_[0] = {};
    levels_[0].lengthAt = out_.size();
    U32(0);
    levels_[0].countAt = out_.size();
    U16(0);
}

bool MessageWriter::End() {
    assert(depth_ >= 1 && "Begin() a message first");
    if (depth_ != 1 && Ok()) Fail("a nested table was not closed");
    depth_ = 0;
    if (!Ok()) {
        // Only the bytes since Begin go; earlier messages in the buffer stay.
        out_.resize(messageStart_);
        return false;
    }
    const Level& level = levels_[0];
    // The length leaves out its own four bytes. A message without entries is 8 bytes long with
    // lengthAt 2, so 2 is stored, the size of the count alone.
    PatchU32(level.lengthAt, static_cast<std::uint32_t>(out_.size() - level.lengthAt - 4));
    out_[level.countAt] = static_cast<char>(level.count & 0xff);
    out_[level.countAt + 1] = static_cast<char>(level.count >> 8);
    return true;
}

void MessageWriter::Fail(std::string why) {
    // Keeps the first reason, since later failures may only follow from it.
    if (error_.empty()) error_ = std::move(why);
}

// Writes the part every entry starts with; the caller appends the value only on true. Int("t", 5)
// becomes 01 74 02 from here, then 05 00 00 00.
bool MessageWriter::Entry(std::string_view key, ValueType type) {
    assert(depth_ >= 1 && "Begin() a message first");
    if (!Ok()) return false;
    if (key.empty() || key.size() > kMaxKeyBytes) {
        Fail("a key must have 1 to " + std::to_string(kMaxKeyBytes) + " bytes");
        return false;
    }
    if (!IsUtf8(key)) {
        Fail("a key is not UTF-8");
        return false;
    }
    Level& level = levels_[depth_ - 1];
    if (++level.count > kMaxTableEntries) {
        Fail("a table holds at most " + std::to_string(kMaxTableEntries) + " entries");
        return false;
    }
    U8(static_cast<std::uint8_t>(key.size()));
    out_.append(key);
    U8(static_cast<std::uint8_t>(type));
    return true;
}

void MessageWriter::Bool(std::string_view key, bool value) {
    if (Entry(key, ValueType::Bool)) U8(value ? 1 : 0);
}

void MessageWriter::Int(std::string_view key, std::int32_t value) {
    if (Entry(key, ValueType::Int)) U32(static_cast<std::uint32_t>(value));
}

void MessageWriter::Float(std::string_view key, float value) {
    if (!Entry(key, ValueType::Float)) return;
    std::uint32_t bits;
    // Copying the bytes gives the float's exact bits without breaking the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void MessageWriter::String(std::string_view key, std::string_view value) {
    // The text is checked before Entry, so a refused one adds neither bytes nor a count. The limit
    // of 16384 also keeps the size within the u16 written below.
    if (value.size() > kMaxStringBytes)
        return Fail("text longer than " + std::to_string(kMaxStringBytes) + " bytes");
    if (!IsUtf8(value)) return Fail("text is not UTF-8");
    if (!Entry(key, ValueType::String)) return;
    U16(static_cast<std::uint16_t>(value.size()));
    out_.append(value);
}

void MessageWriter::Vector(std::string_view key, const Vec3& value) {
    if (!Entry(key, ValueType::Vec3)) return;
    for (float f : {value.x, value.y, value.z}) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        U32(bits);
    }
}

// Picks the writer by the type the variant holds. What remains for the last branch is a nested
// table, so Put and PutTable call each other down the tree.
void MessageWriter::Put(std::string_view key, const Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                Bool(key, v);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                Int(key, v);
            else if constexpr (std::is_same_v<T, float>)
                Float(key, v);
            else if constexpr (std::is_same_v<T, std::string>)
                String(key, v);
            else if constexpr (std::is_same_v<T, Vec3>)
                Vector(key, v);
            else
                PutTable(key, v);
        },
        value);
}

void MessageWriter::PutTable(std::string_view key, const Table& table) {
    BeginTable(key);
    for (const auto& [k, v] : table) Put(k, v);
    EndTable();
}

// The message body is level 1, so kMaxDepth of 4 leaves room for three tables inside one another.
// On failure depth_ is left unchanged and BeginTable raises it.
void MessageWriter::OpenTable() {
    if (depth_ >= kMaxDepth) return Fail("tables nest at most " + std::to_string(kMaxDepth) + " deep");
    Level& level = levels_[depth_];
    level = {};
    level.lengthAt = out_.size();
    U32(0);
    level.countAt = out_.size();
    U16(0);
    ++depth_;
}

void MessageWriter::BeginTable(std::string_view key) {
    // A refused entry still opens a level, so BeginTable/EndTable stay paired for the caller.
    if (!Entry(key, ValueType::Table)) {
        ++depth_;
        return;
    }
    OpenTable();
    // depth_ may now run past the end of levels_. That is harmless because Entry and EndTable
    // return on an error before they index it.
    if (!Ok()) ++depth_;
}

void MessageWriter::EndTable() {
    assert(depth_ >= 2 && "EndTable() without BeginTable()");
    // Lowered first, so that depth_ indexes the level being closed, and also after an error, to
    // match BeginTable.
    --depth_;
    if (!Ok()) return;
    const Level& level = levels_[depth_];
    PatchU32(level.lengthAt, static_cast<std::uint32_t>(out_.size() - level.lengthAt - 4));
    out_[level.countAt] = static_cast<char>(level.count & 0xff);
    out_[level.countAt + 1] = static_cast<char>(level.count >> 8);
}

// The bytes must begin with the table's u16 count, as EncodeTable returns them. They are copied
// unread, so nesting inside them isn't measured against kMaxDepth.
void MessageWriter::RawTable(std::string_view key, std::string_view tableBytes) {
    if (!Entry(key, ValueType::Table)) return;
    U32(static_cast<std::uint32_t>(tableBytes.size()));
    out_.append(tableBytes);
}

void MessageWriter::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v & 0xff));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void MessageWriter::U32(std::uint32_t v) {
    char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    out_.append(bytes, 4);
}

// Takes an offset rather than a pointer because appending may move the buffer's storage.
void MessageWriter::PatchU32(std::size_t at, std::uint32_t v) {
    out_[at] = static_cast<char>(v & 0xff);
    out_[at + 1] = static_cast<char>((v >> 8) & 0xff);
    out_[at + 2] = static_cast<char>((v >> 16) & 0xff);
    out_[at + 3] = static_cast<char>(v >> 24);
}

// Hops from header to header by the stored lengths; 6 is the version, the operation and the u32
// length. Three messages of 40 bytes with a limit of 100 give 80, as the third would end at 120.
std::size_t WholeMessagesWithin(std::string_view messages, std::size_t limit) {
    std::size_t cut = 0;
    while (cut + 6 <= messages.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(messages.data() + cut + 2);
        const std::size_t length = static_cast<std::size_t>(p[0]) | (static_cast<std::size_t>(p[1]) << 8) |
                                   (static_cast<std::size_t>(p[2]) << 16) |
                                   (static_cast<std::size_t>(p[3]) << 24);
        const std::size_t next = cut + 6 + length;
        if (next > messages.size()) break;
        if (next > limit && cut > 0) break;
        cut = next;
    }
    // If no whole message was found, everything is returned, so a caller with queued bytes still
    // makes progress.
    return cut == 0 ? messages.size() : cut;
}

std::string EncodeTable(const Table& table) {
    // Write it as a one-entry message and cut the nested table's bytes out.
    std::string buffer;
    MessageWriter writer(buffer);
    writer.Begin(Op::Ping);
    writer.PutTable("t", table);
    // An empty string means the table was refused; even an empty table encodes to its two count
    // bytes.
    if (!writer.End()) return {};
    // header (6) + count (2) + key length (1) + key (1) + type (1) + table length (4)
    return buffer.substr(15);
}

}  // namespace Carrom::RoomProtocol
