#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Picture.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Plays a sequence of pictures on the Image or SpriteRenderer of its object, showing each for
// framesPerPicture frames (counted in frames, not seconds, so it keeps the pace it was drawn for).
// The pictures are given directly or come from a picture folder of the app's Resources. At the end it
// starts over when looping; otherwise it keeps the last picture, calls onEnd, and with destroyOnEnd
// destroys its object (a one-shot effect).
class FrameAnimation : public Component {
public:
    std::vector<std::shared_ptr<const Picture>> pictures;
    std::string folder;  // loaded at Start when `pictures` is empty
    int framesPerPicture = 1;
    bool loop = true;
    bool destroyOnEnd = false;
    UiEvent<> onEnd;

    int currentIndex() const { return index_; }
    bool finished() const { return finished_; }
    void Restart();

protected:
    void Start() override;
    void Update() override;

private:
    void Show(int index);
    int index_ = 0;
    int counter_ = 0;
    bool finished_ = false;
};

}  // namespace engine
