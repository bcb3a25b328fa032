#pragma once
#include "engine/core/Component.h"

namespace Carrom {

class Striker;

// A pocket: its trigger collider sits on the same object and its first child is the highlight shown
// when a piece drops in. The pocket has no rules of its own; the men and the striker react to it.
class CarromHole : public engine::Component {
public:
    int id = 0;
    Striker* striker = nullptr;

protected:
    // A new board always plays at normal speed, whatever the previous scene left.
    void OnEnable() override;
};

}  // namespace Carrom
