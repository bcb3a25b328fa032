#pragma once
// Shared machinery of the server records: every record is a plain struct whose field names are its
// JSON keys, and CARROM_RECORD(Type, field...) gives it an encoder and a decoder.
//
// Decoding rules (both the game and the server rely on them):
//  - a key the record lacks is ignored;
//  - an absent key, or a JSON null, keeps the field's default;
//  - a nested record is never left null: it is a value member, so it always exists;
//  - a value of the wrong type is refused with a RecordError naming the key path ("userDetail.coin: ...");
//  - a value beyond its bound is refused the same way, and with it the whole answer: a number outside
//    its field's type (a float that would be infinite included) or outside the field's stated range,
//    a text longer than its bound or holding a NUL character, a list with more items than its bound.
//
// Bounds: every text is at most kMaxTextBytes bytes and every list at most kMaxListItems items,
// unless the record states its own with CARROM_RECORD_LIMITS (before its CARROM_RECORD); for a text
// or a list the stated maximum is its length, for a number its range. The bounds are what the game
// can show or play: a server that sends more is refused rather than stored.
//
// Encoding writes every field in declaration order (templated over the JSON type, so ordered_json
// keeps that order on the wire). CARROM_RECORD_DECODER declares only the decoder, for records the
// client reads but never writes (they may hold std::optional fields: absent or null stays nullopt).
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Carrom {

// Thrown only inside the decoder; ParseRecord (RecordParse.h) turns it into a message.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxTextBytes = 1024;
inline constexpr std::size_t kMaxListItems = 256;

// A record's own bound for one of its keys: the length of a text or a list, the range of a number.
struct FieldLimit {
    const char* key;
    std::int64_t min;
    std::int64_t max;
};

// Records without CARROM_RECORD_LIMITS take the defaults.
inline std::span<const FieldLimit> RecordLimits(const void*) {
    return {};
}

namespace RecordDetail {

inline const char* TypeName(const nlohmann::json::value_t type) {
    switch (type) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "object";
        case nlohmann::json::value_t::array:
            return "array";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::boolean:
            return "boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "integer";
        case nlohmann::json::value_t::number_float:
            return "number";
        default:
            return "binary";
    }
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

inline const FieldLimit* FindLimit(std::span<const FieldLimit> limits, const char* key) {
    for (const FieldLimit& limit : limits)
        if (std::strcmp(limit.key, key) == 0) return &limit;
    return nullptr;
}

template <class T>
void CheckRange(T value, const FieldLimit* limit, const std::string& path) {
    if (limit && (value < limit->min || value > limit->max))
        throw RecordError(path + ": " + std::to_string(value) + " is outside " + std::to_string(limit->min) +
                          " to " + std::to_string(limit->max));
}

inline void CheckLength(std::size_t length, std::size_t fallback, const FieldLimit* limit, const char* unit,
                        const std::string& path) {
    const std::size_t bound = limit ? static_cast<std::size_t>(limit->max) : fallback;
    if (length > bound)
        throw RecordError(path + ": more than " + std::to_string(bound) + " " + unit + " (" +
                          std::to_string(length) + ")");
}

// Reads one value with a type check stricter than nlohmann's own conversions: no float into an int
// field, no number into a string field, numbers must fit their field, texts and lists their bound.
// `limit` is the field's own bound, null for the defaults.
template <class J, class T>
void ReadValue(const J& value, T& out, const std::string& path, const FieldLimit* limit = nullptr) {
    if constexpr (IsOptional<T>::value) {
        typename T::value_type inner{};
        ReadValue(value, inner, path, limit);
        out = std::move(inner);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            throw RecordError(path + ": expected boolean, got " + TypeName(value.type()));
        out = value.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!value.is_number_integer())
            throw RecordError(path + ": expected integer, got " + TypeName(value.type()));
        if (value.is_number_unsigned()) {
            const auto v = value.template get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                throw RecordError(path + ": integer out of range");
            out = static_cast<T>(v);
        } else {
            const auto v = value.template get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                throw RecordError(path + ": integer out of range");
            out = static_cast<T>(v);
        }
        CheckRange(static_cast<std::int64_t>(out), limit, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) throw RecordError(path + ": expected number, got " + TypeName(value.type()));
        // The parser turns a literal too large for a double into infinity; neither that nor a double
        // beyond the field's own type is a position or an amount.
        const double v = value.template get<double>();
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            throw RecordError(path + ": number out of range");
        if (limit && (v < static_cast<double>(limit->min) || v > static_cast<double>(limit->max)))
            throw RecordError(path + ": number out of range");
        out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) throw RecordError(path + ": expected string, got " + TypeName(value.type()));
        const auto& text = value.template get_ref<const typename J::string_t&>();
        CheckLength(text.size(), kMaxTextBytes, limit, "bytes", path);
        if (text.find('\0') != std::string::npos) throw RecordError(path + ": text holds a NUL character");
        out = text;
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) throw RecordError(path + ": expected array, got " + TypeName(value.type()));
        CheckLength(value.size(), kMaxListItems, limit, "items", path);
        out.clear();
        out.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value) {
            typename T::value_type item{};
            if (!element.is_null()) ReadValue(element, item, path + "[" + std::to_string(index) + "]");
            out.push_back(std::move(item));
            ++index;
        }
    } else {
        if (!value.is_object()) throw RecordError(path + ": expected object, got " + TypeName(value.type()));
        try {
            from_json(value, out);
        } catch (const RecordError& error) {
            throw RecordError(path + "." + error.what());
        }
    }
}

