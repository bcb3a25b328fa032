#pragma once
// Sizes an element to its canvas when the scene starts: the canvas's width and height, plus the
// element's upper offset when `resizeWidth` is false (a page under a bar keeps its full height).
#include "engine/core/Component.h"

namespace Carrom {

class ResizeWidthOrHeight : public engine::Component {
public:
    bool resizeWidth = true;

protected:
    void Start() override;
};

}  // namespace Carrom
