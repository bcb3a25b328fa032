/*
 * Shrinks an object on enable when the screen is narrower than the design ratio.
 */
#include "shell/FixedRatio.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace Carrom {

float FixedRatio::Factor(float width, float height) {
    // A screen without a size yet leaves the scale alone and avoids dividing by zero.
    if (width <= 0 || height <= 0) return 1;
    // 1080 x 2400 gives 0.45 / 0.5625 = 0.8.
    const float r = (width / height) / kDesignRatio;
    return r < 1 ? r : 1;
}

void FixedRatio::OnEnable() {
    const auto* screen = app().Find<engine::Screen>();
    if (!screen) return;
    const float r = Factor(static_cast<float>(screen->width()), static_cast<float>(screen->height()));
    if (r < 1) transform().localScale = transform().localScale * r;
}

}  // namespace Carrom
