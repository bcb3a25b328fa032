/*
 * Builds screen elements in two steps: UiFactory creates the element under its parent, then the
 * code here sets its look and its rectangle. Builders that use art look the picture up first,
 * because whether it was found also decides the colour. Each returns a reference to what it
 * created, so callers can adjust it further.
 */
#include "common/Widgets.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace Carrom::Widgets {

using engine::Color;
using engine::Vec2;

namespace {
// The panel picture is cream; darkened to wood it carries the cream and gold letters.
constexpr Color kPanelTint = Color::Rgb(0x74, 0x4e, 0x32);
}  // namespace

std::shared_ptr<const engine::Picture> Picture(engine::Application& app, std::string_view name) {
    // Find yields null when no Resources is registered; callers then receive a null picture and
    // choose their flat colour.
    auto* resources = app.Find<engine::Resources>();
    return resources ? resources->LoadPicture(name) : nullptr;
}

engine::RectTransform& Place(engine::GameObject& element, Vec2 anchor, Vec2 position, Vec2 size) {
    // The component is dereferenced unchecked, so the element must already have a RectTransform.
    auto& rect = *element.GetComponent<engine::RectTransform>();
    rect.Place(anchor, position, size);
    return rect;
}

engine::GameObject& Page(engine::GameObject& parent, std::string name) {
    engine::RectTransform& rect = engine::UiFactory::CreateElement(parent, std::move(name));
    rect.Stretch();
    return rect.gameObject();
}

engine::Image& Rect(engine::GameObject& parent, std::string name, Color color, Vec2 anchor, Vec2 position,
                    Vec2 size) {
    // With no picture, the colour alone fills the rectangle.
    engine::Image& image = engine::UiFactory::CreateImage(parent, std::move(name), nullptr, color);
    Place(image.gameObject(), anchor, position, size);
    return image;
}

engine::Image& Dimmer(engine::GameObject& parent, std::string name, float alpha) {
    engine::Image& dim =
        engine::UiFactory::CreateImage(parent, std::move(name), nullptr, Color::Black().WithAlpha(alpha));
    dim.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    return dim;
}

engine::Image& Panel(engine::Application& app, engine::GameObject& parent, std::string name, Vec2 position,
                     Vec2 size) {
    auto picture = Picture(app, "UI/Panel");
    // The tint is meant to darken the picture, so without one the panel takes kWood directly.
    engine::Image& panel =
        engine::UiFactory::CreateImage(parent, std::move(name), picture, picture ? kPanelTint : kWood);
    panel.type = engine::Image::Type::Sliced;
    Place(panel.gameObject(), {0.5f, 0.5f}, position, size);
    return panel;
}

engine::Button& Button(engine::Application& app, engine::GameObject& parent, std::string name,
                       std::string label, Vec2 anchor, Vec2 position, Vec2 size, float fontSize, Color tint) {
    auto picture = Picture(app, "UI/Button");
    engine::Button& button =
        engine::UiFactory::CreateButton(parent, std::move(name), picture, std::move(label), fontSize);
    // The background Image sits on the button's own object, so its type and colour are set there
    // after creation.
    auto* image = button.gameObject().GetComponent<engine::Image>();
    image->type = engine::Image::Type::Sliced;
    // Without the picture the caller's tint is ignored: a default white tint would otherwise leave
    // a plain white button.
    image->color = picture ? tint : kGreen;
    Place(button.gameObject(), anchor, position, size);
    return button;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, Vec2 anchor,
                    Vec2 position, Vec2 size, float fontSize, Color color) {
    engine::Text& label =
        engine::UiFactory::CreateText(parent, std::move(name), std::move(text), fontSize, color);
    label.shadowColor = Color::Black().WithAlpha(0.5f);
    // Since y runs down in this layout, a positive 3 puts the shadow below the letters.
    label.shadowOffset = {0, 3};
    Place(label.gameObject(), anchor, position, size);
    return label;
}

engine::Image& Icon(engine::Application& app, engine::GameObject& parent, std::string name,
                    std::string_view picture, Vec2 anchor, Vec2 position, Vec2 size, Color fallback) {
    // An empty name skips the lookup and goes straight to the fallback colour.
    auto p = picture.empty() ? nullptr : Picture(app, picture);
    // White leaves the picture's own colours unchanged, so `fallback` matters only when there is
    // no picture.
    engine::Image& image =
        engine::UiFactory::CreateImage(parent, std::move(name), p, p ? Color::White() : fallback);
    // The picture keeps its proportions within `size`, even when the two differ in shape.
    image.preserveAspect = true;
    Place(image.gameObject(), anchor, position, size);
    return image;
}

}  // namespace Carrom::Widgets
