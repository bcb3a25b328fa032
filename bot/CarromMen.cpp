/*
 * Puts a man of the bot board back into play at rest, or takes it out by switching its whole
 * object off.
 */
#include "bot/CarromMen.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace CarromOnlineBot {

void CarromMen::PlaceAt(engine::Vec3 position) {
    gameObject().SetActive(true);
    transform().localPosition = position;
    if (engine::Rigidbody2D* body = man_->body()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    // Solid again, so that the striker and the other men collide with it.
    if (engine::CircleCollider2D* c = man_->collider()) {
        c->SetEnabled(true);
        c->SetTrigger(false);
    }
    man_->IsMoving = false;
    man_->isInHole = false;
    man_->carromToCarromCollisionCount = 0;
}

void CarromMen::Hide() {
    gameObject().SetActive(false);
}

}  // namespace CarromOnlineBot
