#pragma once
// The typed values that travel between the game and the room service: properties and event payloads
// are tables of these, keyed by text. Floats travel as their 32 bits, so a value read back is the
// value written, bit for bit (NaN payloads and signed zeros included).
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Carrom::RoomProtocol {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Vec3&) const = default;  // by value: 0.0 equals -0.0; SameBits for bits
};

class Table;

// A value is one of: bool, 32-bit integer, 32-bit float, text (UTF-8), a vector of three floats, or a
// nested table (a room's member list, an event payload inside a message).
using Value = std::variant<bool, std::int32_t, float, std::string, Vec3, Table>;

// Keys are unique; the map keeps them sorted, so two equal tables encode to equal bytes.
class Table : public std::map<std::string, Value, std::less<>> {
public:
    using std::map<std::string, Value, std::less<>>::map;

    // The value under `key` when it holds a T; nullptr otherwise (absent or another type).
    template <class T>
    const T* Find(std::string_view key) const {
        const auto it = find(key);
        return it == end() ? nullptr : std::get_if<T>(&it->second);
    }
};

// Bitwise equality: floats compare by their bits, so a NaN equals the same NaN.
bool SameBits(const Value& a, const Value& b);
bool SameBits(const Table& a, const Table& b);

}  // namespace Carrom::RoomProtocol
