/*
 * Forwards a component's requests to its object, the world and the scheduler, where the component
 * itself is the key to its routines.
 */
#include "engine/core/Component.h"

#include "engine/core/Application.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
Application& Component::app() const {
    return owner_->app();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag changes first, so isActiveAndEnabled already gives the new answer during the
    // refresh.
    if (owner_) owner_->world().RefreshActive(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // A refused start yields an empty handle. enabled_ is not consulted, so a disabled component
    // on an active object can still start one.
    if (destroyed_ || !owner_->activeInHierarchy() || owner_->IsDestroyed()) return {};
    return app().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    app().routines().Stop(handle);
}
void Component::StopAllCoroutines() {
    app().routines().StopAll(this);
}

}  // namespace engine
