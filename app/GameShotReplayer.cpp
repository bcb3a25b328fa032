#include "app/GameShotReplayer.h"

#include "app/GameComposition.h"
#include "bot/BotMatchReplay.h"
#include "engine/core/Log.h"

namespace Carrom {

GameShotReplayer::GameShotReplayer(std::vector<std::filesystem::path> assetRoots)
    : assetRoots_(assetRoots.empty() ? GameAssetRoots() : std::move(assetRoots)) {}

std::optional<int> GameShotReplayer::ReplayTrickShot(int, const GameServer::ShotLog&) {
    return std::nullopt;  // wired in by the other mode's replay
}

std::optional<GameServer::BotMatchReplay> GameShotReplayer::ReplayBotMatch(
    const GameServer::BotMatchSetup& setup, const GameServer::ShotLog& log) {
    GameOptions options;
    options.display = GameDisplay::Headless;
    options.scenes = false;
    options.assetRoots = assetRoots_;
    std::string error;
    std::optional<Game> game = ComposeGame(std::move(options), error);
    if (!game) {
        engine::LogWarning("bot match replay: " + error);
        return std::nullopt;
    }
    CarromOnlineBot::BotReplayInput input;
    input.seed = setup.seed;
    input.style = setup.gameStyle == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE;
    input.botIntelligencyType = setup.botIntelligencyType;
    input.playerId = static_cast<int>(setup.playerId);
    input.botId = static_cast<int>(setup.botId);
    for (const GameServer::ShotValue& s : log.shots)
        input.log.shots.push_back({s.position, s.directionX, s.directionY, s.pull, s.seconds});
    input.log.timeouts = log.timeouts;
    const auto result = CarromOnlineBot::ReplayBotMatch(*game->app, input, error);
    if (!result) {
        engine::LogInfo("bot match " + std::to_string(setup.matchId) + ": the replay is refused: " + error);
        return std::nullopt;
    }
    GameServer::BotMatchReplay replay;
    replay.playerWon = result->winnerId && *result->winnerId == input.playerId;
    replay.playerScore = result->playerScore;
    replay.botScore = result->botScore;
    return replay;
}

}  // namespace Carrom
