#pragma once
// Tweened moves: a value carried from where it is to a target over some seconds, then a completion
// callback. Game time by default (slowed and paused by the time scale), real time on request (menus that
// move while the game is paused). The tween is a component on the moved object and goes with it; it
// starts counting in the frame after it was made and sets the exact target on its last frame.
//
//   Tween::MoveAnchored(panel, {0, 0}, 0.3).SetEase(Ease::OutQuad).OnComplete([&] { ... });
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class RectTransform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };
float Evaluate(Ease ease, float t);  // t in 0..1

class Tween : public Component {
public:
    // Moves the object's world position.
    static Tween& Move(GameObject& object, Vec3 target, double seconds);
    // Moves an interface element's anchoredPosition (design pixels).
    static Tween& MoveAnchored(RectTransform& element, Vec2 target, double seconds);
    // Scales the object's localScale.
    static Tween& Scale(GameObject& object, Vec3 target, double seconds);
    // Calls `apply` with the eased progress 0..1 every frame, on `owner`.
    static Tween& Value(GameObject& owner, double seconds, std::function<void(float)> apply);
    // Stops every tween on the object; with `complete` each jumps to its target and completes.
    static void Kill(GameObject& object, bool complete = false);

    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& SetRealTime(bool realTime = true) {
        realTime_ = realTime;
        return *this;
    }
    Tween& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }

    double duration() const { return duration_; }
    double elapsed() const { return elapsed_; }
    void Complete();  // jumps to the target now

protected:
    void Update() override;

private:
    double duration_ = 0;
    double elapsed_ = 0;
    Ease ease_ = Ease::Linear;
    bool realTime_ = false;
    bool done_ = false;
    std::function<void(float)> apply_;
    std::function<void()> onComplete_;
};

}  // namespace engine
