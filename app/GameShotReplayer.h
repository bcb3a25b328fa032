#pragma once
// The game's replay of claimed results for the game server (ShotReplayer): the server hands the shots
// a device sent, and the game's own headless scenes play them again. Trick-shot levels are replayed by
// CarromTrickShot::ReplayLevel on the levels the server offers.
//
// Threading: the server calls it from several request threads at once; every replay builds its own
// Application, and the level table is read only.
#include <vector>

#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotReplayer.h"

namespace Carrom {

class GameShotReplayer final : public GameServer::ShotReplayer {
public:
    // `trickShots`: the server's own level table (GameContent::trickShots).
    explicit GameShotReplayer(std::vector<TrickShot> trickShots) : trickShots_(std::move(trickShots)) {}

    std::optional<int> ReplayTrickShot(int levelId, const GameServer::ShotLog& log) override;
    std::optional<GameServer::BotMatchReplay> ReplayBotMatch(const GameServer::BotMatchSetup& setup,
                                                             const GameServer::ShotLog& log) override;

private:
    const std::vector<TrickShot> trickShots_;
};

}  // namespace Carrom
