#include "bot/BotShotSource.h"

#include <algorithm>
#include <initializer_list>

#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"
#include "engine/core/Random.h"
#include "play/CarromPlayerBase.h"

namespace CarromOnlineBot {

using Carrom::Constant;
using Level = Constant::GameDifficulty;

namespace {

bool In(int d, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), d) != values.end();
}

// One swing draw of a routine: the level it hands the shot to, or its own.
Level SwingOnce(Level level, int d) {
    switch (level) {
        case Level::VERY_EASY:
            if (In(d, {1, 10, 45})) return Level::EASY;
            if (In(d, {2, 15, 35})) return Level::MEDIUM;
            if (In(d, {3, 24, 34, 44})) return Level::HARD;
            if (In(d, {4, 30, 40})) return Level::VERY_HARD;
            return level;
        case Level::EASY:
            if (In(d, {1, 10})) return Level::VERY_EASY;
            if (In(d, {2, 15, 35})) return Level::MEDIUM;
            if (In(d, {3, 24, 34, 44})) return Level::HARD;
            if (In(d, {4, 30, 40})) return Level::VERY_HARD;
            return level;
        case Level::MEDIUM:
            if (d == 1) return Level::VERY_EASY;
            if (In(d, {2, 35})) return Level::EASY;
            if (In(d, {3, 24, 34, 44})) return Level::HARD;
            if (In(d, {4, 30, 40})) return Level::VERY_HARD;
            return level;
        case Level::HARD:
            if (In(d, {3, 24, 44})) return Level::MEDIUM;
            if (In(d, {4, 30, 40})) return Level::VERY_HARD;
            return level;
        case Level::VERY_HARD:
            if (In(d, {3, 24, 44})) return Level::MEDIUM;
            if (In(d, {4, 30, 40})) return Level::HARD;
            return level;
        default:
            return level;
    }
}

}  // namespace

Level SwingLevel(Level level, engine::Random& match) {
    // Each routine a swing lands on draws again; the bound only guards against a loop of swings, which
    // keeps its odds (a chain this long is below one in 10^15).
    for (int hop = 0; hop < 32; ++hop) {
        const Level next = SwingOnce(level, match.Range(0, 50));
        if (next == level) return level;
        level = next;
    }
    return level;
}

Level BotLevel(int botIntelligencyType) {
    return static_cast<Level>(std::clamp(botIntelligencyType, 0, 4));
}

BotShotSource::BotShotSource(Carrom::CarromPlayerBase& player, Level level, engine::Random& match,
                             engine::Random& looks)
    : player_(player), level_(level), match_(match), looks_(looks), computer_(player, level) {
    computer_.random = &match_;
}

double BotShotSource::ThinkingPause() {
    const double left = secondsLeft ? secondsLeft() : 15.0;
    const float r = looks_.Range(4.0f, 12.0f);
    if (r >= 8.0f && r <= 8.2f && left >= 3) return looks_.Range(1.5f, 3.0f);
    if (r >= 10.0f && r <= 10.1f && left >= 6) return looks_.Range(5.0f, 6.0f);
    return looks_.Range(0.5f, 1.7f);
}

engine::Routine BotShotSource::PlayTurn(Carrom::ShotExecutor& executor) {
    executor.slider->ResetKnob();
    if (!instant) co_await engine::WaitForSecondsRealtime{ThinkingPause()};
    // The departure and the skill come from the match stream, in this order, every bot turn.
    const int turn = turns_++;
    if (mayLeave && turn >= nextLeaveDraw_) {
        const int d = match_.Range(1, 100);
        if (d == 99 || d == 2) {
            if (onLeave) onLeave();
            co_return;
        }
        nextLeaveDraw_ = turn + match_.Range(kMinTurnsBetweenLeaveDraws, kMaxTurnsBetweenLeaveDraws);
    }
    computer_.difficulty = SwingLevel(level_, match_);
    // A feint: the knob wanders off before the computer glides it to its place.
    if (!instant && computer_.difficulty >= Level::MEDIUM) {
        const int d = looks_.Range(0, 50);
        if (d == 2 || d == 10 || d == 40) {
            const float x = looks_.Range(executor.slider->MinPositionX, executor.slider->MaxPositionX);
            co_await executor.GlideTo(x);
            co_await engine::WaitForSeconds{0.3};
        }
    }
    co_await computer_.PlayTurn(executor);
}

}  // namespace CarromOnlineBot
