#pragma once
// Levels: experience earned by playing fills the level's bar; a full bar moves the user up a level.
#include "services/gameserver/GameStore.h"

#include <algorithm>
#include <limits>

namespace Carrom::GameServer::PlayerProgress {

inline constexpr int kOnlineWin = 30;
inline constexpr int kOnlineLoss = 10;
inline constexpr int kComputerMatch = 5;
inline constexpr int kTrickShotLevel = 20;

// Experience needed to finish a level: 100 for the first, 50 more for each one after.
inline int ExperienceForLevel(int level) {
    return 100 + 50 * (level - 1);
}

// Adds to a counter, stopping at the largest int instead of wrapping (and never going below 0).
inline void AddCount(int& counter, std::int64_t amount) {
    const std::int64_t sum = std::int64_t{counter} + amount;
    counter = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

inline void AddExperience(UserRow& user, std::int64_t experience) {
    if (user.actualLevel < 1) user.actualLevel = 1;
    AddCount(user.experience, experience);
    while (user.experience >= ExperienceForLevel(user.actualLevel) && user.actualLevel < 999) {
        user.experience -= ExperienceForLevel(user.actualLevel);
        ++user.actualLevel;
    }
}

}  // namespace Carrom::GameServer::PlayerProgress
