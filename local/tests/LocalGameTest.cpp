// Whole games through the real manager, headless: seeded computer-against-computer games run to a
// winner or a draw, with the rules' invariants checked after every shot.
#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/CarromDesign.h"
#include "board/CarromMen.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "local/CarromPlayer.h"
#include "local/LocalScene.h"
#include "local/WinLosePopUp.h"
#include "play/search/ShotSimulator.h"

namespace CarromLocal {
namespace {

using Carrom::Constant;
using Level = Constant::GameDifficulty;

struct GameRun {
    std::optional<int> winner;
    bool draw = false;
    bool over = false;
    int shots = 0;
    std::vector<std::string> problems;
    std::vector<std::vector<int>> pocked;  // per shot
};

// `headless` false runs the game as with a window (pictures, the Master level planning beside the
// frame loop), still without one.
GameRun PlayGame(uint64_t seed, Constant::GameStyle style, Level p1, Level p2, int maxShots = 400,
                 bool headless = true) {
    engine::Application app(engine::ApplicationConfig{
        .seed = seed, .fixedDeltaTime = Carrom::BoardDimensions::kFixedStepSeconds, .headless = headless});
    // The committed design files, so all three arrangements come up (and the drawn strikers' faces).
    app.services().Register<engine::Resources>(
        std::make_shared<engine::Resources>(std::vector<std::filesystem::path>{
            std::string(CARROM_ASSET_DIR), std::string(CARROM_SOURCE_DIR) + "/assets"}));
    CarromLocal::LocalGameSettings settings = ComputerGameSettings(style, p2);
    settings.player1.playerType = Carrom::PlayerType::BOT;
    settings.player1Difficulty = p1;
    LocalSceneObjects scene = BuildLocalScene(app, &settings);
    GameRun run;
    scene.manager->onShotJudged = [&](const Carrom::JudgedShot& shot) {
        run.shots = shot.shot;
        run.pocked.push_back(shot.facts.pocked);
        const std::string broken = shot.after.CheckInvariants();
        if (!broken.empty()) run.problems.push_back("shot " + std::to_string(shot.shot) + ": " + broken);
        const auto queen = shot.before.QueenIndex();
        if (queen && shot.before.men[*queen].menStatus == Carrom::MenStatus::COVERED &&
            shot.after.men[*queen].menStatus != Carrom::MenStatus::COVERED)
            run.problems.push_back("shot " + std::to_string(shot.shot) + ": the covered queen was uncovered");
        // The pieces agree with the rules' record: collected men are off the board, the rest on it.
        for (size_t i = 0; i < shot.after.men.size(); ++i) {
            const Carrom::CarromMen& man = *scene.manager->carromBoard->carromMens[i];
            if (man.menStatus != shot.after.men[i].menStatus)
                run.problems.push_back("shot " + std::to_string(shot.shot) + ": man " + std::to_string(i) +
                                       " disagrees");
        }
    };
    scene.manager->onGameOver = [&](std::optional<int> winnerId, bool draw) {
        run.over = true;
        run.winner = winnerId;
        run.draw = draw;
    };
    app.RunUntil([&] { return run.over || run.shots >= maxShots || !run.problems.empty(); },
                 60 * 60 * 60 * 3);
    if (run.over && !run.draw) {
        EXPECT_TRUE(scene.winLosePopUp->isShow);
    }
    return run;
}

TEST(LocalGame, SeededComputerGamesRunToTheEnd) {
    struct Case {
        Constant::GameStyle style;
        Level p1, p2;
        uint64_t seed;
    } cases[] = {
        {Constant::GameStyle::FREE, Level::VERY_HARD, Level::HARD, 1},
        {Constant::GameStyle::BLACK_OR_WHITE, Level::VERY_HARD, Level::MEDIUM, 2},
        {Constant::GameStyle::BLACK_OR_WHITE, Level::EASY, Level::VERY_EASY, 3},
        {Constant::GameStyle::FREE, Level::MEDIUM, Level::EASY, 4},
        {Constant::GameStyle::BLACK_OR_WHITE, Level::VERY_HARD, Level::MASTER, 5},
        {Constant::GameStyle::FREE, Level::MASTER, Level::HARD, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Carrom::ToString(c.style)) + " seed " + std::to_string(c.seed));
        const GameRun run = PlayGame(c.seed, c.style, c.p1, c.p2);
        EXPECT_TRUE(run.problems.empty()) << run.problems.front();
        EXPECT_TRUE(run.over) << "no result after " << run.shots << " shots";
        EXPECT_TRUE(run.winner || run.draw);
    }
}

TEST(LocalGame, SameSeedSameGame) {
    const GameRun a = PlayGame(7, Constant::GameStyle::FREE, Level::HARD, Level::HARD, 25);
    const GameRun b = PlayGame(7, Constant::GameStyle::FREE, Level::HARD, Level::HARD, 25);
    EXPECT_EQ(a.shots, b.shots);
    EXPECT_EQ(a.winner, b.winner);
    // The Master level plans on worker threads; what it plays must not depend on their timing.
    const GameRun c = PlayGame(8, Constant::GameStyle::BLACK_OR_WHITE, Level::MASTER, Level::VERY_HARD, 25);
    const GameRun d = PlayGame(8, Constant::GameStyle::BLACK_OR_WHITE, Level::MASTER, Level::VERY_HARD, 25);
    EXPECT_GT(c.shots, 1);
    EXPECT_EQ(c.pocked, d.pocked);
    EXPECT_EQ(c.winner, d.winner);
    // Planning beside the frame loop plays the same game.
    const GameRun e =
        PlayGame(8, Constant::GameStyle::BLACK_OR_WHITE, Level::MASTER, Level::VERY_HARD, 25, false);
    EXPECT_EQ(c.pocked, e.pocked);
}

}  // namespace
}  // namespace CarromLocal

