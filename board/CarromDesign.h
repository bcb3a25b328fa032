#pragma once
// Board design files: JSON resources "CarromDesign/..." holding `carromMens`, one entry per man in
// creation order, each {index, menType: "WHITE"|"BLACK"|"QUEEN", posX, posY} in the board's local
// space. Files are checked when they are read; a bad one is refused with a message naming the entry.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "common/Types.h"

namespace engine {
class Resources;
}

namespace Carrom {

struct CarromMenProperty {
    int index = 0;
    MenType menType = MenType::WHITE;
    float posX = 0;
    float posY = 0;
};

struct CarromDesign {
    std::vector<CarromMenProperty> carromMens;
};

struct CarromDesignResult {
    std::optional<CarromDesign> design;
    std::string error;  // why the file was refused; empty when design is set
};

// Checks the shape of every entry, one queen, as many white as black men (at most nineteen in all),
// every man on the surface and no two men (the queen at the centre included) overlapping.
CarromDesignResult ParseCarromDesign(const nlohmann::json& json);
CarromDesignResult LoadCarromDesign(engine::Resources& resources, std::string_view name);
nlohmann::json ToJson(const CarromDesign& design);

}  // namespace Carrom
