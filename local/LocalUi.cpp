/*
 * Builds the square icon buttons and switches choice buttons between their two looks, on top of
 * the shared widgets. Both work on the button's own object, and SetSelected needs an Image
 * component there.
 */
#include "local/LocalUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace CarromLocal::Ui {

using engine::Color;
using engine::Vec2;

engine::Button& IconButton(engine::Application& app, engine::GameObject& parent, std::string name,
                           std::string_view icon, Vec2 anchor, Vec2 position, float side) {
    engine::Button& button = Button(app, parent, std::move(name), "", anchor, position, {side, side});
    // The icon takes 60% of the side, so 110 gives 66; it ignores raycasts so that presses on it
    // reach the button.
    Icon(app, button.gameObject(), "Icon", icon, {0.5f, 0.5f}, {0, 0}, {side * 0.6f, side * 0.6f})
        .raycastTarget = false;
    return button;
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
