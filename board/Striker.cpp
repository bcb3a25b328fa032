/*
 * Runs the striker through a turn: it glides in as a trigger, is aimed, is launched as a solid
 * body, loses speed and ends stopped or pocketed. While the slider is active, Update reads the
 * pointer and reports drags and releases to the slider, whose callbacks lead back to DragStriker
 * and MoveStriker. A launch deactivates the slider, which hands the updates over to DetectStop.
 * IsMoving spans the time from launch to StopStriker, and the collider's trigger flag tells a
 * gliding striker from a shot one.
 */
#include "board/Striker.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/BoardPointer.h"
#include "board/BoardSounds.h"
#include "board/PathPredictor.h"
#include "board/StrickerSlider.h"
#include "board/StrikerCircleController.h"
#include "common/GameTags.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr std::array<std::string_view, 21> kStrikerDesigns{
    "Common",  "Bali",   "BlueDot", "BullStriker", "DarkBlue", "Dazzel", "Dragon",
    "Flower",  "Heart",  "Ruby",    "Moksha",      "Orizon",   "Shader", "Shine",
    "Shooter", "Spring", "Star",    "Taj",         "Thunder",  "Wind",   "Wood"};
}

void Striker::Awake() {
    DefaultPosition = transform().position();
    body_ = GetComponent<engine::Rigidbody2D>();
    collider_ = GetComponent<engine::CircleCollider2D>();
    sprite_ = GetComponent<engine::SpriteRenderer>();
    trail_ = GetComponent<engine::TrailRenderer>();
    for (engine::GameObject* child : gameObject().children()) {
        if (!pathPredictor) pathPredictor = child->GetComponent<PathPredictor>();
        if (!strikerCircleControllerInner)
            strikerCircleControllerInner = child->GetComponent<StrikerCircleController>();
    }
    IsMoving = false;
    IsHitCarromMen = false;
    defaultDragValue = body_ ? body_->linearDrag() : 0;
    HideStricker();
    IsReady = true;
}

float Striker::Scale() const {
    const float x = transform().localScale.x;
    return x == 0 ? 0.001f : x;
}

float Striker::Radius() const {
    return collider_ ? collider_->radius() * Scale() : 0;
}

// Linear from MinForce at MinDragDistance to MaxForce at MaxDragDistance: a pull halfway between
// the two gives the force halfway between. Only the upper end is clamped, so a caller must turn
// down pulls below MinDragDistance first, as MoveStriker does.
float Striker::ForceForPull(float dragDistance) {
    const float d = std::min(dragDistance, MaxDragDistance);
    const float f =
        MinForce + (MaxForce - MinForce) * (d - MinDragDistance) / (MaxDragDistance - MinDragDistance);
    return std::min(f, MaxForce);
}

// Returns the table's own entry, not the argument, so the view stays valid after the caller's
// string is gone. A name that is not in the table falls back to "Common".
std::string_view Striker::StrikerPowerName(std::string_view strikerName) {
    for (std::string_view n : kStrikerDesigns)
        if (n == strikerName) return n;
    return "Common";
}

float Striker::GetDragableDistanceForTravelDistance(float travelDistance) {
    // A quarter of the distance: 4 units of travel ask for a pull of 1. The upper limit is applied
    // later, in MoveStriker and ForceForPull.
    return std::max(MinDragDistance, 0.25f * travelDistance);
}

Vec3 Striker::GetDirectionTo(Vec3 destination) const {
    const Vec3 p = transform().position();
    const Vec2 d = destination.xy() - p.xy();
    const float dz = destination.z - p.z;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + dz * dz);
    if (len < 1e-5f) return {};
    return Vec3{d.x / len, d.y / len, dz / len};
}

void Striker::SetPosition(Vec3 localPosition) {
    transform().localPosition = localPosition;
}

// ---- Show and hide ---------------------------------------------------------------------------------

void Striker::Show(std::function<void(bool)> isShown) {
    IsPocked = false;
    dropPending_ = false;
    IsTouchedWithCarromMen = false;
    // Both glides move the same transform, so either one still running is stopped before the new
    // one starts.
    StopCoroutine(showRoutine_);
    StopCoroutine(hideRoutine_);
    showRoutine_ = StartCoroutine(ShowRoutine(std::move(isShown)));
}

