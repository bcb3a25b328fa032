/*
 * Turns a count of updates into a picture index by integer division and, when the index changes,
 * hands that picture to the object's Image and SpriteRenderer.
 */
#include "engine/ui/FrameAnimation.h"

#include <cassert>

#include "engine/core/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"

namespace engine {

void FrameAnimation::Start() {
    assert(framesPerPicture >= 1);
    if (pictures.empty() && !folder.empty())
        if (auto* resources = app().Find<Resources>()) pictures = resources->LoadPictureFolder(folder);
    Show(0);
}

void FrameAnimation::Restart() {
    counter_ = 0;
    finished_ = false;
    Show(0);
}

void FrameAnimation::Show(int index) {
    index_ = index;
    if (pictures.empty()) return;
    const auto& picture = pictures[static_cast<size_t>(index)];
    if (auto* image = GetComponent<Image>()) image->picture = picture;
    if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->picture = picture;
}

void FrameAnimation::Update() {
    if (finished_ || pictures.empty()) return;
    // The picture for the frames counted so far, so the first one shows for full framesPerPicture frames.
    int index = counter_ / framesPerPicture;
    // With 3 pictures and framesPerPicture 2, counts 0 to 5 give indexes 0, 0, 1, 1, 2, 2, and
    // count 6 is past the end.
    if (index >= static_cast<int>(pictures.size())) {
        if (loop) {
            counter_ = 0;
            index = 0;
        } else {
            finished_ = true;
            // finished_ is set before the handlers run and the counter is not advanced afterwards,
            // so a handler may call Restart.
            onEnd.Invoke();
            if (destroyOnEnd) gameObject().Destroy();
            return;
        }
    }
    if (index != index_) Show(index);
    ++counter_;
}

}  // namespace engine
