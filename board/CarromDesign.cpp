/*
 * Converts board designs between JSON and CarromDesign and refuses a design that breaks the layout
 * rules. LoadCarromDesign reads the resource and passes it to ParseCarromDesign, which checks each
 * entry's fields, then the counts by colour, then the positions, so the geometry works only on
 * entries already known to be well formed. The first failure ends the parse with a message and no
 * design. ToJson writes the same keys back and checks nothing.
 */
#include "board/CarromDesign.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "board/BoardDimensions.h"
#include "engine/resources/Resources.h"

namespace Carrom {

namespace D = BoardDimensions;

namespace {
CarromDesignResult Refuse(std::string why) {
    return {std::nullopt, std::move(why)};
}
// Messages count entries from zero by their place in the list, which may differ from the entry's
// own index field.
std::string Entry(size_t i) {
    return "entry " + std::to_string(i) + ": ";
}
}  // namespace

CarromDesignResult ParseCarromDesign(const nlohmann::json& json) {
    if (!json.is_object()) return Refuse("the design is not a JSON object");
    const auto it = json.find("carromMens");
    if (it == json.end() || !it->is_array()) return Refuse("\"carromMens\" is missing or not an array");
    const nlohmann::json& list = *it;
    if (list.empty() || list.size() > 19)
        return Refuse("\"carromMens\" holds " + std::to_string(list.size()) + " entries, not 1 to 19");

    CarromDesign design;
    int queens = 0, whites = 0, blacks = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        if (!e.is_object()) return Refuse(Entry(i) + "not an object");
        CarromMenProperty p;
        const auto index = e.find("index");
        if (index == e.end() || !index->is_number_integer())
            return Refuse(Entry(i) + "\"index\" is missing or not a whole number");
        p.index = index->get<int>();
        const auto type = e.find("menType");
        if (type == e.end() || !type->is_string())
            return Refuse(Entry(i) + "\"menType\" is missing or not a text");
        const std::string typeName = type->get<std::string>();
        if (typeName == "WHITE")
            p.menType = MenType::WHITE;
        else if (typeName == "BLACK")
            p.menType = MenType::BLACK;
        else if (typeName == "QUEEN")
            p.menType = MenType::QUEEN;
        else
            return Refuse(Entry(i) + "menType \"" + typeName + "\" is not WHITE, BLACK or QUEEN");
        for (const char* key : {"posX", "posY"}) {
            const auto v = e.find(key);
            if (v == e.end() || !v->is_number() || !std::isfinite(v->get<double>()))
                return Refuse(Entry(i) + "\"" + key + "\" is missing or not a finite number");
        }
        p.posX = e["posX"].get<float>();
        p.posY = e["posY"].get<float>();
        (p.menType == MenType::QUEEN ? queens : p.menType == MenType::WHITE ? whites : blacks)++;
        design.carromMens.push_back(p);
    }
    // One queen plus equal colours makes the total odd: nineteen men means nine of each, and a
    // lone queen passes with none of either.
    if (queens != 1) return Refuse("the design has " + std::to_string(queens) + " queens, not 1");
    if (whites != blacks)
        return Refuse("the design has " + std::to_string(whites) + " white and " + std::to_string(blacks) +
                      " black men");

    // The queen is always set on the board's centre, whatever her entry says.
    const float limit = D::kSurfaceHalf - D::kManRadius;
    // Two men may sit 0.002 closer than touching, so a tightly packed design survives rounding.
    // ToJson moves a coordinate by at most 0.00005, well inside that slack.
    const float minGap = 2 * D::kManRadius - 0.002f;
    // The queen's posX and posY must be present and finite, but they take no part in the surface
    // and overlap checks.
    auto at = [](const CarromMenProperty& p) {
        return p.menType == MenType::QUEEN ? engine::Vec2{} : engine::Vec2{p.posX, p.posY};
    };
    for (size_t i = 0; i < design.carromMens.size(); ++i) {
        const engine::Vec2 a = at(design.carromMens[i]);
        if (std::abs(a.x) > limit || std::abs(a.y) > limit)
            return Refuse(Entry(i) + "lies off the playing surface");
        // Comparing only with earlier entries tests each pair once, and the message names the
        // later man first.
        for (size_t j = 0; j < i; ++j)
            if (engine::Vec2::Distance(a, at(design.carromMens[j])) < minGap)
                return Refuse(Entry(i) + "overlaps entry " + std::to_string(j));
    }
    return {std::move(design), {}};
}

CarromDesignResult LoadCarromDesign(engine::Resources& resources, std::string_view name) {
    const auto json = resources.LoadJson(name);
    if (!json) return Refuse(std::string(name) + ": missing or not valid JSON");
    CarromDesignResult r = ParseCarromDesign(*json);
    if (!r.design) r.error = std::string(name) + ": " + r.error;
    return r;
}

nlohmann::json ToJson(const CarromDesign& design) {
    // Tenths of a millimetre are plenty, and keep the written files readable.
    auto tidy = [](float v) {
        // Works in double so that the result prints short: 0.12345678 becomes 1234.5678, rounds to
        // 1235 and is written as 0.1235.
        return static_cast<double>(std::lround(static_cast<double>(v) * 1e4)) / 1e4 + 0.0;
    };
    nlohmann::json list = nlohmann::json::array();
    for (const CarromMenProperty& p : design.carromMens)
        list.push_back({{"index", p.index},
                        {"menType", std::string(ToString(p.menType))},
                        {"posX", tidy(p.posX)},
                        {"posY", tidy(p.posY)}});
    return nlohmann::json{{"carromMens", list}};
}

}  // namespace Carrom
