/*
 * Builds each frame's draw list from the registry and passes it to the renderer. Build is static
 * and fills any list, so a frame can be inspected without presenting it.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/DrawableRegistry.h"
#include "engine/render/Screen.h"

namespace engine {

RenderSystem& RenderSystem::Install(Application& app, std::shared_ptr<Renderer> renderer) {
    RenderSystem& r =
        app.services().Register<RenderSystem>(std::make_shared<RenderSystem>(std::move(renderer)));
    app.AddSystem(r);
    return r;
}

void RenderSystem::Build(Application& app, DrawList& out) {
    out.Clear();
    out.frame = app.time().frameCount;
    out.screenSize = Screen::Of(app).size();
    DrawableRegistry& registry = DrawableRegistry::Of(app);
    // Without a camera, world drawables are skipped and out.camera stays empty from Clear; screen
    // drawables are still drawn.
    if (Camera* camera = registry.mainCamera()) {
        out.camera = camera->View();
        out.clearColor = camera->backgroundColor;
        for (Drawable* d : registry.Sorted(DrawSpace::World)) d->Draw(out);
    }
    for (Drawable* d : registry.Sorted(DrawSpace::Screen)) d->Draw(out);
}

void RenderSystem::Render(Application& app) {
    // The member list is refilled each frame, so lastList shows the latest one.
    Build(app, list_);
    renderer_->Present(list_);
}

}  // namespace engine
