/*
 * Compares values and tables down to the bit, with the two overloads calling each other so that
 * nested tables are compared to any depth and the first difference ends the walk.
 */
#include "services/roomserver/protocol/RoomValue.h"

#include <cstring>

namespace Carrom::RoomProtocol {

namespace {

bool SameFloat(float a, float b) {
    // Comparing memory instead of using == makes 0.0 and -0.0 differ.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool SameBits(const Value& a, const Value& b) {
    // Every std::get below relies on this check, since it throws when the alternatives differ.
    if (a.index() != b.index()) return false;
    if (const auto* x = std::get_if<float>(&a)) return SameFloat(*x, std::get<float>(b));
    if (const auto* v = std::get_if<Vec3>(&a)) {
        const auto& w = std::get<Vec3>(b);
        return SameFloat(v->x, w.x) && SameFloat(v->y, w.y) && SameFloat(v->z, w.z);
    }
    if (const auto* t = std::get_if<Table>(&a)) return SameBits(*t, std::get<Table>(b));
    if (const auto* s = std::get_if<std::string>(&a)) return *s == std::get<std::string>(b);
    if (const auto* i = std::get_if<std::int32_t>(&a)) return *i == std::get<std::int32_t>(b);
    return std::get<bool>(a) == std::get<bool>(b);
}

bool SameBits(const Table& a, const Table& b) {
    if (a.size() != b.size()) return false;
    // Equal sizes keep j in range, and sorted keys pair up matching entries.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !SameBits(i->second, j->second)) return false;
    return true;
}

}  // namespace Carrom::RoomProtocol
