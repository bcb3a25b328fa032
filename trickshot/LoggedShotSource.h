#pragma once
// Shots from a log: each turn plays the log's next shot, not before the level clock reaches the
// second it was released at (a log can slow a replay down, never speed it up), placed, aimed and shot
// through the player's executor like any other. Out of shots, it waits for the clock to run out.
#include <functional>
#include <vector>

#include "board/Shot.h"
#include "services/gameserver/ShotLog.h"

namespace CarromTrickShot {

class LoggedShotSource : public Carrom::ShotSource {
public:
    // `clockSeconds`: the level clock's seconds, as PlayManager::ClockSeconds counts them.
    LoggedShotSource(std::vector<Carrom::GameServer::ShotValue> shots, std::function<double()> clockSeconds);

    engine::Routine PlayTurn(Carrom::ShotExecutor& executor) override;
    size_t played() const { return next_; }

private:
    std::vector<Carrom::GameServer::ShotValue> shots_;
    std::function<double()> clockSeconds_;
    size_t next_ = 0;
};

}  // namespace CarromTrickShot
