/*
 * Switches the aim line, its head and its sprite on and off together, going back to the layout
 * recorded in Awake. The striker then stretches the shown line by moving this object and the
 * line's end.
 */
#include "board/PathPredictor.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace Carrom {

void PathPredictor::Awake() {
    lineRenderer = GetComponent<engine::LineRenderer>();
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (!gameObject().children().empty()) head = gameObject().children().front();
    // The defaults must be read before the Hide below, which writes them back into the head and
    // the line.
    if (head) defaultPathIndicatorLocalPosition = head->transform().localPosition;
    if (lineRenderer) {
        defaultLineRenderPosition1 = lineRenderer->start;
        defaultLineRenderPosition2 = lineRenderer->end;
    }
    Hide();
}

void PathPredictor::Show() {
    // The head carries its own sprite, so it is shown and hidden with the line.
    if (head) {
        head->transform().localPosition = defaultPathIndicatorLocalPosition;
        head->SetActive(true);
    }
    if (lineRenderer) {
        // The start is a world point, so it is taken afresh from the parent at each Show;
        // placement may have moved the parent since.
        if (engine::GameObject* parent = gameObject().parent())
            lineRenderer->start = parent->transform().position().xy();
        lineRenderer->end = defaultLineRenderPosition2;
        lineRenderer->SetEnabled(true);
    }
    if (spriteRenderer) spriteRenderer->SetEnabled(true);
}

void PathPredictor::Hide() {
    if (head) {
        head->transform().localPosition = defaultPathIndicatorLocalPosition;
        head->SetActive(false);
    }
    if (lineRenderer) {
        lineRenderer->end = defaultLineRenderPosition2;
        lineRenderer->SetEnabled(false);
    }
    if (spriteRenderer) spriteRenderer->SetEnabled(false);
}

bool PathPredictor::IsShown() const {
    return lineRenderer && lineRenderer->enabled();
}

}  // namespace Carrom
