#pragma once
// Trick-shot levels and progress.
#include "server/records/RequestStatus.h"

#include <cstdint>
#include <vector>

namespace Carrom {

struct TrickShotMen {
    int menType = 0;  // MenType value: 0 WHITE, 1 BLACK, 2 QUEEN
    float xPosition = 0.0f;
    float yPosition = 0.0f;
};
CARROM_RECORD(TrickShotMen, menType, xPosition, yPosition)

struct TrickShot {
    int id = 0;
    int star = 0;          // stars the user holds for the level
    int winCoin = 0;       // coins paid for the first completion; 0 hides the reward
    int requiredStar = 0;  // total stars needed to unlock the level
    int threeStarMinTime = 30;
    int twoStarMinTime = 70;
    int maxTime = 120;  // time limit in seconds
    std::vector<TrickShotMen> trickShotMens;
};
// A level places at most the men of a board: 9 white, 9 black and the queen, with room to spare.
CARROM_RECORD_LIMITS(TrickShot, {"trickShotMens", 0, 32})
CARROM_RECORD(TrickShot, id, star, winCoin, requiredStar, threeStarMinTime, twoStarMinTime, maxTime,
              trickShotMens)

// Answer of "getTrickShortData" and "updateTrickShortData".
struct TrickShotResponse {
    RequestStatus requestStatus;
    std::vector<TrickShot> trickShots;

    int TotalStarCollected() const {
        int total = 0;
        for (const auto& level : trickShots) total += level.star;
        return total;
    }
};
inline constexpr std::int64_t kMaxTrickShotLevels = 500;  // as many as the server takes in a report
CARROM_RECORD_LIMITS(TrickShotResponse, {"trickShots", 0, kMaxTrickShotLevels})
CARROM_RECORD(TrickShotResponse, requestStatus, trickShots)

// Levels completed on a device and not yet acknowledged, sent as "trick_short_data".
struct TrickShotData {
    std::vector<TrickShot> trickShots;
};
CARROM_RECORD_LIMITS(TrickShotData, {"trickShots", 0, kMaxTrickShotLevels})
CARROM_RECORD(TrickShotData, trickShots)

}  // namespace Carrom
