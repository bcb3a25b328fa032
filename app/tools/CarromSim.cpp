// carrom-sim: the simulator on its own, for tuning runs without the game's program. Takes the
// options of `carrom simulate`.
#include "app/GameComposition.h"
#include "app/Simulator.h"
#include "engine/cli/CommandLine.h"

int main(int argc, char** argv) {
    CarromLocal::SimulatorOptions options;
    CLI::App cli("computer against computer, headless", "carrom-sim");
    CarromLocal::AddSimulatorOptions(cli, options);
    if (auto exit = engine::ParseCommandLine(cli, argc, argv)) return *exit;
    return CarromLocal::RunSimulator(options, Carrom::GameAssetRoots());
}
