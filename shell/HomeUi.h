#pragma once
// Builders for the home scene's screens (header, footer, pages, popups, list rows): one look for all
// of them, on the generated art when the app has it and on flat colours when it has not (tests
// without pictures). Layout is in the canvas's design pixels (1080×1920, y down). Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/resources/Picture.h"

namespace engine {
class Application;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Carrom::HomeUi {

inline constexpr engine::Color kCream = engine::Color::Rgb(0xf7, 0xe6, 0xc4);
inline constexpr engine::Color kGold = engine::Color::Rgb(0xe8, 0xb8, 0x5a);
inline constexpr engine::Color kFelt = engine::Color::Rgb(0x1d, 0x2a, 0x24);
inline constexpr engine::Color kBar = engine::Color::Rgb(0x14, 0x22, 0x1d);
inline constexpr engine::Color kGreen = engine::Color::Rgb(0x3f, 0xa3, 0x3c);
inline constexpr engine::Color kWood = engine::Color::Rgb(0x6b, 0x45, 0x2a);

// A picture by resource name, or null when the app has no resources or no such picture.
std::shared_ptr<const engine::Picture> Picture(engine::Application& app, std::string_view name);
// The element's RectTransform placed at `anchor` of its parent (pivot there too).
engine::RectTransform& Place(engine::GameObject& element, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size);
// An empty element stretched over its parent: the root of a page or popup.
engine::GameObject& Page(engine::GameObject& parent, std::string name);
// A flat rectangle of `color` (raycast target: it catches the touches that land on it).
engine::Image& Rect(engine::GameObject& parent, std::string name, engine::Color color, engine::Vec2 anchor,
                    engine::Vec2 position, engine::Vec2 size);
// A full-screen dimmer that catches every touch under a popup.
engine::Image& Dimmer(engine::GameObject& parent, std::string name);
// A sliced "UI/Panel" (or a flat wooden colour) of `size` centred in the parent.
engine::Image& Panel(engine::Application& app, engine::GameObject& parent, std::string name,
                     engine::Vec2 position, engine::Vec2 size);
// A sliced "UI/Button" with a label; disabled buttons stay readable but dimmed.
engine::Button& Button(engine::Application& app, engine::GameObject& parent, std::string name,
                       std::string label, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                       float fontSize = 48, engine::Color tint = engine::Color::White());
// One line of text that never wraps; what does not fit is the caller's to shorten.
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 anchor,
                    engine::Vec2 position, engine::Vec2 size, float fontSize, engine::Color color = kCream);
// A picture (preserving its aspect), or a flat square of `fallback` without one.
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
