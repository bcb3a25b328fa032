/*
 * Carries a man from contact to rest or into a pocket. A collision sets IsMoving; Tick then raises
 * the drag until the speed falls below the threshold, and StopMovement restores it. A pocket
 * trigger starts Pocked, which waits, then hides and reports the man unless OnTriggerExit2D has
 * cleared isInHole meanwhile. BroughBack puts him into play again. StopMovement relies on the drag
 * that Start records, so Start has to run before it.
 */
#include "board/CarromMen.h"

#include <algorithm>
#include <cmath>

#include "board/BoardSounds.h"
#include "common/GameTags.h"
#include "engine/core/Application.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

void CarromMen::Awake() {
    body_ = GetComponent<engine::Rigidbody2D>();
    collider_ = GetComponent<engine::CircleCollider2D>();
}

void CarromMen::Start() {
    // A repeated call must not replace the recorded position and drag with values taken during
    // play.
    if (started_) return;
    started_ = true;
    startPosition = transform().position();
    defaultDragValue = body_ ? body_->linearDrag() : 0;
    menStatus = MenStatus::NOT_POCKED;
}

float CarromMen::Scale() const {
    // Only x is read, so the man is taken as evenly scaled; a zero scale counts as 0.001.
    const float x = transform().localScale.x;
    return x == 0 ? 0.001f : x;
}

float CarromMen::Radius() const {
    return collider_ ? collider_->radius() * Scale() : 0;
}

void CarromMen::Update() {
    if (policy.tick == PieceTick::EveryFrame) Tick(static_cast<float>(app().time().deltaTime));
}

void CarromMen::FixedUpdate() {
    if (policy.tick == PieceTick::EveryPhysicsStep) Tick(static_cast<float>(app().time().fixedDeltaTime));
}

void CarromMen::Tick(float seconds) {
    // A man pushed along by a contact that began before it stopped gets no new contact to mark it
    // moving; in step-timed play it is taken as moving (or stopped dead) instead of creeping on
    // unseen for as long as the turn lasts.
    if (!IsMoving && body_ && policy.waitsInSteps) {
        const float speed = body_->velocity().Length();
        if (speed >= policy.stopThreshold)
            IsMoving = true;
        else if (speed > 0)
            body_->SetVelocity({0, 0});
    }
    if (!IsMoving || !body_) return;
    float drag = body_->linearDrag() + policy.dragGrowthPerSecond * seconds;
    // The cap limits growth but never lowers a drag already above it: with maxDrag 2, a man at
    // drag 3 stays at 3. A negative maxDrag means no cap.
    if (policy.maxDrag >= 0) drag = std::min(drag, std::max(policy.maxDrag, body_->linearDrag()));
    body_->SetLinearDrag(drag);
    if (body_->velocity().Length() < policy.stopThreshold) StopMovement();
}

void CarromMen::StopMovement() {
    IsMoving = false;
    if (!body_) return;
    body_->SetLinearDrag(defaultDragValue);
    if (policy.stopZeroesVelocity) body_->SetVelocity({0, 0});
}

void CarromMen::OnCollisionEnter2D(const engine::Collision2D& collision) {
    IsMoving = true;
    if (collision.tag == GameTags::CarromMen && owner &&
        owner->TotalCarromMenInsideTheRadius() >= policy.breakMinMenInside &&
        owner->CarromMenInsideTheRadius(*this)) {
        // The count picks the drag for each successive contact that meets the conditions above. A
        // negative entry leaves the drag alone but still uses up its turn, and contacts past the
        // end of the list change nothing.
        const int c = carromToCarromCollisionCount++;
        if (c >= 0 && c < static_cast<int>(policy.breakDragByContact.size()) &&
            policy.breakDragByContact[c] >= 0 && body_)
            body_->SetLinearDrag(policy.breakDragByContact[c]);
    }
    if (collision.tag == GameTags::BoardEdge)
        if (auto* sounds = app().Find<BoardSounds>()) sounds->Play(BoardSound::OnCollideWithBoard);
}

