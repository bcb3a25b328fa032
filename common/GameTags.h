#pragma once
#include <string_view>

namespace Carrom {

// Tags of the board's objects, and the physics layer of the men.
struct GameTags {
    static constexpr std::string_view CarromHole = "CarromHole";
    static constexpr std::string_view CarromMen = "CarromMen";
    static constexpr std::string_view BoardEdge = "BoardEdge";
    static constexpr std::string_view Player1 = "Player1";
    static constexpr std::string_view Player2 = "Player2";
    static constexpr std::string_view Striker1 = "Striker1";
    static constexpr std::string_view Striker2 = "Striker2";
};

constexpr std::string_view kCarromMenLayer = "CarromMen";

}  // namespace Carrom
