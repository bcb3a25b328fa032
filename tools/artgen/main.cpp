// carrom_artgen <asset root>: draws every picture and synthesizes every sound the game loads, into the
// given folder. Same input, same bytes: all randomness is seeded and nothing depends on time or threads.

#include "tools/artgen/Art.h"

#include <cstdio>
#include <filesystem>

#include "engine/cli/CommandLine.h"

int main(int argc, char** argv) {
    std::string root;
    CLI::App cli("draws every picture and synthesizes every sound the game loads", "carrom_artgen");
    cli.add_option("asset-root", root, "the folder to write into")
        ->required()
        ->check(
            [](const std::string& v) { return v.empty() ? std::string("wants a folder") : std::string(); });
    if (auto exit = engine::ParseCommandLine(cli, argc, argv)) return *exit;
    const std::vector<std::string> errors = carrom::artgen::GenerateAssets(std::filesystem::path(root));
    for (const std::string& e : errors) std::fprintf(stderr, "carrom_artgen: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
