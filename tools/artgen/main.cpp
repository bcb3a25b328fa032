// carrom_artgen <asset root>: draws every picture and synthesizes every sound the game loads, into the
// given folder. Same input, same bytes: all randomness is seeded and nothing depends on time or threads.

#include "tools/artgen/Art.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s <asset root>\n", argc > 0 ? argv[0] : "carrom_artgen");
        return 2;
    }
    const std::vector<std::string> errors = carrom::artgen::GenerateAssets(std::filesystem::path(argv[1]));
    for (const std::string& e : errors) std::fprintf(stderr, "carrom_artgen: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
