#pragma once
#include <memory>

#include "engine/core/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

// In the Render phase, gathers every enabled drawable into the frame's DrawList — the world ones
// through the main camera in sorting order, then the canvases in their order — and hands it to the
// backend. Rendering only reads the scene.
class RenderSystem : public FrameSystem {
public:
    explicit RenderSystem(std::shared_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}
    // Registers a RenderSystem service drawing through `renderer` and adds it as a frame system.
    static RenderSystem& Install(Application& app, std::shared_ptr<Renderer> renderer);

    // Fills `out` with what the app would draw now.
    static void Build(Application& app, DrawList& out);

    void Render(Application& app) override;
    const DrawList& lastList() const { return list_; }
    Renderer& renderer() const { return *renderer_; }

private:
    std::shared_ptr<Renderer> renderer_;
    DrawList list_;
};

}  // namespace engine