void Striker::Hide(std::function<void(bool)> isHide) {
    StopCoroutine(showRoutine_);
    StopCoroutine(hideRoutine_);
    hideRoutine_ = StartCoroutine(HideRoutine(std::move(isHide)));
}

void Striker::ShowStricker() {
    EnableTrigger();
    if (sprite_) sprite_->SetEnabled(true);
    if (collider_) collider_->SetEnabled(true);
}

void Striker::HideStricker() {
    if (sprite_) sprite_->SetEnabled(false);
    if (collider_) collider_->SetEnabled(false);
    if (trail_) {
        trail_->SetEnabled(false);
        trail_->emitting = false;
        trail_->Clear();
    }
    if (pathPredictor) pathPredictor->Hide();
}

// One glide step; true on arrival (then exactly on `destination`).
bool Striker::Glide(Vec3 destination) {
    // Each step covers a share of the remaining way, so the glide slows down and would not land by
    // itself; within 0.1 it snaps to the target. With a share of 0.25 and 1 unit to go, nine steps
    // leave 0.075 and the tenth call lands.
    const Vec3 p = transform().position();
    const Vec3 d = destination - p;
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < 0.1f) {
        transform().SetPosition(destination);
        return true;
    }
    const float f = engine::Clamp01(static_cast<float>(app().time().deltaTime) * ReturnSpeed);
    transform().SetPosition(p + d * f);
    return false;
}

engine::Routine Striker::ShowRoutine(std::function<void(bool)> isShown) {
    ShowStricker();
    // The glide moves the striker by hand; a velocity left from a pocketed shot would fight it.
    if (body_) body_->SetVelocity({0, 0});
    while (!Glide(DefaultPosition)) co_await engine::WaitForNextFrame{};
    IsShown = true;
    if (isShown) isShown(true);
}

engine::Routine Striker::HideRoutine(std::function<void(bool)> isHide) {
    EnableTrigger();
    if (body_) body_->SetVelocity({0, 0});
    while (!Glide(outSideScreenPosition)) co_await engine::WaitForNextFrame{};
    HideStricker();
    IsShown = false;
    if (isHide) isHide(true);
}

void Striker::StrikerCirclesShow() {
    if (strikerCircleControllerInner) strikerCircleControllerInner->Show();
}
void Striker::StrikerCirclesDismiss() {
    if (strikerCircleControllerInner) strikerCircleControllerInner->Dismiss();
}
void Striker::EnableTrigger() {
    if (collider_) collider_->SetTrigger(true);
}
void Striker::DisableTrigger() {
    if (collider_) collider_->SetTrigger(false);
}

void Striker::SetSelectedStriker(std::string_view strikerName) {
    auto* resources = app().Find<engine::Resources>();
    if (!resources) return;
    if (sprite_)
        sprite_->picture = resources->LoadPicture(std::string("Striker/Striker/") + std::string(strikerName));
    if (strikerCircleControllerInner)
        if (auto* ring = strikerCircleControllerInner->GetComponent<engine::SpriteRenderer>())
            ring->picture = resources->LoadPicture(std::string("Striker/StrikerPower/") +
                                                   std::string(StrikerPowerName(strikerName)));
}

// ---- Aiming and the shot ---------------------------------------------------------------------------

void Striker::Update() {
    const bool aiming = IsReady && strickerSlider && strickerSlider->IsActive;
    if (aiming)
        HandlePointer();
    else if (policy.tick == PieceTick::EveryFrame)
        DetectStop();
}

void Striker::FixedUpdate() {
    const bool aiming = IsReady && strickerSlider && strickerSlider->IsActive;
    // Counterpart of the check in Update: policy.tick lets just one of the two call DetectStop, so
    // the speeds it compares come from the same kind of tick.
    if (!aiming && policy.tick == PieceTick::EveryPhysicsStep) DetectStop();
    if (IsMoving && strickerSlider) strickerSlider->SetStrickerMoving(transform().localPosition);
}

