#pragma once
// The countdown bar: a fill that slides left across its area at a constant speed, from wherever it
// is to the area's left edge, in a given time. The fill is a child of the fill area, whose
// SpriteRenderer's width gives the area's edges in the fill's local x.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Carrom {

class CustomSlider : public engine::Component {
public:
    static constexpr float minValue = 0;
    static constexpr float maxVale = 1;

    engine::GameObject* fillAreaRect = nullptr;
    engine::GameObject* fillRect = nullptr;
    float value = 0;
    float minX = 0;
    float maxX = 0;
    bool IsSliderMoving = false;
    bool isInitialized = false;
    float speed = 0;
    double startTime = 0;
    float journeyLength = 0;
    engine::Vec3 startPosition{};
    engine::Vec3 destinationPosition{};

    // Stores the value and, once initialised, puts the fill at that fraction of the area.
    void ResetProgress(float newValue);
    // Slides the fill to the left edge in `timeDuration` seconds of game time (1 s when ≤ 0).
    void StartSlider(float timeDuration);
    void StopSlider() { IsSliderMoving = false; }
    void SetProgress(float newValue) { value = newValue; }

protected:
    void Start() override;
    void FixedUpdate() override;
};

}  // namespace Carrom
