// carrom-sim: the simulator on its own, for tuning runs without the game's program.
#include <string>
#include <vector>

#include "local/Simulator.h"

int main(int argc, char** argv) {
    return CarromLocal::RunSimulator(std::vector<std::string>(argv + 1, argv + argc),
                                     {CARROM_ASSET_DIR, std::string(CARROM_SOURCE_DIR) + "/assets"});
}