void CarromMen::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(GameTags::CarromHole)) return;
    StartPocked(other.gameObject());
    if (!body_) return;
    const float speed = body_->velocity().Length();
    if (speed >= policy.slowEntrySpeed) return;
    const Vec2 p = transform().position().xy();
    const Vec3 q = other.transform().position();
    // The angle lies between the directions of the man and the pocket as seen from the world
    // origin, from 0 to 180 degrees. It stays 0 when either length is almost nothing, which avoids
    // dividing by zero, and the clamp keeps rounding from pushing acos out of its domain.
    const float lengths = p.Length() * q.xy().Length();
    float angle = 0;
    if (lengths >= 1e-15f)
        angle = std::acos(engine::Clamp(Vec2::Dot(p, q.xy()) / lengths, -1, 1)) * engine::kRadToDeg;
    const auto* pocketCircle = dynamic_cast<const engine::CircleCollider2D*>(&other);
    const float r = pocketCircle ? pocketCircle->radius() : 0;
    // The second argument is the glide time in seconds, so a slower man glides longer: speed 0.2
    // gives 0.8 s.
    StartCoroutine(MoveToPocket(CircleCircumtancesPosition(Vec3{q.x, q.y, 0}, r, angle), 1 - speed));
}

void CarromMen::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.gameObject().CompareTag(GameTags::CarromHole)) {
        // The waiting Pocked routine is not cancelled here; it finds this flag cleared after its
        // wait and gives up.
        isInHole = false;
        dropPending_ = false;
    }
}

void CarromMen::StartPocked(engine::GameObject& hole) {
    isInHole = true;
    dropPending_ = true;
    // Without this, a second entry during the wait would leave two routines running, and the man
    // could be reported twice.
    StopCoroutine(pockedRoutine_);
    pockedRoutine_ = StartCoroutine(Pocked(&hole));
}

Vec3 CarromMen::CircleCircumtancesPosition(Vec3 c, float r, float angleDegrees) {
    const float a = angleDegrees * engine::kDegToRad;
    return Vec3{c.x + r * std::cos(a), c.y + r * std::sin(a), c.z};
}

engine::Routine CarromMen::MoveToPocket(Vec3 target, float magnitude) {
    float t = 0;
    const Vec3 start = transform().position();
    for (;;) {
        const Vec3 p = transform().position();
        const float dx = p.x - target.x, dy = p.y - target.y, dz = p.z - target.z;
        // The limit is on the squared distance, so the glide ends within 0.00001 units and snaps
        // exactly onto the target.
        if (dx * dx + dy * dy + dz * dz < 1e-10f) {
            transform().SetPosition(target);
            co_return;
        }
        // In step-timed play the glide moves with the physics steps, as everything the men touch does.
        const double dt = policy.waitsInSteps ? app().time().fixedDeltaTime : app().time().deltaTime;
        // Progress runs from the fixed start point, so the speed is even; clamping at 1 lands the
        // last step on the target and the next pass ends the loop.
        t = engine::Clamp01(t + static_cast<float>(dt) / magnitude);
        transform().SetPosition(Vec3::Lerp(start, target, t));
        if (policy.waitsInSteps)
            co_await engine::WaitForFixedStep{};
        else
            co_await engine::WaitForNextFrame{};
    }
}

engine::Routine CarromMen::Pocked(engine::GameObject* hole) {
    co_await PieceWait(app(), policy.pocketWaitSeconds, policy.waitsInSteps);
    // Cleared whether or not the man drops, so DropPending stops reporting him once the wait is
    // over.
    dropPending_ = false;
    if (!isInHole) co_return;
    if (!hole->children().empty()) hole->children().front()->SetActive(true);
    // Resets drag and motion before hiding, so the man does not come back with the damping of his
    // last shot.
    StopMovement();
    if (collider_) collider_->SetEnabled(false);
    transform().SetPosition(hole->transform().position());
    // Deactivating ends this routine once it suspends or returns, so whatever follows still runs.
    if (policy.pocketOrder == PocketOrder::ReportThenHide) {
        if (OnCarromMenPocked) OnCarromMenPocked(*this);
        gameObject().SetActive(false);
    } else {
        gameObject().SetActive(false);
        if (OnCarromMenPocked) OnCarromMenPocked(*this);
    }
}

void CarromMen::BroughBack() {
    dropPending_ = false;
    isInHole = false;
    gameObject().SetActive(true);
    menStatus = MenStatus::NOT_POCKED;
    if (collider_) collider_->SetEnabled(true);
    // Without an owner to supply a return point, the man goes to the world origin.
    const Vec2 at = owner ? owner->ReturnFoulCarrommenPosition() : Vec2{};
    transform().SetPosition(Vec3{at, 0});
}

}  // namespace Carrom
