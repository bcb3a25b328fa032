/*
 * Switches the ring's sprite on and off; Awake looks the sprite up once, and without one Show and
 * Dismiss do nothing and IsShown answers false.
 */
#include "board/StrikerCircleController.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace Carrom {

void StrikerCircleController::Awake() {
    sprite_ = GetComponent<engine::SpriteRenderer>();
}
void StrikerCircleController::Show() {
    if (sprite_) sprite_->SetEnabled(true);
}
void StrikerCircleController::Dismiss() {
    if (sprite_) sprite_->SetEnabled(false);
}
bool StrikerCircleController::IsShown() const {
    return sprite_ && sprite_->enabled();
}

}  // namespace Carrom
