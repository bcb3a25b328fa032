#pragma once
// A validated, non-owning view of an encoded table. Parse() checks the whole table, nested tables
// included, against every rule of the format before anything reads it; afterwards the typed getters
// cannot fail on bad bytes, only on a missing key or another type. The bytes must outlive the view.
#include "services/roomserver/protocol/RoomProtocol.h"
#include "services/roomserver/protocol/RoomValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Carrom::RoomProtocol {

class TableView {
public:
    struct Field {
        std::string_view key;
        ValueType type;
        std::string_view raw;  // the value's bytes: the text itself for String, the table for Table
    };

    // Validates `bytes` (exactly one table: count and entries, nothing after); nullopt with error set
    // when they break a rule. `depth` is the nesting level of this table (1 for a message body).
    static std::optional<TableView> Parse(std::string_view bytes, std::string& error, int depth = 1);
    // As Parse, into an existing view whose field storage is reused (no allocation once it is big
    // enough); false with error set, and the view empty, on a broken rule.
    static bool ParseInto(TableView& view, std::string_view bytes, std::string& error, int depth = 1);
    TableView() = default;

    const std::vector<Field>& Fields() const { return fields_; }
    std::string_view Bytes() const { return bytes_; }
    const Field* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

    // nullopt when the key is absent or holds another type.
    std::optional<bool> Bool(std::string_view key) const;
    std::optional<std::int32_t> Int(std::string_view key) const;
    std::optional<float> Float(std::string_view key) const;
    std::optional<std::string_view> String(std::string_view key) const;
    std::optional<Vec3> Vector(std::string_view key) const;
    std::optional<TableView> Nested(std::string_view key) const;

    // The whole table as values.
    Table Decode() const;
    // One field of a validated view as a value.
    static Value DecodeValue(const Field& field);

private:
    explicit TableView(std::string_view bytes) : bytes_(bytes) {}
    // Walks the table and its nested tables checking every rule. `fields` receives this level's
    // entries when not null (nested levels are only checked, so they cost no storage).
    static bool Walk(std::string_view bytes, std::string& error, int depth, std::vector<Field>* fields);
    // The view of a nested table of a validated one: its entries are listed without checking them
    // again (a relayed event's data table is read once per message, so this is on the hot path).
    static TableView Trusted(std::string_view bytes);

    std::string_view bytes_;
    std::vector<Field> fields_;
};

// Reads the protocol messages of one WebSocket message in order.
class MessageReader {
public:
    enum class Result {
        Message,         // Op() and Body() hold the next message
        End,             // no more messages
        SkippedMessage,  // one message was refused (Error() says why); Next() goes on after it
        Broken,          // the framing itself is bad; nothing more can be read from this buffer
    };

    explicit MessageReader(std::string_view frame) : rest_(frame) {}

    Result Next();
    std::uint8_t RawOp() const { return op_; }
    Op Operation() const { return static_cast<Op>(op_); }
    const TableView& Body() const { return body_; }
    const std::string& Error() const { return error_; }

private:
    std::string_view rest_;
    std::uint8_t op_ = 0;
    TableView body_;
    std::string error_;
};

}  // namespace Carrom::RoomProtocol