template <class J, class T>
void ReadField(const J& object, const char* key, T& field, std::span<const FieldLimit> limits) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    ReadValue(*it, field, key, FindLimit(limits, key));
}

template <class J>
void RequireObject(const J& j) {
    if (!j.is_object()) throw RecordError(std::string("expected object, got ") + TypeName(j.type()));
}

}  // namespace RecordDetail
}  // namespace Carrom

#define CARROM_RECORD_WRITE(field) nlohmann_json_j[#field] = nlohmann_json_t.field;
#define CARROM_RECORD_READ(field) \
    ::Carrom::RecordDetail::ReadField(nlohmann_json_j, #field, nlohmann_json_t.field, nlohmann_json_limits);

// States the bounds of some keys of a record: CARROM_RECORD_LIMITS(Type, {"key", min, max}, ...).
#define CARROM_RECORD_LIMITS(Type, ...)                                               \
    inline std::span<const ::Carrom::FieldLimit> RecordLimits(const Type*) {          \
        static constexpr ::Carrom::FieldLimit nlohmann_json_limits[] = {__VA_ARGS__}; \
        return nlohmann_json_limits;                                                  \
    }

// Declares from_json only; use in the record's namespace, after the struct (and its limits).
#define CARROM_RECORD_DECODER(Type, ...)                                                                     \
    template <class BasicJson, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
    void from_json(const BasicJson& nlohmann_json_j, Type& nlohmann_json_t) {                                \
        ::Carrom::RecordDetail::RequireObject(nlohmann_json_j);                                              \
        const std::span<const ::Carrom::FieldLimit> nlohmann_json_limits =                                   \
            RecordLimits(static_cast<const Type*>(nullptr));                                                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CARROM_RECORD_READ, __VA_ARGS__))                           \
    }

// Declares to_json/from_json for a record; use in the record's namespace, after the struct.
#define CARROM_RECORD(Type, ...)                                                                             \
    template <class BasicJson, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
    void to_json(BasicJson& nlohmann_json_j, const Type& nlohmann_json_t) {                                  \
        nlohmann_json_j = BasicJson::object();                                                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CARROM_RECORD_WRITE, __VA_ARGS__))                          \
    }                                                                                                        \
    CARROM_RECORD_DECODER(Type, __VA_ARGS__)
