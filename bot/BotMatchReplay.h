#pragma once
// The game server's check of a claimed bot match: the match played again, headless, from the seed
// the server issued — the same board, the bot's shots recomputed by the same bot code from the same
// draws, and the user's shots and time-outs taken from the device's log — to the result it comes to.
//
// Deterministic for its inputs. The application handed in must be a fresh headless one with the
// game's resources (the board designs) and nothing else running; the replay builds its scene there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bot/PlayManager.h"
#include "common/Constant.h"

namespace engine {
class Application;
}

namespace CarromOnlineBot {

struct BotReplayInput {
    std::int64_t seed = 1;
    Carrom::Constant::GameStyle style = Carrom::Constant::GameStyle::BLACK_OR_WHITE;
    int botIntelligencyType = 0;
    int playerId = 0, botId = 0;
    MatchLog log;
    // Whether the bot drew for departures (every real match; the simulator's ladder turns them off).
    bool botMayLeave = true;
    // Tests: handed the replay's manager once its scene is built, before the first frame.
    std::function<void(PlayManager&)> observe;
};

struct BotReplayResult {
    std::optional<int> winnerId;  // none for a draw
    bool draw = false;
    bool botLeft = false;
    int playerScore = 0, botScore = 0;
    int shots = 0;  // judged, both players
};

// Nullopt with `why` when the log does not play a whole match (it runs out of shots first, or the
// match runs past any real match's length).
std::optional<BotReplayResult> ReplayBotMatch(engine::Application& app, const BotReplayInput& input,
                                              std::string& why);

}  // namespace CarromOnlineBot
