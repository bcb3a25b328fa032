#pragma once
// A headless app with a window of a given size, the input chain and a canvas: what every UI test needs.
#include <memory>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/testing/UiTestDriver.h"

namespace engine::test {

struct UiTestScene {
    explicit UiTestScene(int width = 540, int height = 960) {
        app.services().Register<Screen>(std::make_shared<Screen>(width, height));
        Input::Install(app);
        EventSystem::Install(app);
        renderer = std::make_shared<HeadlessRenderer>();
        RenderSystem::Install(app, renderer);
        canvas = &UiFactory::CreateCanvas(app, "Canvas");
        driver = std::make_unique<UiTestDriver>(app);
    }
    GameObject& root() const { return canvas->gameObject(); }
    const DrawList& Frame() {
        app.Frame(1.0 / 60);
        return renderer->last();
    }

    Application app;
    std::shared_ptr<HeadlessRenderer> renderer;
    Canvas* canvas = nullptr;
    std::unique_ptr<UiTestDriver> driver;
};

}  // namespace engine::test
