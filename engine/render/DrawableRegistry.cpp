/*
 * Keeps plain pointers to enabled drawables and cameras, which add themselves in OnEnable and
 * leave in OnDisable. RenderSystem then asks for a sorted list per space and for the main camera.
 */
#include "engine/render/DrawableRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/core/Application.h"
#include "engine/render/Drawable.h"

namespace engine {

DrawableRegistry& DrawableRegistry::Of(Application& app) {
    if (auto* r = app.Find<DrawableRegistry>()) return *r;
    return app.services().Register<DrawableRegistry>(std::make_shared<DrawableRegistry>());
}

void Drawable::OnEnable() {
    DrawableRegistry::Of(app()).Add(*this);
}
void Drawable::OnDisable() {
    DrawableRegistry::Of(app()).Remove(*this);
}

void DrawableRegistry::Add(Drawable& d) {
    // Zero means never enabled. The number survives a disable, so a drawable enabled again keeps
    // its place among ties.
    if (d.drawSequence_ == 0) d.drawSequence_ = nextSequence_++;
    if (std::find(drawables_.begin(), drawables_.end(), &d) == drawables_.end()) drawables_.push_back(&d);
}

void DrawableRegistry::Remove(Drawable& d) {
    drawables_.erase(std::remove(drawables_.begin(), drawables_.end(), &d), drawables_.end());
}

void DrawableRegistry::AddCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

// Unlike drawables, a camera enabled again joins at the back, so another camera may stay the main
// one.
void DrawableRegistry::RemoveCamera(Camera& c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
}

std::vector<Drawable*> DrawableRegistry::Sorted(DrawSpace space) const {
    std::vector<Drawable*> out;
    out.reserve(drawables_.size());
    for (Drawable* d : drawables_)
        if (d->space() == space) out.push_back(d);
    std::sort(out.begin(), out.end(), [](const Drawable* a, const Drawable* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort is not stable, so the unique sequence number is what fixes the order of ties.
        return a->drawSequence() < b->drawSequence();
    });
    return out;
}

}  // namespace engine
