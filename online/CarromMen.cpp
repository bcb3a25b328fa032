/*
 * Moves and draws a man of an online match on top of the board's own man. A streamed position is
 * stored by ChangePosition and applied by the next FollowStream, which then reports its message id
 * through onShown. Snapshots and final positions skip that wait and cancel a pending target.
 */
#include "online/CarromMen.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

namespace CarromOnline {

void CarromMen::SetLocalPosition(engine::Vec3 position) {
    following = false;
    newPosition = position;
    transform().localPosition = position;
    if (engine::Rigidbody2D* body = man_ ? man_->body() : nullptr) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    if (man_) {
        man_->IsMoving = false;
        man_->isInHole = false;
        man_->carromToCarromCollisionCount = 0;
    }
}

void CarromMen::ChangePosition(int messageId, engine::Vec3 senderPosition, bool isFinalPosition) {
    pendingMessageId = messageId;
    // The sender sits across the board, so its frame is turned half round: (1.5, -2) there is
    // (-1.5, 2) here.
    const engine::Vec3 mine{-senderPosition.x, -senderPosition.y, -senderPosition.z};
    // A final position is applied at once and does not raise onShown.
    if (isFinalPosition) {
        following = false;
        transform().localPosition = mine;
        return;
    }
    following = true;
    newPosition = mine;
}

void CarromMen::FollowStream() {
    if (!following) return;
    const engine::Vec3 p = transform().localPosition;
    const float dx = p.x - newPosition.x, dy = p.y - newPosition.y, dz = p.z - newPosition.z;
    // The limit is a squared distance, so a man within 0.00001 of its target is left alone, though
    // onShown still follows.
    if (dx * dx + dy * dy + dz * dz >= 1e-10f) transform().localPosition = newPosition;
    following = false;
    if (onShown) onShown(pendingMessageId);
}

void CarromMen::Show() {
    gameObject().SetActive(true);
    if (engine::CircleCollider2D* c = man_ ? man_->collider() : nullptr) c->SetEnabled(true);
}

void CarromMen::ShowKind(Carrom::MenType kind) {
    auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    auto* resources = app().Find<engine::Resources>();
    if (!sprite || !resources || !sprite->picture) return;  // headless: nothing is drawn
    const char* name = kind == Carrom::MenType::QUEEN   ? "Men/Queen"
                       : kind == Carrom::MenType::WHITE ? "Men/White"
                                                        : "Men/Black";
    if (auto picture = resources->LoadPicture(name)) sprite->picture = std::move(picture);
}

void CarromMen::Hide() {
    gameObject().SetActive(false);
}

}  // namespace CarromOnline