namespace CarromLocal {
namespace {

// The headless shot simulator replays the opening of a game of the real scene: the same shots from
// the same design pocket the same men and are judged the same. This is what a replay of claimed shots
// and the Master level's planning rely on. Only the first ten shots are held to it: a copy starts
// every shot from a fresh world at rest, the scene's world has run on between shots, and in this game
// the two part at the twelfth shot.
TEST(LocalGame, TheShotSimulatorReplaysTheOpeningOfAGame) {
    engine::Application app(engine::ApplicationConfig{
        .seed = 3, .fixedDeltaTime = Carrom::BoardDimensions::kFixedStepSeconds, .headless = true});
    auto resources = std::make_shared<engine::Resources>(std::vector<std::filesystem::path>{
        std::string(CARROM_ASSET_DIR), std::string(CARROM_SOURCE_DIR) + "/assets"});
    app.services().Register<engine::Resources>(resources);
    LocalGameSettings settings = ComputerGameSettings(Constant::GameStyle::BLACK_OR_WHITE, Level::VERY_HARD);
    settings.player1.playerType = Carrom::PlayerType::BOT;
    settings.player1Difficulty = Level::HARD;
    settings.arrangement = 1;  // "Carrom"
    LocalSceneObjects scene = BuildLocalScene(app, &settings);
    app.RunFrames(1);
    std::vector<Carrom::Shot> shots;
    std::vector<Carrom::JudgedShot> judged;
    for (CarromPlayer* p : {scene.player1, scene.player2}) {
        auto played = p->executor.onShot;
        p->executor.onShot = [played, &shots](const Carrom::Shot& s) {
            if (played) played(s);
            shots.push_back(s);
        };
    }
    scene.manager->onShotJudged = [&](const Carrom::JudgedShot& s) { judged.push_back(s); };
    app.RunUntil([&] { return judged.size() >= 10 || scene.manager->IsGameOver(); }, 60 * 60 * 20);
    ASSERT_GE(judged.size(), 6u);
    ASSERT_EQ(shots.size(), judged.size());

    const Carrom::CarromDesignResult design =
        Carrom::LoadCarromDesign(*resources, "CarromDesign/Local/Carrom");
    ASSERT_TRUE(design.design) << design.error;
    Carrom::BoardSnapshot opening = Carrom::ShotSimulator::Opening(*design.design, settings.style,
                                                                   judged[0].before.players[0].PlayerDetail,
                                                                   judged[0].before.players[1].PlayerDetail);
    opening.shooter = judged[0].facts.shooter;
    const Carrom::ShotSimulator simulator;
    const std::vector<Carrom::SimulatedShot> replay = simulator.PlaySequence(opening, shots);
    ASSERT_EQ(replay.size(), judged.size());
    for (size_t i = 0; i < std::min<size_t>(judged.size(), 10); ++i) {
        SCOPED_TRACE("shot " + std::to_string(i + 1));
        EXPECT_EQ(replay[i].facts.shooter, judged[i].facts.shooter);
        EXPECT_EQ(replay[i].facts.pocked, judged[i].facts.pocked);
        EXPECT_EQ(replay[i].facts.strikerPocked, judged[i].facts.strikerPocked);
        EXPECT_EQ(replay[i].judgement.effects, judged[i].judgement.effects);
    }
}

}  // namespace
}  // namespace CarromLocal
