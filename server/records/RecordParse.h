#pragma once
// Decoding a record from JSON text, with a message instead of an exception.
//
//   auto parsed = Carrom::ParseRecord<Carrom::TrickShotData>(text);
//   if (!parsed.value) log(parsed.error);   // e.g. "trickShots[2].star: expected integer, got string"
//
// Lenient where the client relies on it (unknown keys ignored, absent keys keep defaults), strict on
// types. Safe on any input: it never throws.
#include "server/records/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace Carrom {

template <class T>
struct ParsedRecord {
    std::optional<T> value;
    std::string error;  // empty when value is set
};

// More values than the largest answer the record bounds allow (every country with its states).
inline constexpr std::size_t kMaxJsonValues = 400000;

// Parses JSON text into a document; on failure returns nullopt and sets error. Text nested deeper
// than 32 levels, or of more than kMaxJsonValues values, is refused before it is parsed.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

template <class T>
ParsedRecord<T> RecordFromJson(const nlohmann::json& document) {
    ParsedRecord<T> result;
    try {
        T record{};
        from_json(document, record);
        result.value = std::move(record);
    } catch (const RecordError& e) {
        result.error = e.what();
    } catch (const nlohmann::json::exception& e) {
        result.error = e.what();
    }
    return result;
}

template <class T>
ParsedRecord<T> ParseRecord(std::string_view text) {
    std::string error;
    auto document = ParseJsonText(text, error);
    if (!document) return ParsedRecord<T>{std::nullopt, error};
    return RecordFromJson<T>(*document);
}

// Encodes a record as compact JSON text, keys in declaration order.
template <class T>
std::string RecordToText(const T& record) {
    nlohmann::ordered_json document = record;
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Carrom
