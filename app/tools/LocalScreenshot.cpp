// carrom-local-shot: draws local play offscreen and saves one frame, to look at the scene, its
// panels and popups without the program:
//
//   carrom-local-shot --out FILE.png [--scene Home|Local] [--open local|computer|rules|back|result]
//                     [--frames N] [--data-dir DIR]
//
// Home opens the start panel named by --open; Local plays the computer against itself (so a game is
// under way) and opens the leave dialog (back), the rules or, after the game, the result popup.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameComposition.h"
#include "engine/cli/CommandLine.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PrivateFiles.h"
#include "engine/ui/EventSystem.h"
#include "local/CarromRules.h"
#include "local/ComputerView.h"
#include "local/GameBackAlert.h"
#include "local/LocalPlay.h"
#include "local/LocalScene.h"
#include "local/WinLosePopUp.h"
#include "server/PreferenceManager.h"
#include "shell/HomeScene.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    // Everything the game and its embedded servers create under its folders is the player's alone.
    engine::UsePrivateFileModes();
    std::string out, scene = "Local", open;
    std::string dataDir = (fs::temp_directory_path() / "carrom-local-shot").string();
    int frames = 240;
    CLI::App cli("draws local play offscreen and saves one frame", "carrom-local-shot");
    cli.add_option("--out", out, "the PNG to write")->required();
    cli.add_option("--scene", scene, "Home or Local")->check(CLI::IsMember({"Home", "Local"}));
    cli.add_option("--open", open, "what to open: local, computer, rules, back or result")
        ->check(CLI::IsMember({"local", "computer", "rules", "back", "result"}));
    cli.add_option("--frames", frames, "frames to run before the picture")->check(CLI::Range(1, 1000000));
    cli.add_option("--data-dir", dataDir, "where the preferences live");
    if (auto exit = engine::ParseCommandLine(cli, argc, argv)) return *exit;

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    Carrom::GameOptions options;
    options.seed = 3;
    options.display = Carrom::GameDisplay::Offscreen;
    options.preferencesDir = fs::path(dataDir);
    std::string error;
    std::optional<Carrom::Game> game = Carrom::ComposeGame(std::move(options), error);
    if (!game) {
        std::fprintf(stderr, "carrom-local-shot: %s\n", error.c_str());
        return 1;
    }
    engine::Application& app = *game->app;
    engine::SdlRenderer& renderer = *game->renderer;
    const double step = 1.0 / 60;
    if (scene == "Home") {
        app.scenes().LoadSceneAsync("Home");
        engine::RunWindowLoop(app, {.maxFrames = 2, .fixedFrameSeconds = step});
        if (open == "computer")
            CarromLocal::OpenComputer(app);
        else if (open == "rules")
            CarromLocal::OpenComputer(app)->carromRules->ShowCarromRules();
        else
            CarromLocal::OpenLocalGame(app);
        engine::RunWindowLoop(app, {.maxFrames = frames, .fixedFrameSeconds = step});
    } else {
        // A computer-against-computer game in the drawn scene, so there is play to look at.
        CarromLocal::LocalGameSettings settings = CarromLocal::ComputerGameSettings(
            Carrom::Constant::GameStyle::FREE, Carrom::Constant::GameDifficulty::HARD);
        settings.player1.playerType = Carrom::PlayerType::BOT;
        settings.player1Difficulty = Carrom::Constant::GameDifficulty::VERY_HARD;
        app.scenes().Register("LocalShot", [&settings](engine::Application& a) {
            CarromLocal::BuildLocalScene(a, &settings, true);
        });
        app.scenes().LoadSceneAsync("LocalShot");
        engine::RunWindowLoop(app, {.maxFrames = 2, .fixedFrameSeconds = step});
        auto* manager = CarromLocal::PlayManager::Instance(app);
        if (open == "result") {
            for (int i = 0; i < 200000 && !manager->IsGameOver(); ++i) app.Frame(step);
        } else {
            engine::RunWindowLoop(app, {.maxFrames = frames, .fixedFrameSeconds = step});
        }
        if (open == "back") manager->OnBack();
        if (open == "rules") app.world().FindObjectOfType<CarromLocal::CarromRules>(true)->ShowCarromRules();
        engine::RunWindowLoop(app, {.maxFrames = 20, .fixedFrameSeconds = step});
    }
    bool saved = false;
    engine::SaveNextFrame(renderer, out, [&saved](bool ok) { saved = ok; });
    engine::RunWindowLoop(app, {.maxFrames = 1, .fixedFrameSeconds = step});
    if (!saved) {
        std::fprintf(stderr, "carrom-local-shot: could not save %s\n", out.c_str());
        return 1;
    }
    return 0;
}
