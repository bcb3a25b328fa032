/*
 * Turns the style and difficulty enums into text spelled like their enumerators.
 */
#include "common/Constant.h"

#include <array>

namespace Carrom {

std::string_view ToString(Constant::GameStyle style) {
    return style == Constant::GameStyle::FREE ? "FREE" : "BLACK_OR_WHITE";
}

std::string_view ToString(Constant::GameDifficulty level) {
    static constexpr std::array<std::string_view, 6> kNames{"VERY_EASY", "EASY",      "MEDIUM",
                                                            "HARD",      "VERY_HARD", "MASTER"};
    // at() checks the index, so a cast 6 throws std::out_of_range.
    return kNames.at(static_cast<size_t>(level));
}

}  // namespace Carrom
