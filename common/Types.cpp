/*
 * Uses an enumerator's number as the index into a name table, and searches the same table to turn
 * a name back into its enumerator. The order of each table must therefore follow the values in the
 * header.
 */
#include "common/Types.h"

#include <array>

namespace Carrom {
namespace {
constexpr std::array<std::string_view, 3> kMenType{"WHITE", "BLACK", "QUEEN"};
constexpr std::array<std::string_view, 3> kMenStatus{"NOT_POCKED", "POCKED", "COVERED"};
constexpr std::array<std::string_view, 2> kPlayerType{"BOT", "USER"};
constexpr std::array<std::string_view, 7> kRoomStatus{"None",    "GameStart", "Idle",        "TurnStart",
                                                      "TurnEnd", "GameEnd",   "TurnContinue"};
}  // namespace

std::string_view ToString(MenType t) {
    // at() throws std::out_of_range for a value cast from outside the enum, such as 3.
    return kMenType.at(static_cast<size_t>(t));
}
std::string_view ToString(MenStatus s) {
    return kMenStatus.at(static_cast<size_t>(s));
}
std::string_view ToString(PlayerType t) {
    return kPlayerType.at(static_cast<size_t>(t));
}
std::string_view ToString(RoomStatus s) {
    return kRoomStatus.at(static_cast<size_t>(s));
}

std::optional<MenType> ParseMenType(std::string_view name) {
    // Comparison is case-sensitive; "QUEEN" is found at index 2, which is MenType::QUEEN.
    for (size_t i = 0; i < kMenType.size(); ++i)
        if (kMenType[i] == name) return static_cast<MenType>(i);
    return std::nullopt;
}

std::optional<MenStatus> ParseMenStatus(std::string_view name) {
    for (size_t i = 0; i < kMenStatus.size(); ++i)
        if (kMenStatus[i] == name) return static_cast<MenStatus>(i);
    return std::nullopt;
}

}  // namespace Carrom
