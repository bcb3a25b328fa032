#include "shell/HomeUi.h"

#include "common/Constant.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "server/GameUtility.h"
#include "server/Utility.h"

#include <utf8.h>

namespace Carrom::HomeUi {

using engine::Color;
using engine::Vec2;

namespace {
// The panel picture is cream; darkened to wood it carries the cream and gold letters.
constexpr Color kPanelTint = Color::Rgb(0x74, 0x4e, 0x32);
}  // namespace

std::shared_ptr<const engine::Picture> Picture(engine::Application& app, std::string_view name) {
    auto* resources = app.Find<engine::Resources>();
    return resources ? resources->LoadPicture(name) : nullptr;
}

engine::RectTransform& Place(engine::GameObject& element, Vec2 anchor, Vec2 position, Vec2 size) {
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
    engine::Image& image = engine::UiFactory::CreateImage(parent, std::move(name), nullptr, color);
    Place(image.gameObject(), anchor, position, size);
    return image;
}

engine::Image& Dimmer(engine::GameObject& parent, std::string name) {
    engine::Image& dim =
        engine::UiFactory::CreateImage(parent, std::move(name), nullptr, Color::Black().WithAlpha(0.65f));
    dim.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    return dim;
}

engine::Image& Panel(engine::Application& app, engine::GameObject& parent, std::string name, Vec2 position,
                     Vec2 size) {
    auto picture = Picture(app, "UI/Panel");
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
    auto* image = button.gameObject().GetComponent<engine::Image>();
    image->type = engine::Image::Type::Sliced;
    image->color = picture ? tint : kGreen;
    button.colors.disabled = {0.6f, 0.6f, 0.6f, 1};
    if (auto* text = button.gameObject().Find("Label")->GetComponent<engine::Text>()) {
        text->bold = true;
        text->wrap = false;
        text->shadowColor = Color::Black().WithAlpha(0.45f);
        text->shadowOffset = {0, 3};
    }
    Place(button.gameObject(), anchor, position, size);
    return button;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, Vec2 anchor,
                    Vec2 position, Vec2 size, float fontSize, Color color) {
    engine::Text& label =
        engine::UiFactory::CreateText(parent, std::move(name), std::move(text), fontSize, color);
    label.wrap = false;
    label.shadowColor = Color::Black().WithAlpha(0.5f);
    label.shadowOffset = {0, 3};
    Place(label.gameObject(), anchor, position, size);
    return label;
}

engine::Image& Icon(engine::Application& app, engine::GameObject& parent, std::string name,
                    std::string_view picture, Vec2 anchor, Vec2 position, Vec2 size, Color fallback) {
    auto p = picture.empty() ? nullptr : Picture(app, picture);
    engine::Image& image =
        engine::UiFactory::CreateImage(parent, std::move(name), p, p ? Color::White() : fallback);
    image.preserveAspect = true;
    image.raycastTarget = false;
    Place(image.gameObject(), anchor, position, size);
    return image;
}

void ShowUserPicture(engine::Application& app, int imageId, engine::Image& image) {
    if (GameUtility* session = GameUtility::Instance(app)) {
        engine::Image* target = &image;
        session->SetSprite(imageId, image.LifetimeToken(),
                           [target](Sprite s) { target->picture = std::move(s); });
        return;
    }
    if (auto picture = Picture(app, std::string(Constant::AvatarFolder) + "/" + std::to_string(imageId)))
        image.picture = std::move(picture);
    else if (auto fallback = Picture(app, std::string(Constant::AvatarFolder) + "/0"))
        image.picture = std::move(fallback);
}

std::string PlainName(std::string_view name, int maxCharacters) {
    std::string valid;
    utf8::replace_invalid(name.begin(), name.end(), std::back_inserter(valid));
    std::string plain;
    plain.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();) {
        const auto start = it;
        const uint32_t cp = utf8::next(it, valid.end());
        // C0 and C1 controls and the line and paragraph separators would break the one-line rows.
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) continue;
        plain.append(start, it);
    }
    return Utility::GetUserSortNames(plain, maxCharacters);
}

engine::RectTransform& ScrollList(engine::GameObject& parent, std::string name, Vec2 anchor, Vec2 position,
                                  Vec2 size, float spacing) {
    engine::Image& viewport =
        engine::UiFactory::CreateImage(parent, std::move(name), nullptr, Color::Black().WithAlpha(0.2f));
    Place(viewport.gameObject(), anchor, position, size);
    viewport.gameObject().AddComponent<engine::RectMask>();
    engine::RectTransform& content = engine::UiFactory::CreateElement(viewport.gameObject(), "Content");
    content.anchorMin = {0, 0};
    content.anchorMax = {1, 0};
    content.pivot = {0.5f, 0};
    content.sizeDelta = {0, 0};
    auto& layout = content.gameObject().AddComponent<engine::VerticalLayout>();
    layout.spacing = spacing;
    layout.paddingTop = layout.paddingBottom = spacing;
    layout.paddingLeft = layout.paddingRight = 16;
    auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
    scroll.content = &content;
    return content;
}

void SetButtonText(engine::Button& button, std::string text) {
    if (engine::GameObject* label = button.gameObject().Find("Label"))
        if (auto* t = label->GetComponent<engine::Text>()) t->text = std::move(text);
}

}  // namespace Carrom::HomeUi
