#pragma once
// Small builders for the interface of local play (the start panels, the rules, the scene's player
// panels and popups): one look for all of them, on the generated art when the app has it and on flat
// colours when it has not (tests without pictures). Layout is in the canvas's design pixels
// (1080×1920, y down). Main thread only.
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

namespace CarromLocal::Ui {

inline constexpr engine::Color kCream = engine::Color::Rgb(0xf7, 0xe6, 0xc4);
inline constexpr engine::Color kGold = engine::Color::Rgb(0xe8, 0xb8, 0x5a);
inline constexpr engine::Color kFelt = engine::Color::Rgb(0x1d, 0x2a, 0x24);
inline constexpr engine::Color kSelected = engine::Color::Rgb(0x3f, 0xa3, 0x3c);
inline constexpr engine::Color kUnselected = engine::Color::Rgb(0x5a, 0x4a, 0x3a);

// A picture by resource name, or null when the app has no resources or no such picture.
std::shared_ptr<const engine::Picture> Picture(engine::Application& app, std::string_view name);

// The element's RectTransform placed at `anchor` of its parent (pivot there too).
engine::RectTransform& Place(engine::GameObject& element, engine::Vec2 anchor, engine::Vec2 position,
                             engine::Vec2 size);

// A full-screen dimmer that catches every touch under a popup.
engine::Image& Dimmer(engine::GameObject& parent, std::string name);
// A sliced "UI/Panel" (or a flat wooden colour) of `size` centred in the parent.
engine::Image& Panel(engine::Application& app, engine::GameObject& parent, std::string name,
                     engine::Vec2 position, engine::Vec2 size);
// A sliced "UI/Button" with a label; `tint` colours the picture (the selected/unselected looks).
engine::Button& Button(engine::Application& app, engine::GameObject& parent, std::string name,
                       std::string label, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                       float fontSize = 54, engine::Color tint = engine::Color::White());
// A square button showing an icon ("Icons/Back").
engine::Button& IconButton(engine::Application& app, engine::GameObject& parent, std::string name,
                           std::string_view icon, engine::Vec2 anchor, engine::Vec2 position, float side);
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 anchor,
                    engine::Vec2 position, engine::Vec2 size, float fontSize, engine::Color color = kCream);
// A picture (preserving its aspect), or a flat square of `fallback` without one.
engine::Image& Icon(engine::Application& app, engine::GameObject& parent, std::string name,
                    std::string_view picture, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                    engine::Color fallback = engine::Color::White());

// The selected or unselected look of a choice button.
void SetSelected(engine::Button& button, bool selected);

}  // namespace CarromLocal::Ui
