#pragma once
// The game server's replayer of claimed results, over the game's own play code: each replay runs in
// a fresh headless Application of its own with the game's resources, so several requests replay at
// once without sharing anything.
#include <filesystem>
#include <vector>

#include "services/gameserver/ShotReplayer.h"

namespace Carrom {

class GameShotReplayer final : public GameServer::ShotReplayer {
public:
    // `assetRoots`: where the board designs are read (GameAssetRoots() by default).
    explicit GameShotReplayer(std::vector<std::filesystem::path> assetRoots = {});

    std::optional<int> ReplayTrickShot(int levelId, const GameServer::ShotLog& log) override;
    std::optional<GameServer::BotMatchReplay> ReplayBotMatch(const GameServer::BotMatchSetup& setup,
                                                             const GameServer::ShotLog& log) override;

private:
    std::vector<std::filesystem::path> assetRoots_;
};

}  // namespace Carrom
