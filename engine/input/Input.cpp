/*
 * Folds the events that sources report into one frame's input state. BeginFrame first clears what
 * lasts a single frame, then polls the sources in the order they were added, and they answer by
 * calling the event sinks. Held state and positions carry over from frame to frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <memory>

namespace engine {

Input& Input::Install(Application& app) {
    Input& input = app.services().Register<Input>(std::make_shared<Input>());
    app.AddSystem(input);
    return input;
}

void Input::AddSource(InputSource& source) {
    sources_.push_back(&source);
}

void Input::RemoveSource(InputSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

bool Input::GetKeyDown(Key key) const {
    return (keys_ >> static_cast<unsigned>(key)) & 1u;
}

void Input::PointerPressed(Vec2 position) {
    down_ = true;
    held_ = true;
    position_ = downPosition_ = position;
}

void Input::PointerMoved(Vec2 position) {
    position_ = position;
}

void Input::PointerReleased(Vec2 position) {
    if (!held_) return;  // a release without its press (it began outside the window)
    up_ = true;
    held_ = false;
    position_ = upPosition_ = position;
}

void Input::KeyPressed(Key key) {
    keys_ |= 1u << static_cast<unsigned>(key);
}

void Input::BeginFrame(Application& app) {
    down_ = up_ = false;
    text_.clear();
    keys_ = 0;
    scroll_ = {};
    // Indexing stays valid if a Poll adds a source and the vector reallocates; that source is
    // polled in the same pass.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Poll(app, *this);
}

}  // namespace engine
