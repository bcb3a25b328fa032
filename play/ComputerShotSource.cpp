/*
 * Plays the computer's turn on the live board. Snapshot copies the scene into plain values,
 * ComputerOpponent plans on them, and the routine carries the result out through the ShotExecutor:
 * glide, aim, shoot, with the level's waits between. Attach has to run before the first turn,
 * because Snapshot reads the four aim points it creates. If no shot was launched, the routine
 * starts over with a new snapshot.
 */
#include "play/ComputerShotSource.h"

#include <algorithm>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/CarromMen.h"
#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "play/CarromPlayerBase.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

void ComputerShotSource::Attach(Board& board) {
    // A little inside each pocket, towards its corner; they go with the board.
    for (int h = 0; h < 4; ++h) {
        engine::GameObject* hole = board.holes[h];
        engine::GameObject& point =
            player_.app().world().CreateObject("Hole" + std::to_string(h + 1) + "ForHardAndVeryHard", hole);
        const Vec2 at = hole->transform().position().xy();
        // The direction from the origin to the hole serves as the way to the corner, which relies
        // on the board being centred on the origin.
        point.transform().SetPosition(Vec3{at + at.Normalized() * 0.6f * BoardDimensions::kUnitsPerCm, 0});
        hardAimPoints_[h] = &point;
    }
}

// Men keep their order in the board's list, so an index in a plan is also an index into
// `carromMens`.
ComputerBoard ComputerShotSource::Snapshot() {
    const Board& board = player_.board();
    ComputerBoard b;
    for (size_t i = 0; i < board.carromMens.size(); ++i) {
        const CarromMen& m = *board.carromMens[i];
        ComputerMan cm;
        cm.index = static_cast<int>(i);
        cm.menType = m.menType;
        cm.menStatus = m.menStatus;
        cm.position = m.transform().position().xy();
        cm.radius = m.Radius();
        // The collider is tested for null before it is asked whether it is enabled, so a man
        // without one simply counts as not solid.
        cm.solid = m.gameObject().activeInHierarchy() && m.collider() && m.collider()->enabled();
        b.men.push_back(cm);
    }
    for (int h = 0; h < 4; ++h) {
        b.targets[h] = board.holes[h]->transform().position().xy();
        // Target 4 + h belongs to the same hole as target h: index 5 is the aim point of
        // `holes[1]`.
        b.targets[4 + h] = hardAimPoints_[h]->transform().position().xy();
    }
    const Striker& s = player_.striker();
    b.baselineY = s.DefaultPosition.y;
    b.strikerPosition = s.transform().position().xy();
    b.strikerRadius = s.Radius();
    b.minX = player_.strickerSlider->MinPositionX;
    b.maxX = player_.strickerSlider->MaxPositionX;
    b.colour = player_.Core().PlayerDetail.menType;
    b.collectedMen = player_.Core().TotalMen();
    b.style = player_.table->style;
    return b;
}

// The executor is held by reference across the waits, so it must outlive the routine.
engine::Routine ComputerShotSource::PlayTurn(ShotExecutor& executor) {
    executor.slider->ResetKnob();
    executor.striker->StrikerCirclesDismiss();
    executor.striker->SetSelectedStriker("Common");
    const int level = static_cast<int>(difficulty);
    // A level outside 0 to 4 ends the turn without a plan or a shot, though the knob and the
    // striker have already been reset.
    if (level < 0 || level > 4) co_return;
    co_await ComputerTurnRoutine(executor);
}

void ComputerShotSource::EndTurn(ShotExecutor& executor) {
    executor.slider->Deactivate();
    executor.slider->Hide();
}

engine::Routine ComputerShotSource::ComputerTurnRoutine(ShotExecutor& executor) {
    // A reference, so planning and aiming advance the source itself and the next turn continues
    // from there.
    engine::Random& draws = random ? *random : player_.app().random();
    for (;;) {
        const LevelParameters waits = ComputerOpponent::Parameters(difficulty);
        const ComputerBoard snapshot = Snapshot();
        // Copied before PlanTurn draws, so the listener gets the state from which this plan can be
        // worked out again.
        const engine::Random before = draws;
        const ComputerTurn turn = ComputerOpponent::PlanTurn(difficulty, snapshot, draws);
        if (onTurnPlanned) onTurnPlanned(snapshot, turn, before);
        co_await engine::WaitForSeconds{waits.thinkWaitSeconds};

        co_await executor.GlideTo(turn.knobX);
        co_await engine::WaitForSeconds{waits.shortWaitSeconds};

        Striker& s = *executor.striker;
        // The men come from the snapshot the plan's indices refer to, but the striker's position
        // is read now, after the glide has moved it.
        const ComputerAim aim = ComputerOpponent::Aim(turn, snapshot, s.transform().position().xy(), draws);
        executor.Aim(aim.direction, aim.pull);
        co_await engine::WaitForSeconds{waits.longWaitSeconds};
        bool launched = executor.Shoot(aim.direction, aim.pull);
        // A planned pull can come out below the shortest shot (a man a hair beyond 0.15 on
        // VERY_EASY): nothing is shot, and a person pulls a little further, so the computer does.
        // Planning again would find the same plan on the same board, for ever.
        if (!launched && aim.pull < Striker::MinDragDistance)
            launched = executor.Shoot(aim.direction, Striker::MinDragDistance);
        co_await engine::WaitForSeconds{waits.longWaitSeconds};
        // The next pass continues the random sequence, so a level that draws while planning can
        // arrive at a different shot.
        if (!launched) continue;
        // A zero direction launches nothing and the striker would wait for a stop that never comes.
        if (s.IsMoving && s.body() && s.body()->velocity().SqrLength() == 0 && s.previousVelocity == 0)
            s.StopStriker();
        co_return;
    }
}

}  // namespace Carrom