bool Striker::HitIsSelf() const {
    if (!touchDownHit_) return false;
    const auto* physics = app().Find<engine::PhysicsWorld>();
    const engine::Collider2D* hit = physics ? physics->ColliderById(touchDownHit_) : nullptr;
    return hit && hit->gameObject().name() == gameObject().name();
}

void Striker::PointerAim(Vec2 pointer, Vec3& direction, float& dragDistance) const {
    // Points from the pointer to the striker, so pulling back shoots forward: a striker at (0, -2)
    // and a pointer at (0, -3) give direction (0, 1). The pull is measured from the striker's
    // centre at the press, not from the point pressed, so here it is 1.
    const Vec2 toStriker = transform().position().xy() - pointer;
    direction = toStriker.Length() < 1e-5f ? Vec3{} : Vec3{toStriker.Normalized(), 0};
    dragDistance = Vec2::Distance(positionOnMouseDown, pointer);
}

void Striker::HandlePointer() {
    const auto pointer = ReadBoardPointer(app());
    if (!pointer) return;
    const engine::Input& input = *pointer->input;
    if (input.GetPointerDown()) {
        touchDownHit_ = ColliderUnderPoint(app(), pointer->world, collider_);
        if (HitIsSelf()) {
            positionOnMouseDown = transform().position().xy();
            // Cleared at the press; OnTriggerStay2D sets it again while a man is still overlapped.
            IsTouchedWithCarromMen = false;
        }
    }
    if (input.GetPointer() && HitIsSelf()) {
        Vec3 direction;
        float dragDistance;
        PointerAim(pointer->world, direction, dragDistance);
        StrikerCirclesDismiss();
        strickerSlider->SetStrikerDrag(direction, dragDistance);
    }
    if (input.GetPointerUp() && HitIsSelf()) {
        touchDownHit_ = 0;
        Vec3 direction;
        float dragDistance;
        PointerAim(pointer->world, direction, dragDistance);
        strickerSlider->SetStrikerRelease(direction, dragDistance);
    }
}

void Striker::DragStriker(Vec3 direction, float dragDistance, bool isOnline) {
    const float d = std::min(dragDistance, MaxDragDistance);
    if (d >= MinDragDistance) {
        // Show puts the line's end back to its default, so it must come before the end is set
        // below.
        if (pathPredictor) pathPredictor->Show();
        StrikerCirclesDismiss();
        // The aim line lies along local +y, hence the 90 degrees: direction (1, 0) has angle 0 and
        // turns the striker to -90, which points +y along +x.
        transform().SetRotation(std::atan2(direction.y, direction.x) * engine::kRadToDeg - 90);
        if (pathPredictor) {
            engine::Transform& anchor = pathPredictor->transform();
            anchor.localPosition = Vec3{anchor.localPosition.x, d, anchor.localPosition.z};
            if (pathPredictor->lineRenderer) pathPredictor->lineRenderer->end = anchor.position().xy();
        }
    } else {
        if (isOnline) StrikerCirclesShow();
        if (pathPredictor) pathPredictor->Hide();
    }
}

void Striker::MoveStriker(Vec3 direction, float dragDistance) {
    if (pathPredictor) pathPredictor->Hide();
    const float d = std::min(dragDistance, MaxDragDistance);
    // Only the aim line has changed so far. The slider stays active, so the shooter can aim again,
    // and the untouched IsMoving tells ShotExecutor::Shoot that nothing was launched.
    if (d < MinDragDistance) {
        StrikerCirclesShow();
        return;
    }
    if (strickerSlider) strickerSlider->Deactivate();
    DisableTrigger();
    if (body_) body_->SetLinearDrag(defaultDragValue);
    // Zero keeps DetectStop from acting on the resting striker until it has sampled a first
    // non-zero speed.
    previousVelocity = 0;
    IsMoving = true;
    if (trail_) {
        trail_->Clear();
        trail_->emitting = true;
        trail_->SetEnabled(true);
    }
    const float force = ForceForPull(d);
    if (body_) body_->AddForce(direction.xy() * force);
    if (auto* sounds = app().Find<BoardSounds>()) sounds->PlayOnShot(BoardSound::StrikeMove);
}

