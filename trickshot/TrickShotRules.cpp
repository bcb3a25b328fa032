#include "trickshot/TrickShotRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/BoardDimensions.h"
#include "board/Striker.h"
#include "engine/core/Log.h"

namespace CarromTrickShot {

namespace D = Carrom::BoardDimensions;

Carrom::PlayMode TrickShotMode() {
    Carrom::PlayMode mode;
    Carrom::JudgePolicy& rules = mode.rules;
    // The level is won by clearing the board, never by points or a draw.
    rules.maxFreeStylePoint = std::numeric_limits<int>::max();
    rules.allowsDraw = false;
    rules.invalidSequence = false;
    // A shot of several men is credited first, then only the queen among them may be covered; a
    // queen pocketed first, with nothing collected yet, goes back while the others are credited.
    rules.creditShotBeforeCovering = true;
    rules.penaltyPerManWhileQueenPending = true;
    rules.showsPraise = [](const Carrom::MatchTable&, int, const Carrom::JudgeContext&) { return true; };

    mode.men.dragGrowthPerSecond = 1.0f;
    mode.men.maxDrag = 4.0f;
    mode.men.stopZeroesVelocity = false;
    mode.men.breakDragByContact.fill(-1);
    // The man is moved onto the pocket and reports itself before it is hidden.
    mode.men.pocketOrder = Carrom::PocketOrder::ReportThenHide;

    // The lone player always shoots first and again.
    mode.firstTurnSeat = [](const Carrom::MatchTable&) { return 0; };
    mode.judgeDelaySeconds = 1;
    return mode;
}

int StarsAfter(int maxTime, int elapsedSeconds) {
    if (elapsedSeconds < maxTime * 30 / 100) return 3;
    if (elapsedSeconds < maxTime * 70 / 100) return 2;
    if (elapsedSeconds < maxTime) return 1;
    return 0;
}

std::optional<std::string> CheckLevel(const Carrom::TrickShot& level) {
    const std::string name = "level " + std::to_string(level.id);
    if (level.maxTime <= 0)
        return name + ": its time limit is " + std::to_string(level.maxTime) + " s; it must be above 0";
    if (level.trickShotMens.empty()) return name + " has no men to clear";
    const float edge = D::kSurfaceHalf - D::kManRadius;
    const float pocketReach = D::kPocketRadius + D::kManRadius;
    const auto& men = level.trickShotMens;
    for (size_t i = 0; i < men.size(); ++i) {
        const auto& m = men[i];
        const std::string man = name + ": man " + std::to_string(i);
        if (m.menType < 0 || m.menType > 2) return man + " has the unknown type " + std::to_string(m.menType);
        if (!std::isfinite(m.xPosition) || !std::isfinite(m.yPosition) || std::abs(m.xPosition) > edge ||
            std::abs(m.yPosition) > edge)
            return man + " lies off the board";
        for (float px : {-D::kPocketCentre, D::kPocketCentre})
            for (float py : {-D::kPocketCentre, D::kPocketCentre})
                if (std::hypot(m.xPosition - px, m.yPosition - py) < pocketReach)
                    return man + " lies over a pocket";
        for (size_t j = 0; j < i; ++j)
            // A thousandth of a man's width of slack: touching men, as laid out by hand, are fine.
            if (std::hypot(m.xPosition - men[j].xPosition, m.yPosition - men[j].yPosition) <
                2 * D::kManRadius * 0.999f)
                return man + " lies on top of man " + std::to_string(j);
    }
    return std::nullopt;
}

std::vector<Carrom::TrickShot> PlayableLevels(const std::vector<Carrom::TrickShot>& levels) {
    std::vector<Carrom::TrickShot> out;
    for (const auto& level : levels) {
        if (const auto error = CheckLevel(level)) {
            engine::LogWarning("trick shots: " + *error + "; the level is left out");
            continue;
        }
        out.push_back(level);
    }
    return out;
}

Carrom::GameServer::ShotValue ToShotValue(const Carrom::Shot& shot, const KnobLine& line, double seconds) {
    Carrom::GameServer::ShotValue v;
    const float width = line.maxX - line.minX;
    v.position = width > 0 ? std::clamp((shot.knobX - line.minX) / width, 0.0f, 1.0f) : 0.5;
    v.directionX = shot.direction.x;
    v.directionY = shot.direction.y;
    v.pull = std::clamp(shot.pull / Carrom::Striker::MaxDragDistance, 0.0f, 1.0f);
    v.seconds = std::max(0.0, seconds);
    return v;
}

Carrom::Shot ToShot(const Carrom::GameServer::ShotValue& v, const KnobLine& line) {
    Carrom::Shot shot;
    shot.knobX = line.minX + static_cast<float>(v.position) * (line.maxX - line.minX);
    shot.direction = engine::Vec3{static_cast<float>(v.directionX), static_cast<float>(v.directionY), 0};
    shot.pull = static_cast<float>(v.pull) * Carrom::Striker::MaxDragDistance;
    return shot;
}

}  // namespace CarromTrickShot
