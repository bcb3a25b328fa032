#pragma once
// The game's replay of claimed results for the game server (ShotReplayer): the server hands over the
// shots a device sent, and the game's own headless scenes play them again. Trick-shot levels are
// replayed on the levels the server offers; a bot match is replayed from the seed the server drew,
// the bot's shots recomputed by the same code the device ran.
//
// Threading: the server calls it from several request threads at once; every replay builds an
// Application of its own, and the level table and the asset roots are read only. Needs no window or
// sound library, so the server program links it too.
#include <filesystem>
#include <vector>

#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotReplayer.h"

namespace Carrom {

class GameShotReplayer final : public GameServer::ShotReplayer {
public:
    // `trickShots`: the server's own level table (GameContent::trickShots). `assetRoots`: where the
    // board designs are read (this build's assets by default).
    explicit GameShotReplayer(std::vector<TrickShot> trickShots,
                              std::vector<std::filesystem::path> assetRoots = {});

    std::optional<int> ReplayTrickShot(int levelId, const GameServer::ShotLog& log) override;
    std::optional<GameServer::BotMatchReplay> ReplayBotMatch(const GameServer::BotMatchSetup& setup,
                                                             const GameServer::ShotLog& log) override;

private:
    const std::vector<TrickShot> trickShots_;
    const std::vector<std::filesystem::path> assetRoots_;
};

}  // namespace Carrom
