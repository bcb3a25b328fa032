// Writes the five opening layouts into <folder>/CarromDesign/{Local,Online}/Carrom*.json.
//
// Every layout is the close-packed opening of a real board: the queen on the centre spot, six men
// touching her and each other, and the outer men nestled against them — corner men straight out from
// an inner man, edge men in the hollow between two. Neighbours sit 2 × radius + 0.5 mm apart, which
// reads as touching and leaves Box2D no overlap to push apart before the break.
//
//   carrom_board_designs <repo>/assets
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardDimensions.h"
#include "board/CarromDesign.h"
#include "engine/cli/CommandLine.h"

using namespace Carrom;

namespace {

constexpr float kSpacing = 2 * BoardDimensions::kManRadius + 0.0005f;

struct Cell {
    float distance;  // in spacings
    float angleDegrees;
};

CarromMenProperty Man(int index, MenType type, Cell c) {
    const float a = c.angleDegrees * engine::kDegToRad;
    const float d = c.distance * kSpacing;
    // Rounded to 0.1 mm so the files read cleanly; far below any gap that matters.
    auto round = [](float v) { return std::round(v * 10000.f) / 10000.f; };
    return {index, type, round(d * std::cos(a)), round(d * std::sin(a))};
}

// rotation: where the first inner man sits. The twelve outer cells: corners at 2 spacings in line
// with the inner men, edges at √3 spacings between them.
std::vector<Cell> InnerCells(float rotation) {
    std::vector<Cell> out;
    for (int k = 0; k < 6; ++k) out.push_back({1, rotation + 60.f * k});
    return out;
}
std::vector<Cell> CornerCells(float rotation) {
    std::vector<Cell> out;
    for (int k = 0; k < 6; ++k) out.push_back({2, rotation + 60.f * k});
    return out;
}
std::vector<Cell> EdgeCells(float rotation) {
    std::vector<Cell> out;
    for (int k = 0; k < 6; ++k) out.push_back({std::sqrt(3.f), rotation + 30.f + 60.f * k});
    return out;
}

struct Builder {
    CarromDesign design;
    Builder() { design.carromMens.push_back({0, MenType::QUEEN, 0, 0}); }
    void Add(MenType t, Cell c) {
        design.carromMens.push_back(Man(static_cast<int>(design.carromMens.size()), t, c));
    }
};

MenType Alternate(int k) {
    return k % 2 == 0 ? MenType::WHITE : MenType::BLACK;
}

// The federation's opening: the inner ring alternates; each corner man continues the colour of the
// inner man it stands behind, and the edge men alternate so that the white men form a Y.
CarromDesign LocalY(float rotation) {
    Builder b;
    const auto inner = InnerCells(rotation), corners = CornerCells(rotation), edges = EdgeCells(rotation);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k), inner[k]);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k), corners[k]);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k), edges[k]);
    return b.design;
}

// Thirteen men: the alternating inner ring and one outer ring of six.
CarromDesign OnlineSpokes() {
    Builder b;
    const auto inner = InnerCells(90), corners = CornerCells(90);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k), inner[k]);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k), corners[k]);
    return b.design;
}
CarromDesign OnlineHollows() {
    Builder b;
    const auto inner = InnerCells(90), edges = EdgeCells(90);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k), inner[k]);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k + 1), edges[k]);
    return b.design;
}
CarromDesign OnlineCrossed() {
    Builder b;
    const auto inner = InnerCells(0), corners = CornerCells(0);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k), inner[k]);
    for (int k = 0; k < 6; ++k) b.Add(Alternate(k + 1), corners[k]);
    return b.design;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    CLI::App cli("writes the five board design files into <assets folder>/CarromDesign",
                 "carrom_board_designs");
    cli.add_option("assets-folder", assets, "the assets folder")->required();
    if (auto exit = engine::ParseCommandLine(cli, argc, argv)) return *exit;
    const std::filesystem::path root = std::filesystem::path(assets) / "CarromDesign";
    const std::pair<const char*, CarromDesign> files[] = {
        {"Local/Carrom", LocalY(90)},        {"Local/Carrom1", LocalY(0)},
        {"Online/Carrom", OnlineSpokes()},   {"Online/Carrom1", OnlineHollows()},
        {"Online/Carrom2", OnlineCrossed()},
    };
    for (const auto& [name, design] : files) {
        const nlohmann::json json = ToJson(design);
        if (CarromDesignResult check = ParseCarromDesign(json); !check.design) {
            std::cerr << name << ": " << check.error << "\n";
            return 1;
        }
        const auto path = root / (std::string(name) + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path);
        out << json.dump(2) << "\n";
        if (!out) {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
        std::cout << "wrote " << path << " (" << design.carromMens.size() << " men)\n";
    }
    return 0;
}
