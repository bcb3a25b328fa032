#pragma once
// The user's seat played from a match log: each of the user's turns takes the next logged shot, and
// the turns the log lists as time-outs are left to run out. The server's replay of a bot match plays
// the device's shots this way, through the same executor a person's shots go through.
#include "board/Shot.h"
#include "bot/PlayManager.h"

namespace CarromOnlineBot {

class ReplayShotSource : public Carrom::ShotSource {
public:
    // `userTurns` is the manager's count of the user's turns so far (shots and time-outs).
    ReplayShotSource(MatchLog log, const int& userTurns) : log_(std::move(log)), userTurns_(userTurns) {}

    engine::Routine PlayTurn(Carrom::ShotExecutor& executor) override;
    // A turn of the user came with neither a shot nor a time-out left in the log.
    bool Starved() const { return starved_; }

private:
    MatchLog log_;
    const int& userTurns_;
    std::size_t next_ = 0;
    bool starved_ = false;
};

}  // namespace CarromOnlineBot
