#include "local/LocalUi.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace CarromLocal::Ui {

using engine::Color;

namespace {
// The panel picture is cream; darkened to wood it carries the cream and gold letters.
constexpr Color kPanelTint = Color::Rgb(0x74, 0x4e, 0x32);
}  // namespace
using engine::Vec2;

std::shared_ptr<const engine::Picture> Picture(engine::Application& app, std::string_view name) {
    auto* resources = app.Find<engine::Resources>();
    return resources ? resources->LoadPicture(name) : nullptr;
}

engine::RectTransform& Place(engine::GameObject& element, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& rect = *element.GetComponent<engine::RectTransform>();
    rect.Place(anchor, position, size);
    return rect;
}

engine::Image& Dimmer(engine::GameObject& parent, std::string name) {
    engine::Image& dim =
        engine::UiFactory::CreateImage(parent, std::move(name), nullptr, Color::Black().WithAlpha(0.6f));
    dim.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    return dim;
}

engine::Image& Panel(engine::Application& app, engine::GameObject& parent, std::string name, Vec2 position,
                     Vec2 size) {
    auto picture = Picture(app, "UI/Panel");
    engine::Image& panel = engine::UiFactory::CreateImage(
        parent, std::move(name), picture, picture ? kPanelTint : Color::Rgb(0x6b, 0x45, 0x2a));
    panel.type = engine::Image::Type::Sliced;
    Place(panel.gameObject(), {0.5f, 0.5f}, position, size);
    return panel;
}

engine::Button& Button(engine::Application& app, engine::GameObject& parent, std::string name,
                       std::string label, Vec2 anchor, Vec2 position, Vec2 size, float fontSize, Color tint) {
    auto picture = Picture(app, "UI/Button");
    engine::Button& button =
        engine::UiFactory::CreateButton(parent, std::move(name), picture, std::move(label), fontSize);
    auto* image = button.gameObject().GetComponent<engine::Image>();
    image->type = engine::Image::Type::Sliced;
    image->color = picture ? tint : kSelected;
    Place(button.gameObject(), anchor, position, size);
    return button;
}

engine::Button& IconButton(engine::Application& app, engine::GameObject& parent, std::string name,
                           std::string_view icon, Vec2 anchor, Vec2 position, float side) {
    engine::Button& button = Button(app, parent, std::move(name), "", anchor, position, {side, side});
    Icon(app, button.gameObject(), "Icon", icon, {0.5f, 0.5f}, {0, 0}, {side * 0.6f, side * 0.6f})
        .raycastTarget = false;
    return button;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, Vec2 anchor,
                    Vec2 position, Vec2 size, float fontSize, Color color) {
    engine::Text& label =
        engine::UiFactory::CreateText(parent, std::move(name), std::move(text), fontSize, color);
    label.shadowColor = Color::Black().WithAlpha(0.5f);
    label.shadowOffset = {0, 3};
    Place(label.gameObject(), anchor, position, size);
    return label;
}

engine::Image& Icon(engine::Application& app, engine::GameObject& parent, std::string name,
                    std::string_view picture, Vec2 anchor, Vec2 position, Vec2 size, Color fallback) {
    auto p = Picture(app, picture);
    engine::Image& image =
        engine::UiFactory::CreateImage(parent, std::move(name), p, p ? Color::White() : fallback);
    image.preserveAspect = true;
    Place(image.gameObject(), anchor, position, size);
    return image;
}

void SetSelected(engine::Button& button, bool selected) {
    auto* image = button.gameObject().GetComponent<engine::Image>();
    const bool hasPicture = image->picture != nullptr;
    // The button picture is green; the unselected look darkens it to wood.
    if (hasPicture)
        image->color = selected ? Color::White() : Color::Rgb(0x8a, 0x70, 0x5a);
    else
        image->color = selected ? kSelected : kUnselected;
}

}  // namespace CarromLocal::Ui
