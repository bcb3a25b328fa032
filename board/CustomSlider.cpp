/*
 * Maps a progress value or a time to the fill's local x, between edges that Start measures once;
 * StartSlider fixes the journey and FixedUpdate plays it from game time.
 */
#include "board/CustomSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/SpriteRenderer.h"

namespace Carrom {

using engine::Vec3;

void CustomSlider::Start() {
    float halfWidth = 0;
    if (fillAreaRect)
        if (const auto* area = fillAreaRect->GetComponent<engine::SpriteRenderer>())
            halfWidth = (area->size ? area->size->x : 0) / 2;
    minX = -halfWidth;
    maxX = halfWidth;
    isInitialized = true;
}

void CustomSlider::ResetProgress(float newValue) {
    value = newValue;
    // Before Start both edges are still 0, so the value is only stored and the fill stays put.
    // With edges -2 and 2, a value of 0.75 puts it at x = 1.
    if (!isInitialized || !fillRect) return;
    Vec3& p = fillRect->transform().localPosition;
    p.x = std::min(minX + (maxX - minX) * value, maxX);
}

void CustomSlider::StartSlider(float timeDuration) {
    if (!fillRect) return;
    const float duration = timeDuration <= 0 ? 1.f : timeDuration;
    startPosition = fillRect->transform().localPosition;
    destinationPosition = Vec3{minX, startPosition.y, startPosition.z};
    journeyLength = std::abs(startPosition.x - destinationPosition.x);
    speed = journeyLength / duration;
    startTime = app().time().time;
    IsSliderMoving = true;
}

void CustomSlider::FixedUpdate() {
    if (!IsSliderMoving || !fillRect) return;
    Vec3& p = fillRect->transform().localPosition;
    if (p.x < minX) {
        IsSliderMoving = false;
        return;
    }
    // Elapsed time times speed over length equals elapsed time over duration. A journey of zero
    // length counts as done, which avoids a division by zero.
    const float fraction =
        journeyLength > 0
            ? engine::Clamp01(static_cast<float>(app().time().time - startTime) * speed / journeyLength)
            : 1.f;
    p = Vec3::Lerp(startPosition, destinationPosition, fraction);
}

}  // namespace Carrom
