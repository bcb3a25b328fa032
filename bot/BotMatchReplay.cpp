/*
 * Plays a logged match to its end inside the given application and returns what the manager
 * reports. The bot scene is built without a view, the user's shots come from the log, and frames
 * of fixed length run until the game-over callback fires, the log is spent or the frame limit is
 * reached. Callbacks are attached between building the scene and the first frame, so no event is
 * missed.
 */
#include "bot/BotMatchReplay.h"

#include "bot/CarromPlayer.h"
#include "bot/ReplayShotSource.h"
#include "engine/core/Application.h"

namespace CarromOnlineBot {

using namespace Carrom;

namespace {
// Game seconds no real match lasts: four hours.
constexpr double kMaxGameSeconds = 4 * 3600;
// A fixed step keeps the simulation independent of how fast the host runs.
constexpr double kFrameSeconds = 1.0 / 60;
}  // namespace

std::optional<BotReplayResult> ReplayBotMatch(engine::Application& app, const BotReplayInput& input,
                                              std::string& why) {
    BotMatchSettings s;
    s.style = input.style;
    s.seed = input.seed;
    s.player1 = PlayerDetail(input.playerId, "Player", 0, MenType::WHITE, PlayerType::USER, 0, "0",
                             std::nullopt, "", 3, "Common");
    s.player2 = PlayerDetail(input.botId, "Bot", 0, MenType::BLACK, PlayerType::BOT, 0, "0", std::nullopt, "",
                             input.botIntelligencyType, "Common");
    s.presentBotAsComputer = false;
    s.instant = true;
    s.userShots = input.log;
    s.botMayLeave = input.botMayLeave;
    PlayManager& manager = BuildBotScene(app, s, false);
    manager.networkReported = [] { return true; };
    if (input.observe) input.observe(manager);
    std::optional<BotReplayResult> result;
    // Scores and the shot count are copied at the moment the match ends.
    manager.onGameOver = [&](std::optional<int> winnerId, bool draw) {
        BotReplayResult r;
        r.winnerId = winnerId;
        r.draw = draw;
        r.botLeft = !manager.Player2().IsInGame;
        r.playerScore = manager.table.players[0].TotalScore();
        r.botScore = manager.table.players[1].TotalScore();
        r.shots = manager.ShotCount();
        result = r;
    };
    // The log is spent when the user's turn comes with no shot and no time-out left for it.
    const auto spent = [&] {
        // The cast gives null for another kind of shot source, which then never counts as spent.
        auto* source = dynamic_cast<ReplayShotSource*>(manager.Player1().shotSource.get());
        return source && source->Starved();
    };
    // Four hours at 60 frames a second is about 864,000 frames.
    const int maxFrames = static_cast<int>(kMaxGameSeconds / kFrameSeconds);
    app.RunUntil([&] { return result.has_value() || spent(); }, maxFrames, kFrameSeconds);
    // A result takes precedence: a log that runs dry just as the match ends still gives a valid
    // replay.
    if (!result) {
        why = spent() ? "the log ran out of shots before the match ended" : "the match did not end";
        return std::nullopt;
    }
    return result;
}

}  // namespace CarromOnlineBot
