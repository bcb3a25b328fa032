/*
 * Runs a timed change as a component on the object it changes. Move, MoveAnchored and Scale read
 * the starting value when called and hand Value a function that blends from it to the target.
 * Update feeds that function eased progress, and Complete gives it exactly 1, queues the
 * component's destruction and calls the completion callback.
 */
#include "engine/ui/Tween.h"

#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The halves mirror each other and meet at 0.5: t 0.25 gives 0.125, t 0.75 gives
            // 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            // Passes 1 before settling: t 0.5 gives about 1.088.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

Tween& Tween::Value(GameObject& owner, double seconds, std::function<void(float)> apply) {
    assert(seconds >= 0);
    Tween& t = owner.AddComponent<Tween>();
    t.duration_ = seconds;
    t.apply_ = std::move(apply);
    return t;
}

Tween& Tween::Move(GameObject& object, Vec3 target, double seconds) {
    const Vec3 from = object.transform().position();
    Transform* tr = &object.transform();
    return Value(object, seconds,
                 [tr, from, target](float k) { tr->SetPosition(Vec3::Lerp(from, target, k)); });
}

Tween& Tween::MoveAnchored(RectTransform& element, Vec2 target, double seconds) {
    const Vec2 from = element.anchoredPosition;
    RectTransform* rt = &element;
    return Value(element.gameObject(), seconds,
                 [rt, from, target](float k) { rt->anchoredPosition = Vec2::Lerp(from, target, k); });
}

Tween& Tween::Scale(GameObject& object, Vec3 target, double seconds) {
    const Vec3 from = object.transform().localScale;
    Transform* tr = &object.transform();
    return Value(object, seconds,
                 [tr, from, target](float k) { tr->localScale = Vec3::Lerp(from, target, k); });
}

void Tween::Kill(GameObject& object, bool complete) {
    for (Tween* t : object.GetComponents<Tween>()) {
        if (complete)
            t->Complete();
        else if (!t->done_) {
            // Marked done so that a later Update or Complete does nothing; the object stays where
            // it is.
            t->done_ = true;
            t->app().world().Destroy(*t);
        }
    }
}

void Tween::Complete() {
    if (done_) return;
    // Set before the callbacks run, so one that calls Complete or Kill on this tween cannot finish
    // it twice.
    done_ = true;
    elapsed_ = duration_;
    // Exactly the target, whatever the ease overshoots in between.
    if (apply_) apply_(1);
    app().world().Destroy(*this);
    if (onComplete_) onComplete_();
}

void Tween::Update() {
    if (done_) return;
    const Time& time = app().time();
    elapsed_ += realTime_ ? time.unscaledDeltaTime : time.deltaTime;
    // Frames that add up to the duration in floating point land a hair short; do not wait a frame more.
    if (elapsed_ >= duration_ - 1e-9) {
        Complete();
        return;
    }
    // A duration of 0 completes above, so it never divides here.
    if (apply_) apply_(Evaluate(ease_, static_cast<float>(elapsed_ / duration_)));
}

}  // namespace engine
