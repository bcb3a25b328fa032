#pragma once
// The board as built into a scene: rim, pockets, arrangement area, return lines, men, strikers and
// sliders, and the queries the men ask of their owner (arrangement area, free return points). A
// mode's manager owns one and may answer the men itself by forwarding to it.
//
// Build it with BuildBoard (BoardSetup.h). All positions are world positions unless said otherwise.
#include <functional>
#include <string>
#include <vector>

#include "board/CarromMenOwner.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Carrom {

class CarromMen;
class Striker;
class StrickerSlider;

class Board : public engine::Component, public CarromMenOwner {
public:
    engine::GameObject* carromMenArrangmentArea = nullptr;  // children: the two radius markers
    engine::GameObject* defaultPosition1Object = nullptr;   // return lines, tried in this order
    engine::GameObject* defaultPosition2Object = nullptr;
    engine::GameObject* defaultPosition3Object = nullptr;
    engine::GameObject* boardEdge = nullptr;
    std::vector<engine::GameObject*> holes;  // the four pockets; first child of each is its highlight
    std::vector<CarromMen*> carromMens;      // creation order
    CarromMen* Queen = nullptr;
    Striker* strikers[2] = {nullptr, nullptr};
    StrickerSlider* sliders[2] = {nullptr, nullptr};
    std::vector<engine::Vec2> rimPoints;              // the rim's closed chain
    std::vector<engine::Vec3> openingLocalPositions;  // per man, as laid out when built

    // Return points are searched on the left half of each line only (from the centre leftwards, then
    // from the left end back to the centre) instead of right first.
    bool safePointsLeftHalf = false;

    // Raised when any man drops into a pocket.
    std::function<void(CarromMen&)> OnCarromMenPocked;

    int TotalCarromMenInsideTheRadius() const override;
    bool CarromMenInsideTheRadius(const CarromMen& man) const override;
    engine::Vec2 ReturnFoulCarrommenPosition() const override;
    // Free points of one return line: from its centre rightwards in steps of 0.1, or, when none
    // there, from the centre leftwards.
    std::vector<engine::Vec2> SafePoints(const engine::GameObject& line) const;
    // Whether every man on the line is farther than requiredDistance from the point.
    static bool IsSafePoint(const std::vector<const CarromMen*>& carromMensOnStLine, float requiredDistance,
                            engine::Vec2 virtualPosOfStricker);
    // The area's radius value: the planar distance between its two markers.
    float ArrangementRadiusValue() const;

    void HidePocketHighlights();
    // Every man on the board stopped and no striker moving.
    bool IsEveryPieceStill() const;
    // Puts every man back where it was laid out, on the board and at rest, as for a new game.
    void ResetMenToOpening();
    // Distance from the rim chain, negative when the point lies outside it.
    float RimClearance(engine::Vec2 point) const;
};

}  // namespace Carrom
