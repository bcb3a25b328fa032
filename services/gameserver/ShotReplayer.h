#pragma once
// Replays a claimed result on the server: the shots a device sent (ShotLog) are played again on the
// same deterministic board and play code the game uses, headless, and the server pays what the
// replay earns, never what the device says it earned. The game server holds this as a service
// handed in by whoever builds it (GameServerOptions::shotReplayer); without one, results of the
// replayed modes are refused and pay nothing.
//
// Threading: called on the request threads, several calls at once; must not block on the network.
// A whole bot match should replay within 50 ms of CPU.
#include "services/gameserver/ShotLog.h"

#include <cstdint>
#include <optional>

namespace Carrom::GameServer {

// What the server knows of a bot match before any shot: the seed it drew when creating the match
// (from which the replay recomputes the bot's own shots), the table and the bot's skill.
struct BotMatchSetup {
    std::int64_t matchId = 0;
    std::int64_t seed = 0;
    int gameStyle = 0;
    int entryFee = 0;
    int botIntelligencyType = 0;
    std::int64_t playerId = 0;
    std::int64_t botId = 0;
};

struct BotMatchReplay {
    bool playerWon = false;
    int playerScore = 0;
    int botScore = 0;
};

class ShotReplayer {
public:
    virtual ~ShotReplayer() = default;
    // Stars (0 to 3) the shots earn on the level; nullopt when the level is unknown to the replayer
    // or the log cannot be replayed (then nothing is paid).
    virtual std::optional<int> ReplayTrickShot(int levelId, const ShotLog& log) = 0;
    // The match's outcome with the player's shots and time-outs against the bot's recomputed ones;
    // nullopt when the log does not play a whole match.
    virtual std::optional<BotMatchReplay> ReplayBotMatch(const BotMatchSetup& setup, const ShotLog& log) = 0;
};

}  // namespace Carrom::GameServer
