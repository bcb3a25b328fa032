#pragma once
// The interface builders every screen of the game shares: pictures by name, placing, pages, flat
// rectangles, dimmers, wooden panels, buttons, labels and icons, on the generated art when the app has
// it and on flat colours when it has not (tests without pictures). Layout is in the canvas's design
// pixels (1080×1920, y down). The home screens (HomeUi) and the table screens (LocalUi) build their
// looks on these. Main thread only.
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

namespace Carrom::Widgets {

inline constexpr engine::Color kCream = engine::Color::Rgb(0xf7, 0xe6, 0xc4);
inline constexpr engine::Color kGold = engine::Color::Rgb(0xe8, 0xb8, 0x5a);
inline constexpr engine::Color kFelt = engine::Color::Rgb(0x1d, 0x2a, 0x24);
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
// A full-screen black of `alpha` that catches every touch under a popup.
engine::Image& Dimmer(engine::GameObject& parent, std::string name, float alpha = 0.6f);
// A sliced "UI/Panel" (or flat kWood) of `size` centred in the parent.
engine::Image& Panel(engine::Application& app, engine::GameObject& parent, std::string name,
                     engine::Vec2 position, engine::Vec2 size);
// A sliced "UI/Button" (or flat kGreen) with a label stretched over it; `tint` colours the picture.
engine::Button& Button(engine::Application& app, engine::GameObject& parent, std::string name,
                       std::string label, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                       float fontSize = 54, engine::Color tint = engine::Color::White());
// Text with a soft shadow below it.
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 anchor,
                    engine::Vec2 position, engine::Vec2 size, float fontSize, engine::Color color = kCream);
// A picture (preserving its aspect), or a flat square of `fallback` without one (an empty name is
// none). It catches the touches that land on it.
engine::Image& Icon(engine::Application& app, engine::GameObject& parent, std::string name,
                    std::string_view picture, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                    engine::Color fallback = engine::Color::White());

}  // namespace Carrom::Widgets
