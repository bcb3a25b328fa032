/*
 * Turns a duration into either a timed wait or a loop over physics steps.
 */
#include "board/PiecePolicy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"

namespace Carrom {

engine::Routine PieceWait(engine::Application& app, double seconds, bool inSteps) {
    if (!inSteps) {
        co_await engine::WaitForSeconds{seconds};
        co_return;
    }
    // Rounded to the nearest step, but at least one: with a 0.02 s step, 0.2 s takes 10 steps.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / app.time().fixedDeltaTime)));
    for (int i = 0; i < steps; ++i) co_await engine::WaitForFixedStep{};
}

}  // namespace Carrom
