#pragma once
// Appends protocol messages to a byte buffer (the format is in RoomProtocol.h). Several messages may
// go into one buffer; the buffer is then one WebSocket message.
//
// A value the format cannot carry (a key longer than kMaxKeyBytes, text longer than kMaxStringBytes
// or not UTF-8, too many entries, too deep) makes the writer fail: Ok() turns false, Error() says
// why, and End() removes the unfinished message from the buffer, so the buffer only ever holds
// whole, valid messages.
#include "services/roomserver/protocol/RoomProtocol.h"
#include "services/roomserver/protocol/RoomValue.h"

#include <array>
#include <string>
#include <string_view>

namespace Carrom::RoomProtocol {

class MessageWriter {
public:
    explicit MessageWriter(std::string& out) : out_(out) {}

    void Begin(Op op);
    // Closes the message begun last; false (and the message dropped) when a value was refused.
    bool End();

    void Bool(std::string_view key, bool value);
    void Int(std::string_view key, std::int32_t value);
    void Float(std::string_view key, float value);
    void String(std::string_view key, std::string_view value);
    void Vector(std::string_view key, const Vec3& value);
    void Put(std::string_view key, const Value& value);
    // A nested table of the given entries.
    void PutTable(std::string_view key, const Table& table);
    // A nested table whose entries follow, up to EndTable().
    void BeginTable(std::string_view key);
    void EndTable();
    // A nested table already encoded and validated (a TableView's Bytes()): relayed without decoding.
    void RawTable(std::string_view key, std::string_view tableBytes);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    struct Level {
        std::size_t countAt = 0;   // where the u16 entry count sits
        std::size_t lengthAt = 0;  // where the u32 length sits (message header or nested table)
        std::size_t count = 0;
    };

    bool Entry(std::string_view key, ValueType type);
    void OpenTable();
    void Fail(std::string why);
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void PatchU32(std::size_t at, std::uint32_t v);

    std::string& out_;
    std::size_t messageStart_ = 0;
    std::array<Level, kMaxDepth + 1> levels_{};
    int depth_ = 0;  // 0: no message open
    std::string error_;
};

// How many leading bytes of `messages` (whole messages back to back, as a writer leaves them) to put
// into one WebSocket message of at most `limit` bytes: whole messages only, and at least the first
// one even when it alone is longer. Senders that batch what queued up cut their batches with this.
std::size_t WholeMessagesWithin(std::string_view messages, std::size_t limit);

// Encodes one whole table body (u16 count and entries), for RawTable and tests.
std::string EncodeTable(const Table& table);

}  // namespace Carrom::RoomProtocol
