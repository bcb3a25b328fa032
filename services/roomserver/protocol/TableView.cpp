/*
 * Checks encoded tables and reads them in place, then splits a frame into messages whose bodies
 * are such tables. A table passes through one full check that also descends into nested tables,
 * and leaves a flat list of fields pointing into the caller's bytes. The getters search that list
 * and convert on demand, without bounds checks of their own, because the check has already fixed
 * each value's size. Nested tables are listed again from their bytes only when asked for.
 */
#include "services/roomserver/protocol/TableView.h"

#include <utf8cpp/utf8.h>

#include <cstring>

namespace Carrom::RoomProtocol {

namespace {

// Low byte first, whatever the host's byte order: 2C 01 gives 0x012C, or 300. The casts to
// unsigned char stop bytes of 0x80 and above from being sign-extended where char is signed.
std::uint16_t ReadU16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}

std::uint32_t ReadU32(const char* p) {
    // Each byte is widened to 32 unsigned bits before shifting, so a top byte of 0x80 or more does
    // not land in the sign bit of an int.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}

float ReadFloat(const char* p) {
    const std::uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    // ASCII is UTF-8 as it is; only text with a byte of 0x80 or more needs the full check. Eight
    // bytes at a time: keys and most texts are short ASCII, and every relayed message has several.
    std::size_t i = 0;
    // An 11-byte key takes one pass here and leaves 3 bytes for the loop below. The mask tests the
    // top bit of all eight bytes at once, so the host's byte order does not matter.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & 0x8080808080808080ULL) return utf8::is_valid(text.begin(), text.end());
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return utf8::is_valid(text.begin(), text.end());
    return true;
}

std::optional<TableView> TableView::Parse(std::string_view bytes, std::string& error, int depth) {
    TableView view;
    if (!ParseInto(view, bytes, error, depth)) return std::nullopt;
    return view;
}

// Walk appends fields as it goes, so a table that fails at its third entry has already left two
// behind. Both members are therefore reset on failure. Clearing the vector keeps its capacity,
// which is what lets a reused view avoid allocating.
bool TableView::ParseInto(TableView& view, std::string_view bytes, std::string& error, int depth) {
    view.bytes_ = bytes;
    view.fields_.clear();
    if (Walk(bytes, error, depth, &view.fields_)) return true;
    view.bytes_ = {};
    view.fields_.clear();
    return false;
}

// The layout is a two-byte count, then for each entry a key length byte, the key, a type byte and
// the value. Text carries a two-byte length before it and a nested table a four-byte one. The
// first broken rule sets error and ends the walk at every level.
bool TableView::Walk(std::string_view bytes, std::string& error, int depth, std::vector<Field>* fields) {
    // Checked before anything is read, so input cannot drive the recursion below deeper than
    // kMaxDepth.
    if (depth > kMaxDepth) {
        error = "tables nested too deep";
        return false;
    }
    if (bytes.size() < 2) {
        error = "table cut short";
        return false;
    }
    const std::size_t count = ReadU16(bytes.data());
    // This limit also protects keyAt, which has exactly kMaxTableEntries slots and is filled
    // without a further check.
    if (count > kMaxTableEntries) {
        error = "table has too many entries";
        return false;
    }
    // Where the keys seen at this level start, for the repeated-key check. Plain integers, so the
    // array costs nothing to set up (every message walks two tables, most of a handful of keys).
    std::uint32_t keyAt[kMaxTableEntries];
    std::size_t keyCount = 0;
    std::size_t at = 2;
    // Compares against what is left instead of computing at + n, so a huge length from the input
    // cannot overflow. The subtraction cannot wrap, because at only advances over bytes that an
    // earlier call has confirmed.
    auto need = [&](std::size_t n) {
        if (bytes.size() - at < n) {
            error = "table cut short";
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (!need(1)) return false;
        const std::size_t keyLength = static_cast<unsigned char>(bytes[at++]);
        if (keyLength == 0 || keyLength > kMaxKeyBytes) {
            error = "bad key length";
            return false;
        }
        // The extra byte is the value type that follows the key, read further down without another
        // check.
        if (!need(keyLength + 1)) return false;
        const std::string_view key = bytes.substr(at, keyLength);
        at += keyLength;
        if (!IsUtf8(key)) {
            error = "key is not UTF-8";
            return false;
        }
        for (std::size_t k = 0; k < keyCount; ++k) {
            const std::size_t start = keyAt[k];
            // The byte before a key's start is its length, so keys of different lengths are told
            // apart without comparing text, and "ab" never matches the front of "abc".
            if (static_cast<unsigned char>(bytes[start - 1]) == keyLength &&
                bytes.substr(start, keyLength) == key) {
                error = "repeated key " + std::string(key);
                return false;
            }
        }
        // The key has already been passed, hence the subtraction. For a first key "ab", the count
        // fills offsets 0 and 1, the length is at 2 and at is now 5, so 3 is stored.
        keyAt[keyCount++] = static_cast<std::uint32_t>(at - keyLength);
        const auto type = static_cast<ValueType>(static_cast<unsigned char>(bytes[at++]));
        std::string_view raw;
        switch (type) {
            case ValueType::Bool:
                if (!need(1)) return false;
                if (bytes[at] != 0 && bytes[at] != 1) {
                    error = "bool that is neither 0 nor 1 under " + std::string(key);
                    return false;
                }
                raw = bytes.substr(at, 1);
                at += 1;
                break;
            case ValueType::Int:
            case ValueType::Float:
                if (!need(4)) return false;
                raw = bytes.substr(at, 4);
                at += 4;
                break;
            case ValueType::Vec3:
                if (!need(12)) return false;
                raw = bytes.substr(at, 12);
                at += 12;
                break;
            case ValueType::String: {
                if (!need(2)) return false;
                const std::size_t length = ReadU16(bytes.data() + at);
                at += 2;
                if (length > kMaxStringBytes) {
                    error = "text too long under " + std::string(key);
                    return false;
                }
                if (!need(length)) return false;
                raw = bytes.substr(at, length);
                at += length;
                if (!IsUtf8(raw)) {
                    error = "text is not UTF-8 under " + std::string(key);
                    return false;
                }
                break;
            }
            case ValueType::Table: {
                if (!need(4)) return false;
                const std::size_t length = ReadU32(bytes.data() + at);
                at += 4;
                if (!need(length)) return false;
                raw = bytes.substr(at, length);
                at += length;
                // The nested walk gets exactly its own slice, so its end check refuses padding
                // inside the declared length. Its error text is passed up unchanged.
                if (!Walk(raw, error, depth + 1, nullptr)) return false;
                break;
            }
            default:
                error = "unknown value type under " + std::string(key);
                return false;
        }
        if (fields) fields->push_back({key, type, raw});
    }
    // The count alone decides where the table ends. An empty table is exactly two zero bytes, and
    // a third byte is refused here.
    if (at != bytes.size()) {
        error = "bytes after the table's last entry";
        return false;
    }
    return true;
}

// A linear search; since repeated keys are refused, the first match is the only one. The pointer
// goes into fields_ and does not survive the view being parsed into again.
const TableView::Field* TableView::Find(std::string_view key) const {
    for (const Field& field : fields_)
        if (field.key == key) return &field;
    return nullptr;
}

std::optional<bool> TableView::Bool(std::string_view key) const {
    const Field* f = Find(key);
    if (!f || f->type != ValueType::Bool) return std::nullopt;
    return f->raw[0] == 1;
}

std::optional<std::int32_t> TableView::Int(std::string_view key) const {
    const Field* f = Find(key);
    if (!f || f->type != ValueType::Int) return std::nullopt;
    return static_cast<std::int32_t>(ReadU32(f->raw.data()));
}

std::optional<float> TableView::Float(std::string_view key) const {
    const Field* f = Find(key);
    if (!f || f->type != ValueType::Float) return std::nullopt;
    return ReadFloat(f->raw.data());
}

std::optional<std::string_view> TableView::String(std::string_view key) const {
    const Field* f = Find(key);
    if (!f || f->type != ValueType::String) return std::nullopt;
    // Not a copy: the text lies in the original buffer and has no terminating zero of its own.
    return f->raw;
}

std::optional<Vec3> TableView::Vector(std::string_view key) const {
    const Field* f = Find(key);
    if (!f || f->type != ValueType::Vec3) return std::nullopt;
    return Vec3{ReadFloat(f->raw.data()), ReadFloat(f->raw.data() + 4), ReadFloat(f->raw.data() + 8)};
}

// Requires bytes that have passed Walk, since the count, lengths and types are used here without
// any bounds check. The steps must mirror Walk's layout: a new value type or a changed size has to
// be made in both, or every later field would be read from the wrong offset.
TableView TableView::Trusted(std::string_view bytes) {
    TableView view(bytes);
    const std::size_t count = ReadU16(bytes.data());
    view.fields_.reserve(count);
    std::size_t at = 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t keyLength = static_cast<unsigned char>(bytes[at++]);
        const std::string_view key = bytes.substr(at, keyLength);
        at += keyLength;
        const auto type = static_cast<ValueType>(static_cast<unsigned char>(bytes[at++]));
        std::size_t length = 0;
        switch (type) {
            case ValueType::Bool:
                length = 1;
                break;
            case ValueType::Int:
            case ValueType::Float:
                length = 4;
                break;
            case ValueType::Vec3:
                length = 12;
                break;
            // The length prefix is stepped over before the field is stored, so raw holds only the
            // text, as it does after Walk.
            case ValueType::String:
                length = ReadU16(bytes.data() + at);
                at += 2;
                break;
            case ValueType::Table:
                length = ReadU32(bytes.data() + at);
                at += 4;
                break;
        }
        view.fields_.push_back({key, type, bytes.substr(at, length)});
        at += length;
    }
    return view;
}

// The result has its own field list, so it may outlive this view object, but it still points into
// the same underlying bytes.
std::optional<TableView> TableView::Nested(std::string_view key) const {
    const Field* f = Find(key);
    if (!f || f->type != ValueType::Table) return std::nullopt;
    // Already validated with the whole message.
    return Trusted(f->raw);
}

Value TableView::DecodeValue(const Field& field) {
    const char* p = field.raw.data();
    switch (field.type) {
        case ValueType::Bool:
            return p[0] == 1;
        case ValueType::Int:
            return static_cast<std::int32_t>(ReadU32(p));
        case ValueType::Float:
            return ReadFloat(p);
        case ValueType::String:
            return std::string(field.raw);
        case ValueType::Vec3:
            return Vec3{ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)};
        case ValueType::Table:
            // Recurses through Decode, so a nested table comes out as a complete Table with copies
            // of its texts. The depth is bounded by the limit applied during the check.
            return Trusted(field.raw).Decode();
    }
    return false;
}

Table TableView::Decode() const {
    Table table;
    for (const Field& field : fields_) table.emplace(std::string(field.key), DecodeValue(field));
    return table;
}

// A message is a six-byte header (version, operation, four-byte body length) followed by the body.
// Body() belongs to the current message only after Result::Message: a version mismatch leaves the
// previous body in place, and a refused body leaves it empty.
MessageReader::Result MessageReader::Next() {
    error_.clear();
    if (rest_.empty()) return Result::End;
    if (rest_.size() < 6) {
        error_ = "message header cut short";
        // Without a usable length the next message cannot be found, so the remainder is dropped
        // and the following call returns End.
        rest_ = {};
        return Result::Broken;
    }
    const auto version = static_cast<std::uint8_t>(rest_[0]);
    op_ = static_cast<std::uint8_t>(rest_[1]);
    const std::size_t length = ReadU32(rest_.data() + 2);
    if (rest_.size() - 6 < length) {
        error_ = "message body cut short";
        rest_ = {};
        return Result::Broken;
    }
    const std::string_view body = rest_.substr(6, length);
    // Moves on before the version and body are judged, so a refused message does not block those
    // behind it. With 20 bytes left and a body length of 9, 15 are removed and 5 remain, which the
    // next call reports as a header cut short.
    rest_.remove_prefix(6 + length);
    if (version != kVersion) {
        error_ = "message of protocol version " + std::to_string(version) + "; this side speaks " +
                 std::to_string(kVersion);
        return Result::SkippedMessage;
    }
    return TableView::ParseInto(body_, body, error_) ? Result::Message : Result::SkippedMessage;
}

}  // namespace Carrom::RoomProtocol
