#pragma once
// A frame animation of the interface (the loaders, the busy bars, a button's glow) that starts from
// its first picture whenever it becomes visible and rests on the first picture while hidden.
#include "engine/ui/FrameAnimation.h"

namespace Carrom {

class ImageAnimation : public engine::FrameAnimation {
public:
    ImageAnimation() { framesPerPicture = 6; }

protected:
    void OnEnable() override { Restart(); }
    void OnDisable() override { Restart(); }
};

}  // namespace Carrom
