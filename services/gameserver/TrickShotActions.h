#pragma once
// Trick-shot levels and progress: "getTrickShortData" and "updateTrickShortData".
//
// The server keeps each level's best stars. Stars count only as the server's replay of the level's
// shots earns them (field shot_logs: {"<level id>": ShotLog, ...}); the stars the device reports
// only say which levels to replay. A level's `winCoin` is paid once, the first time it is won, from
// the server's own table; a level the player's stars have not unlocked yet is skipped, as are
// unknown ids and levels without a log. A server without a replayer refuses every claim that would
// change progress, and pays nothing.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class TrickShotActions {
public:
    static constexpr std::size_t kMaxReportedLevels = 500;

    explicit TrickShotActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson GetTrickShortData(ActionContext& context);
    AnswerJson UpdateTrickShortData(ActionContext& context);
    TrickShotResponse Levels(const std::map<int, int>& stars) const;

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
