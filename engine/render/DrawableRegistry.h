#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Application;
class Camera;
class Drawable;

// The enabled drawables and cameras of one Application, kept by the components themselves.
class DrawableRegistry {
public:
    // The app's registry; registered on first use.
    static DrawableRegistry& Of(Application& app);

    void Add(Drawable& drawable);
    void Remove(Drawable& drawable);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    // The drawables of one space in drawing order: sortingOrder, then first enable.
    std::vector<Drawable*> Sorted(DrawSpace space) const;
    // The first enabled camera (by enable order), or null.
    Camera* mainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }

private:
    std::vector<Drawable*> drawables_;
    std::vector<Camera*> cameras_;
    uint64_t nextSequence_ = 1;
};

}  // namespace engine
