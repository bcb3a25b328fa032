#pragma once
#include <string_view>

namespace Carrom {

struct Constant {
    enum class GameStyle { BLACK_OR_WHITE = 0, FREE = 1 };
    enum class GameDifficulty { VERY_EASY = 0, EASY = 1, MEDIUM = 2, HARD = 3, VERY_HARD = 4 };

    struct GameType {
        static constexpr std::string_view LOCAL = "LOCAL";
        static constexpr std::string_view COMPUTER = "COMPUTER";
        static constexpr std::string_view ONLINE = "ONLINE";
        static constexpr std::string_view FRIEND = "FRIEND";
        static constexpr std::string_view TRICK_SHOT = "TRICK_SHOT";
    };

    struct SceneName {
        static constexpr std::string_view Home = "Home";
        static constexpr std::string_view Local = "Local";
        static constexpr std::string_view Online = "Online";
        static constexpr std::string_view OnlineWithBot = "OnlineWithBot";
        static constexpr std::string_view TrickShot = "TrickShot";
    };
};

std::string_view ToString(Constant::GameStyle style);     // "BLACK_OR_WHITE" / "FREE"
std::string_view ToString(Constant::GameDifficulty level);

}  // namespace Carrom
