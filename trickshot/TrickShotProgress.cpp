/*
 * Works out star totals, unlocks and best results, and edits two stored texts: the pending
 * completions and the shot logs kept beside them. The text functions take the old text and return
 * the new one; saving it is the caller's task. KeepShotLog compares against the pending
 * completions from before the new one, so it needs that text as it was before AppendCompletion
 * added to it.
 */
#include "trickshot/TrickShotProgress.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "server/records/RecordParse.h"

namespace CarromTrickShot {

using Carrom::TrickShot;

int TotalStars(const std::vector<TrickShot>& levels) {
    int total = 0;
    for (const auto& level : levels) total += level.star;
    return total;
}

bool IsUnlocked(const TrickShot& level, int totalStars) {
    return totalStars >= level.requiredStar;
}

std::optional<TrickShot> NextLevel(const std::vector<TrickShot>& levels, int currentLevelId) {
    // Goes by id, not by place in the list. A gap ends the search: after level 4, a list with 6
    // but no 5 has no next level.
    for (const auto& level : levels)
        if (level.id == currentLevelId + 1) return level;
    return std::nullopt;
}

bool HasNextLevel(const std::vector<TrickShot>& levels, int currentLevelId) {
    const auto next = NextLevel(levels, currentLevelId);
    return next && IsUnlocked(*next, TotalStars(levels));
}

bool KeepBestStars(std::vector<TrickShot>& levels, int levelId, int stars) {
    for (auto& level : levels)
        if (level.id == levelId && stars > level.star) {
            level.star = std::clamp(stars, 0, 3);
            return true;
        }
    return false;
}

namespace {

Carrom::TrickShotData ReadPending(const std::string& pendingText) {
    if (pendingText.empty()) return {};
    auto parsed = Carrom::ParseRecord<Carrom::TrickShotData>(pendingText);
    if (parsed.value) return std::move(*parsed.value);
    engine::LogWarning("trick shots: the pending completions do not read (" + parsed.error +
                       "); they are started afresh");
    return {};
}

int BestPending(const Carrom::TrickShotData& pending, int levelId) {
    // -1 means no pending completion, which keeps it apart from a completion with 0 stars.
    int best = -1;
    for (const auto& level : pending.trickShots)
        if (level.id == levelId) best = std::max(best, level.star);
    return best;
}

}  // namespace

std::string AppendCompletion(const std::string& pendingText, const TrickShot& level) {
    Carrom::TrickShotData pending = ReadPending(pendingText);
    // The server takes at most this many; the oldest give way (their logs are replaced by newer ones).
    if (pending.trickShots.size() >= static_cast<size_t>(Carrom::kMaxTrickShotLevels))
        pending.trickShots.erase(pending.trickShots.begin());
    pending.trickShots.push_back(level);
    return Carrom::RecordToText(pending);
}

std::string ShotLogText(const Carrom::GameServer::ShotLog& log) {
    nlohmann::json shots = nlohmann::json::array();
    for (const auto& s : log.shots)
        shots.push_back({{"position", s.position},
                         {"directionX", s.directionX},
                         {"directionY", s.directionY},
                         {"pull", s.pull},
                         {"seconds", s.seconds}});
    return nlohmann::json{{"shots", shots}, {"timeouts", log.timeouts}}.dump();
}

std::string KeepShotLog(const std::string& logsText, const std::string& pendingText, int levelId, int stars,
                        const Carrom::GameServer::ShotLog& log) {
    // Parsing with exceptions turned off yields a discarded value for bad text. That is not an
    // object, so the check below replaces it with an empty one and damaged logs do not stop new
    // ones from being kept.
    nlohmann::json logs =
        logsText.empty() ? nlohmann::json::object() : nlohmann::json::parse(logsText, nullptr, false);
    if (!logs.is_object()) logs = nlohmann::json::object();
    const std::string key = std::to_string(levelId);
    // With a best of 2 pending, another 2 keeps the stored log and a 3 replaces it. A level with
    // no log yet takes this one whatever its stars. The text is parsed again so that the log is
    // nested as an object, not as a quoted string.
    if (!logs.contains(key) || stars > BestPending(ReadPending(pendingText), levelId))
        logs[key] = nlohmann::json::parse(ShotLogText(log));
    return logs.dump();
}

}  // namespace CarromTrickShot