void Striker::DetectStop() {
    if (!body_) return;
    const float s = body_->velocity().Length();
    // Being slow is not enough: the speed must not be rising either, so a slow striker knocked on
    // by a man keeps going. With the default policy, 0.09 after 0.1 sets the drag to 10, and a
    // falling speed of 0.02 or less ends the shot.
    if (previousVelocity != 0 && s <= policy.slowSpeed && s <= previousVelocity) {
        body_->SetLinearDrag(policy.slowDrag);
        if (s <= policy.stopSpeed) StopStriker();
    }
    previousVelocity = s;
}

void Striker::StopStriker() {
    // DetectStop goes on sampling after the stop, and a pocketed striker arrives here too; this
    // check keeps it to one report per launch.
    if (!IsMoving) return;
    IsMoving = false;
    IsHitCarromMen = false;
    if (policy.stopZeroesVelocity && body_) body_->SetVelocity({0, 0});
    if (trail_) trail_->emitting = false;
    if (strickerSlider) strickerSlider->SetStrikerMovementStop();
}

// ---- Contacts and triggers -------------------------------------------------------------------------

engine::Routine Striker::ClearHitCarromMen() {
    co_await PieceWait(app(), policy.menContactCooldownSeconds, policy.waitsInSteps);
    IsHitCarromMen = false;
}

void Striker::OnCollisionEnter2D(const engine::Collision2D& collision) {
    auto* sounds = app().Find<BoardSounds>();
    // During the cooldown another man adds neither drag nor sound, whereas each rim hit counts.
    // With the defaults, one man and two rim hits add 3 + 0.5 + 0.5 = 4 to the drag.
    if (collision.tag == GameTags::CarromMen && !IsHitCarromMen) {
        if (body_) body_->SetLinearDrag(body_->linearDrag() + policy.menContactDrag);
        IsHitCarromMen = true;
        StartCoroutine(ClearHitCarromMen());
        if (sounds) sounds->Play(BoardSound::OnCollideWithMens);
    } else if (collision.tag == GameTags::BoardEdge) {
        if (body_) body_->SetLinearDrag(body_->linearDrag() + policy.rimContactDrag);
        if (sounds) sounds->Play(BoardSound::OnCollideWithBoard);
    }
}

engine::Routine Striker::PockedRoutine(engine::GameObject* hole) {
    co_await PieceWait(app(), policy.pocketWaitSeconds, policy.waitsInSteps);
    dropPending_ = false;
    // OnTriggerExit2D clears isInHole, so a striker that crosses the pocket faster than the wait
    // is not pocketed.
    if (!isInHole) co_return;
    if (!hole->children().empty()) hole->children().front()->SetActive(true);
    // Set before StopStriker, so whoever is told of the stop can already see that the striker was
    // pocketed.
    IsPocked = true;
    if (auto* sounds = app().Find<BoardSounds>()) sounds->PlayOnShot(BoardSound::OnPocket);
    HideStricker();
    StopStriker();
}

void Striker::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().CompareTag(GameTags::CarromHole)) {
        isInHole = true;
        // Only a shot striker drops; one gliding back to its line as a trigger passes over.
        dropPending_ = collider_ && !collider_->isTrigger();
        // A new entry restarts the wait, so time spent in an earlier visit does not count.
        StopCoroutine(pockedRoutine_);
        pockedRoutine_ = StartCoroutine(PockedRoutine(&other.gameObject()));
    } else if (other.gameObject().CompareTag(GameTags::CarromMen)) {
        IsTouchedWithCarromMen = true;
    }
}

void Striker::OnTriggerStay2D(engine::Collider2D& other) {
    if (other.gameObject().CompareTag(GameTags::CarromMen)) IsTouchedWithCarromMen = true;
}

void Striker::OnTriggerExit2D(engine::Collider2D& other) {
    // Turning solid at the shot ends the overlaps too; an overlap at the shot must survive for the judging.
    if (other.gameObject().CompareTag(GameTags::CarromMen)) {
        if (collider_ && collider_->isTrigger()) IsTouchedWithCarromMen = false;
    } else if (other.gameObject().CompareTag(GameTags::CarromHole)) {
        isInHole = false;
        dropPending_ = false;
    }
}

}  // namespace Carrom
