#pragma once
// Trick-shot levels and progress: "getTrickShortData" and "updateTrickShortData".
//
// The server keeps each level's best stars. A level's `winCoin` is paid once, the first time it is
// reported won, from the server's own table (the figure the device sends is ignored); a level the
// player's stars have not unlocked yet is skipped, as are unknown ids.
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
