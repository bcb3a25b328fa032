/*
 * Plays recorded shots again and reports the result they lead to, for trick-shot levels and for
 * bot matches. A trick shot needs just its entry in the level table, while a bot match gets a
 * fresh headless Application whose services are registered before the replay starts. Both give
 * nullopt when no replay result exists, and a refusal is logged with the reason the replay code
 * gave.
 */
#include "app/GameShotReplayer.h"

#include <memory>

#include "board/BoardDimensions.h"
#include "bot/BotMatchReplay.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "trickshot/TrickShotReplay.h"

namespace Carrom {

namespace {

std::vector<std::filesystem::path> BuildAssetRoots() {
    return {std::filesystem::path(CARROM_ASSET_DIR), std::filesystem::path(CARROM_SOURCE_DIR) / "assets"};
}

}  // namespace

// An empty root list means the build's own assets. The member initialisers test the list before
// moving it, so a caller's roots are taken over whole.
GameShotReplayer::GameShotReplayer(std::vector<TrickShot> trickShots,
                                   std::vector<std::filesystem::path> assetRoots)
    : trickShots_(std::move(trickShots)),
      assetRoots_(assetRoots.empty() ? BuildAssetRoots() : std::move(assetRoots)) {}

// Three outcomes stay apart: nullopt when the level id is not in the table or the replay fails, 0
// when the shots replay but do not clear the level, and the star count when they do.
std::optional<int> GameShotReplayer::ReplayTrickShot(int levelId, const GameServer::ShotLog& log) {
    for (const TrickShot& level : trickShots_) {
        if (level.id != levelId) continue;
        std::string error;
        const auto report = CarromTrickShot::ReplayLevel(level, log, error);
        if (!report) {
            engine::LogWarning("trick-shot replay: " + error);
            return std::nullopt;
        }
        return report->result.cleared ? report->result.stars : 0;
    }
    return std::nullopt;
}

std::optional<GameServer::BotMatchReplay> GameShotReplayer::ReplayBotMatch(
    const GameServer::BotMatchSetup& setup, const GameServer::ShotLog& log) {
    // The parts of a headless game the bot scene uses: the board designs, input (unused) and a
    // renderer that draws nothing.
    engine::Application app(engine::ApplicationConfig{
        .seed = 1, .fixedDeltaTime = BoardDimensions::kFixedStepSeconds, .headless = true});
    app.services().Register<engine::Screen>(std::make_shared<engine::Screen>(540, 960));
    app.services().Register<engine::Resources>(std::make_shared<engine::Resources>(assetRoots_));
    engine::Input::Install(app);
    engine::EventSystem::Install(app);
    engine::RenderSystem::Install(app, std::make_shared<engine::HeadlessRenderer>());

    CarromOnlineBot::BotReplayInput input;
    input.seed = setup.seed;
    // Style 1 selects FREE and any other value falls to BLACK_OR_WHITE, so an unexpected style is
    // not refused here.
    input.style = setup.gameStyle == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE;
    input.botIntelligencyType = setup.botIntelligencyType;
    input.playerId = static_cast<int>(setup.playerId);
    input.botId = static_cast<int>(setup.botId);
    for (const GameServer::ShotValue& s : log.shots)
        input.log.shots.push_back({s.position, s.directionX, s.directionY, s.pull, s.seconds});
    input.log.timeouts = log.timeouts;
    std::string error;
    const auto result = CarromOnlineBot::ReplayBotMatch(app, input, error);
    if (!result) {
        engine::LogInfo("bot match " + std::to_string(setup.matchId) + ": the replay is refused: " + error);
        return std::nullopt;
    }
    GameServer::BotMatchReplay replay;
    // A replay can end without a winner; the player then counts as not having won.
    replay.playerWon = result->winnerId && *result->winnerId == input.playerId;
    replay.playerScore = result->playerScore;
    replay.botScore = result->botScore;
    return replay;
}

}  // namespace Carrom
