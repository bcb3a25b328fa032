#include "app/GameShotReplayer.h"

#include "engine/core/Log.h"
#include "trickshot/TrickShotReplay.h"

namespace Carrom {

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

std::optional<GameServer::BotMatchReplay> GameShotReplayer::ReplayBotMatch(const GameServer::BotMatchSetup&,
                                                                           const GameServer::ShotLog&) {
    return std::nullopt;  // wired in by the other mode's replay
}

}  // namespace Carrom
