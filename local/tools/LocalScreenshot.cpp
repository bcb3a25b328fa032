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

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/resources/Resources.h"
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

// Exits with 0 once the picture is saved, 1 when the window or the saving fails, and 2 for bad
// arguments.
int main(int argc, char** argv) {
    std::string out, scene = "Local", open,
                     dataDir = (fs::temp_directory_path() / "carrom-local-shot").string();
    // At 1/60 second a frame, the default of 240 is four seconds of play. A given value of 0 or
    // one that is not a number becomes 1.
    int frames = 240;
    // Arguments are read as pairs of key and value. A single word such as --help makes no pair, so
    // the loop is skipped and the empty out leads to the usage text.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--out")
            out = value;
        else if (key == "--scene")
            scene = value;
        else if (key == "--open")
            open = value;
        else if (key == "--data-dir")
            dataDir = value;
        else if (key == "--frames")
            frames = std::max(1, std::atoi(value.c_str()));
        else {
            std::fprintf(stderr, "carrom-local-shot: unknown argument %s\n", key.c_str());
            return 2;
        }
    }
    if (out.empty() || (scene != "Home" && scene != "Local")) {
        std::fprintf(stderr,
                     "usage: carrom-local-shot --out FILE.png [--scene Home|Local] [--open "
                     "local|computer|rules|back|result] [--frames N]\n");
        return 2;
    }
    constexpr int kWidth = 540, kHeight = 960;
    // The fixed seed helps the same arguments give the same picture. With frames of 1/60 second,
    // each one holds two physics steps of 1/120.
    engine::Application app({.seed = 3, .fixedDeltaTime = 1.0 / 120, .headless = false});
    engine::Screen& screen =
        app.services().Register<engine::Screen>(std::make_shared<engine::Screen>(kWidth, kHeight));
    engine::Resources::Install(app, {fs::path(CARROM_ASSET_DIR), fs::path(CARROM_SOURCE_DIR) / "assets"});
    engine::Input::Install(app);
    engine::EventSystem::Install(app);
    auto& resources = app.Get<engine::Resources>();
    fs::create_directories(dataDir);
    // Named texts come from the resources, so these must be installed first. The lambda keeps a
    // reference to them, and the application owns them.
    Carrom::PreferenceManager::Install(
        app, dataDir, [&resources](std::string_view name) { return resources.LoadText(name); });
    std::string error;
    auto window = engine::SdlWindow::Offscreen(kWidth, kHeight, error);
    if (!window) {
        std::fprintf(stderr, "carrom-local-shot: %s\n", error.c_str());
        return 1;
    }
    screen.Resize(kWidth, kHeight);
    auto renderer = std::make_shared<engine::SdlRenderer>(window->renderer());
    engine::RenderSystem::Install(app, renderer);

    Carrom::HomeScene& home = Carrom::HomeScene::Install(app);
    CarromLocal::InstallLocalPlay(app, home);
    const double step = 1.0 / 60;
    if (scene == "Home") {
        app.scenes().LoadSceneAsync("Home");
        // The scene loads asynchronously, and the panels can be opened only once it stands.
        engine::RunWindowLoop(app, {.maxFrames = 2, .fixedFrameSeconds = step});
        // The rules are reached through the computer panel, so that panel is opened first. Any
        // other value, including none, opens the panel for two people on one device.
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
        // ComputerGameSettings leaves the first seat to a person. Making it a BOT lets the game
        // play itself, VERY_HARD against HARD.
        settings.player1.playerType = Carrom::PlayerType::BOT;
        settings.player1Difficulty = Carrom::Constant::GameDifficulty::VERY_HARD;
        // The builder runs during the window loop below and reads settings by reference, so they
        // must stay in scope until the scene is built.
        app.scenes().Register("LocalShot", [&settings](engine::Application& a) {
            CarromLocal::BuildLocalScene(a, &settings, true);
        });
        app.scenes().LoadSceneAsync("LocalShot");
        engine::RunWindowLoop(app, {.maxFrames = 2, .fixedFrameSeconds = step});
        auto* manager = CarromLocal::PlayManager::Instance(app);
        if (open == "result") {
            // Runs bare frames until the game ends, so --frames has no effect here. The cap of
            // 200000 frames, about 55 minutes of game time, stops a game that would not finish.
            for (int i = 0; i < 200000 && !manager->IsGameOver(); ++i) app.Frame(step);
        } else {
            engine::RunWindowLoop(app, {.maxFrames = frames, .fixedFrameSeconds = step});
        }
        if (open == "back") manager->OnBack();
        if (open == "rules") app.world().FindObjectOfType<CarromLocal::CarromRules>(true)->ShowCarromRules();
        // Gives a dialog or popup just opened a third of a second to settle before the picture is
        // taken.
        engine::RunWindowLoop(app, {.maxFrames = 20, .fixedFrameSeconds = step});
    }
    bool saved = false;
    // This only places the request; the frame that follows is the one saved. The flag starts as
    // false, so a callback that never runs counts as a failure.
    engine::SaveNextFrame(*renderer, out, [&saved](bool ok) { saved = ok; });
    engine::RunWindowLoop(app, {.maxFrames = 1, .fixedFrameSeconds = step});
    if (!saved) {
        std::fprintf(stderr, "carrom-local-shot: could not save %s\n", out.c_str());
        return 1;
    }
    return 0;
}
