/*
 * Turns actions on elements into scripted input at window points, then runs the app until that
 * input has been used up. Each action finds the element's centre, queues its input and calls
 * RunUntilDelivered, so the app has handled it when the call returns.
 */
#include "engine/ui/testing/UiTestDriver.h"

#include <cassert>
#include <string>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Reuses services already in the app. Input must exist first, as ScriptedInput is installed on top
// of it.
ScriptedInput& EnsureInput(Application& app) {
    Input* input = app.Find<Input>();
    if (!input) input = &Input::Install(app);
    if (!app.Find<EventSystem>()) EventSystem::Install(app);
    if (auto* s = app.Find<ScriptedInput>()) return *s;
    return ScriptedInput::Install(app, *input);
}

}  // namespace

UiTestDriver::UiTestDriver(Application& app) : app_(app), input_(EnsureInput(app)) {}

Vec2 UiTestDriver::CenterOf(const GameObject& element) {
    const auto* rt = element.GetComponent<RectTransform>();
    assert(rt && "only interface elements can be clicked");
    const Canvas* canvas = rt->canvas();
    assert(canvas && "the element is not under a canvas");
    // The rect is in design units, while scripted input takes window pixels.
    return canvas->Scale().ToScreen(rt->rect().center());
}

void UiTestDriver::RunUntilDelivered() {
    app_.RunUntil([&] { return input_.Idle(); }, 1000);
}

void UiTestDriver::Click(const GameObject& element) {
    input_.Tap(CenterOf(element));
    RunUntilDelivered();
}

void UiTestDriver::Click(std::string_view name) {
    GameObject* o = app_.world().Find(name);
    assert(o && "no active object of that name");
    Click(*o);
}

void UiTestDriver::Type(std::string_view utf8) {
    input_.Text(std::string(utf8)).Wait();
    RunUntilDelivered();
}

void UiTestDriver::Drag(const GameObject& element, Vec2 windowPixels, int frames) {
    // Read once before the drag, so an element that follows the pointer does not shift the end
    // point.
    const Vec2 from = CenterOf(element);
    input_.Drag(from, from + windowPixels, frames);
    RunUntilDelivered();
}

}  // namespace engine
