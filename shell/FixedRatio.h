#pragma once
// Keeps an object's fit on screens narrower than 9:16: when it becomes active its scale is multiplied
// by (width / height) / 0.5625 when that is below 1. Needs the app's engine::Screen.
#include "engine/core/Component.h"

namespace Carrom {

class FixedRatio : public engine::Component {
public:
    static constexpr float kDesignRatio = 0.5625f;
    // The factor for a screen of this size: below 1 only on narrower screens.
    static float Factor(float width, float height);

protected:
    void OnEnable() override;
};

}  // namespace Carrom
