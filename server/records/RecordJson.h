#pragma once
// Shared machinery of the server records: every record is a plain struct whose field names are its
// JSON keys, and CARROM_RECORD(Type, field...) gives it an encoder and a decoder.
//
// Decoding rules (both the game and the server rely on them):
//  - a key the record lacks is ignored;
//  - an absent key, or a JSON null, keeps the field's default;
//  - a nested record is never left null: it is a value member, so it always exists;
//  - a value of the wrong type is refused with a RecordError naming the key path ("userDetail.coin: ...").
// Encoding writes every field in declaration order (templated over the JSON type, so ordered_json
// keeps that order on the wire).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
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

// Reads one value with a type check stricter than nlohmann's own conversions: no float into an int
// field, no number into a string field, integers must fit their field.
template <class J, class T>
void ReadValue(const J& value, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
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
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) throw RecordError(path + ": expected number, got " + TypeName(value.type()));
        out = value.template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) throw RecordError(path + ": expected string, got " + TypeName(value.type()));
        out = value.template get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) throw RecordError(path + ": expected array, got " + TypeName(value.type()));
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
void ReadField(const J& object, const char* key, T& field) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    ReadValue(*it, field, key);
}

template <class J>
void RequireObject(const J& j) {
    if (!j.is_object()) throw RecordError(std::string("expected object, got ") + TypeName(j.type()));
}

}  // namespace RecordDetail
}  // namespace Carrom

#define CARROM_RECORD_WRITE(field) nlohmann_json_j[#field] = nlohmann_json_t.field;
#define CARROM_RECORD_READ(field) \
    ::Carrom::RecordDetail::ReadField(nlohmann_json_j, #field, nlohmann_json_t.field);

// Declares to_json/from_json for a record; use in the record's namespace, after the struct.
#define CARROM_RECORD(Type, ...)                                                                             \
    template <class BasicJson, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
    void to_json(BasicJson& nlohmann_json_j, const Type& nlohmann_json_t) {                                  \
        nlohmann_json_j = BasicJson::object();                                                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CARROM_RECORD_WRITE, __VA_ARGS__))                          \
    }                                                                                                        \
    template <class BasicJson, std::enable_if_t<nlohmann::detail::is_basic_json<BasicJson>::value, int> = 0> \
    void from_json(const BasicJson& nlohmann_json_j, Type& nlohmann_json_t) {                                \
        ::Carrom::RecordDetail::RequireObject(nlohmann_json_j);                                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CARROM_RECORD_READ, __VA_ARGS__))                           \
    }
