#pragma once
// The look of the home scene's screens (header, footer, pages, popups, list rows) over the shared
// builders of common/Widgets: button captions are bold, one line and shadowed, disabled buttons stay
// readable but dimmed, labels never wrap, icons let touches through to what is under them, and the
// dimmer is a shade darker. Main thread only.
#include <string>
#include <string_view>

#include "common/Widgets.h"

namespace Carrom::HomeUi {

// HomeUi::Picture, Place, Page, Rect and Panel are the shared builders; Dimmer, Button, Label and
// Icon below are the home look's own and hide the shared ones.
using namespace Carrom::Widgets;

inline constexpr engine::Color kBar = engine::Color::Rgb(0x14, 0x22, 0x1d);

// A full-screen dimmer that catches every touch under a popup.
engine::Image& Dimmer(engine::GameObject& parent, std::string name);
// A sliced "UI/Button" with a label; disabled buttons stay readable but dimmed.
engine::Button& Button(engine::Application& app, engine::GameObject& parent, std::string name,
                       std::string label, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                       float fontSize = 48, engine::Color tint = engine::Color::White());
// One line of text that never wraps; what does not fit is the caller's to shorten.
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 anchor,
                    engine::Vec2 position, engine::Vec2 size, float fontSize, engine::Color color = kCream);
// A picture (preserving its aspect), or a flat square of `fallback` without one; touches pass it.
engine::Image& Icon(engine::Application& app, engine::GameObject& parent, std::string name,
                    std::string_view picture, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                    engine::Color fallback = engine::Color::White());

// Shows picture id `imageId` (an uploaded picture above 100, else a built-in avatar) on `image`,
// through the session object when there is one.
void ShowUserPicture(engine::Application& app, int imageId, engine::Image& image);

// A name another player chose, made safe to show: invalid UTF-8 replaced, control characters
// (line breaks, tabs) dropped, then shortened to `maxCharacters` characters with "..".
std::string PlainName(std::string_view name, int maxCharacters);

// A clipped, dragged list at `position` of `size`: rows added under the returned content element
// stack top to bottom (each as tall as its sizeDelta.y) with `spacing` between them.
engine::RectTransform& ScrollList(engine::GameObject& parent, std::string name, engine::Vec2 anchor,
                                  engine::Vec2 position, engine::Vec2 size, float spacing);

// The label text of a button made by Button().
void SetButtonText(engine::Button& button, std::string text);

}  // namespace Carrom::HomeUi
