#pragma once
// The computer opponent's planning: free baseline points, the men it may play, a plan per man
// (pocket, contact point, baseline position, quality), the choice of man and the aim, at five
// levels. It works on a snapshot of the board (ComputerBoard) so that it is plain logic, testable
// without a scene and cheap enough to run inside one frame; the player object turns the result into
// a knob glide, an aim and a shot (CarromPlayerBase::BotPlay).
//
// Random draws come from the Application's seeded source, in a fixed order per turn: the plans
// (hit-point radius per call, the EASY/MEDIUM sweep margin per man), then the choice (random man,
// random baseline x), then the aim (extra travel), then a blind shot's pull and direction.
//
// Circle sweeps: the men a circle of a given radius touches moving along a segment, counted over the
// snapshot's solid men (those on the board); the same set a Box2D sweep on the "CarromMen" layer
// sees, computed directly because a VERY_HARD turn asks for thousands of them.
#include <array>
#include <optional>
#include <vector>

#include "common/Constant.h"
#include "common/Types.h"
#include "engine/core/Math.h"

namespace engine {
class Random;
}

namespace Carrom {

struct ComputerMan {
    int index = 0;  // creation order
    MenType menType = MenType::WHITE;
    MenStatus menStatus = MenStatus::NOT_POCKED;
    engine::Vec2 position{};
    float radius = 0;   // Radius (collider radius × scale)
    bool solid = true;  // on the board with its collider on: what a sweep can touch
};

struct ComputerBoard {
    std::vector<ComputerMan> men;           // creation order
    std::array<engine::Vec2, 8> targets{};  // hole1..hole4, then hole1ForHardAndVeryHard..4
    float baselineY = 0;                    // the striker's DefaultPosition y
    engine::Vec2 strikerPosition{};         // where the striker is now
    float strikerRadius = 0;
    float minX = 0, maxX = 0;         // the slider's MinPositionX, MaxPositionX
    MenType colour = MenType::BLACK;  // the computer's men
    int collectedMen = 0;             // the computer's TotalMen
    Constant::GameStyle style = Constant::GameStyle::BLACK_OR_WHITE;
};

// `PuckedProperty` of one man, with the target as an index into ComputerBoard::targets.
struct ManPlan {
    int man = -1;         // index into ComputerBoard::men
    int targetHole = -1;  // -1: none chosen
    float distanceFromTargetHole = 100;
    engine::Vec2 hitPosition{};
    engine::Vec2 strickerPosition{};
    float angle = 0;  // degrees
    int priority = 0;
};

struct LevelParameters {
    float safePointStep;
    double thinkWaitSeconds, shortWaitSeconds, longWaitSeconds;
};

// What one computer turn does: glide the knob to knobX, then (after the short wait) aim and shoot.
struct ComputerTurn {
    Constant::GameDifficulty level = Constant::GameDifficulty::VERY_EASY;
    std::vector<ManPlan> plans;     // every candidate's plan, candidate order
    std::optional<ManPlan> chosen;  // none: the blind shot
    bool directHit = false;
    float knobX = 0;
};

struct ComputerAim {
    engine::Vec3 direction{};  // unit for an aimed shot; a blind shot's is not normalised
    float pull = 0;
};

class ComputerOpponent {
public:
    static LevelParameters Parameters(Constant::GameDifficulty level);

    // A1: the unsigned angle between two vectors in degrees (0 when either is nearly zero).
    static float Angle(engine::Vec2 u, engine::Vec2 v);
    // Men of the snapshot touched by a circle of `radius` swept from `from` along `direction` over
    // `distance` (overlapping at the start included).
    static int SweepCount(const ComputerBoard& board, engine::Vec2 from, float radius, engine::Vec2 direction,
                          float distance);

    // A2: free baseline x positions, increasing.
    static std::vector<float> GetSafeXPoints(const ComputerBoard& board, float accuracyForCheckSafePoint);
    // A3: indices into board.men of the men the computer may play, in candidate order.
    static std::vector<int> GetPocketableMens(const ComputerBoard& board);
    // A4: contact points on the far side of the man from the hole (one radius draw per call).
    static std::vector<engine::Vec2> GetMenHitPoints(engine::Vec2 hole, const ComputerMan& man, float degrees,
                                                     engine::Random& random);

    // A5, A6, A7: a plan per candidate.
    static void WidestHoleFromSafePoints(const ComputerBoard& board, engine::Vec2 p, float y,
                                         const std::vector<float>& safeXPoints, float& best, int& target,
                                         float& distance);
    static void WidestBaselinePoint(const ComputerBoard& board, float y, float step, engine::Vec2 from,
                                    engine::Vec2 hole, float& best, engine::Vec2& at);
    static engine::Vec2 WidestHitPoint(engine::Vec2 hole, const ComputerMan& man, engine::Random& random);
    static std::vector<ManPlan> SetPuckedPropertyForVeryEasy(const ComputerBoard& board,
                                                             const std::vector<int>& carromMens,
                                                             const std::vector<float>& safeXPoints);
    static std::vector<ManPlan> SetPuckedPropertyEasyMedium(const ComputerBoard& board,
                                                            const std::vector<int>& carromMens,
                                                            const std::vector<float>& safeXPoints,
                                                            bool medium, engine::Random& random);
    static std::vector<ManPlan> SetPuckedPropertyToHard(const ComputerBoard& board,
                                                        const std::vector<int>& carromMens,
                                                        const std::vector<float>& safeXPoints,
                                                        engine::Random& random);

    // A8: path tests, keeping input order.
    static std::vector<ManPlan> GetDirectHitableMensMedium(const ComputerBoard& board,
                                                           const std::vector<ManPlan>& plans);
    static std::vector<ManPlan> GetDirectHitableMensHardAndVeryHard(const ComputerBoard& board,
                                                                    const std::vector<ManPlan>& plans);

    // A9/A10, first half: safe points, candidates, plans, the chosen man and the baseline x.
    static ComputerTurn PlanTurn(Constant::GameDifficulty level, const ComputerBoard& board,
                                 engine::Random& random);
    // A9/A10, second half, once the striker stands at `strikerPosition`: direction and pull.
    static ComputerAim Aim(const ComputerTurn& turn, const ComputerBoard& board, engine::Vec2 strikerPosition,
                           engine::Random& random);
    // `GetStrickingDirection`: unit vector from the position to the plan's hit point.
    static engine::Vec2 GetStrickingDirection(engine::Vec2 strickingPosition, const ManPlan& plan);
};

}  // namespace Carrom
