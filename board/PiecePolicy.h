#pragma once
// What a play mode may change about how the men and the striker behave. The defaults are local
// play's values; the online, bot and trick-shot modes plug in their own instead of copying the
// pieces.
#include <array>

#include "engine/coro/Routine.h"

namespace engine {
class Application;
}

namespace Carrom {

// When a piece runs its per-frame rules (damping, stop detection).
enum class PieceTick { EveryFrame, EveryPhysicsStep };

// What a dropped man does first once its wait in the pocket is over.
enum class PocketOrder {
    HideThenReport,  // hide the man, then raise OnCarromMenPocked
    ReportThenHide,  // raise OnCarromMenPocked while the man is still visible, then hide it
};

struct MenPolicy {
    // Drag added per second of motion.
    float dragGrowthPerSecond = 1.5f;
    // The drag that growth stops at; negative: no cap.
    float maxDrag = -1;
    // Speed (units/s) below which a moving man is stopped.
    float stopThreshold = 0.03f;
    PieceTick tick = PieceTick::EveryFrame;
    // Whether stopping also zeroes the velocity (the drag is always restored).
    bool stopZeroesVelocity = true;

    // Break damping: entry c is the drag set at the man's c-th damped contact (counted from 0); a
    // negative entry, or a c past the table, leaves the drag alone.
    std::array<float, 8> breakDragByContact{-1, 1.5f, 3, 5, 10, 16, 18, 22};
    // Break damping applies while at least this many unpocketed men are in the arrangement area.
    int breakMinMenInside = 7;

    // Count the pocket wait (and move a slow man's glide into the pocket) in physics steps instead of
    // game time, so that both end on the same step whatever the frame rate (a mode whose shots are
    // replayed elsewhere). Also stops a man that a lasting contact sets creeping.
    bool waitsInSteps = false;
    // Seconds a man must stay in a pocket's trigger before it drops (`mensPocketWaitTimeCarromMen`).
    double pocketWaitSeconds = 0.03;
    PocketOrder pocketOrder = PocketOrder::HideThenReport;
    // A man entering a pocket slower than this also glides towards the hole.
    float slowEntrySpeed = 1.0f;
};

struct StrikerPolicy {
    // Seconds in a pocket's trigger before the striker counts as pocketed (`mensPocketWaitTimeStriker`).
    double pocketWaitSeconds = 0.15;
    // Drag added by the first contact with a man, and how long further man contacts add nothing.
    float menContactDrag = 3.0f;
    double menContactCooldownSeconds = 0.2;
    float rimContactDrag = 0.5f;
    // Stop detection: below slowSpeed and not speeding up, drag becomes slowDrag; at stopSpeed or
    // below the striker stops.
    float slowSpeed = 0.1f;
    float slowDrag = 10.0f;
    float stopSpeed = 0.02f;
    PieceTick tick = PieceTick::EveryFrame;
    bool stopZeroesVelocity = false;
    // Count the pocket wait and the contact cooldown in physics steps (as MenPolicy::waitsInSteps).
    bool waitsInSteps = false;
};

// Waits `seconds` of game time, or as many physics steps when `inSteps`.
engine::Routine PieceWait(engine::Application& app, double seconds, bool inSteps);

}  // namespace Carrom
