/*
 * Gives the shared widgets the home look by building each one through Widgets and then overriding
 * a few of its properties. It also fills in user pictures, through the session or from the
 * built-in avatars, cleans up names for display and assembles scrolling lists. Nothing is stored
 * here: the elements belong to the parent they are built under.
 */
#include "shell/HomeUi.h"

#include "common/Constant.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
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

engine::Image& Dimmer(engine::GameObject& parent, std::string name) {
    return Widgets::Dimmer(parent, std::move(name), 0.65f);
}

engine::Button& Button(engine::Application& app, engine::GameObject& parent, std::string name,
                       std::string label, Vec2 anchor, Vec2 position, Vec2 size, float fontSize, Color tint) {
    // The Widgets:: prefix is required: inside this namespace the plain name finds this function,
    // which would call itself. The same holds for Dimmer, Label and Icon.
    engine::Button& button = Widgets::Button(app, parent, std::move(name), std::move(label), anchor, position,
                                             size, fontSize, tint);
    button.colors.disabled = {0.6f, 0.6f, 0.6f, 1};
    // Relies on the shared builder naming its caption object "Label"; SetButtonText looks for the
    // same name.
    if (auto* text = button.gameObject().Find("Label")->GetComponent<engine::Text>()) {
        text->bold = true;
        text->wrap = false;
        text->shadowColor = Color::Black().WithAlpha(0.45f);
        text->shadowOffset = {0, 3};
    }
    return button;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, Vec2 anchor,
                    Vec2 position, Vec2 size, float fontSize, Color color) {
    engine::Text& label =
        Widgets::Label(parent, std::move(name), std::move(text), anchor, position, size, fontSize, color);
    label.wrap = false;
    return label;
}

engine::Image& Icon(engine::Application& app, engine::GameObject& parent, std::string name,
                    std::string_view picture, Vec2 anchor, Vec2 position, Vec2 size, Color fallback) {
    engine::Image& image =
        Widgets::Icon(app, parent, std::move(name), picture, anchor, position, size, fallback);
    image.raycastTarget = false;
    return image;
}
void ShowUserPicture(engine::Application& app, int imageId, engine::Image& image) {
    if (GameUtility* session = GameUtility::Instance(app)) {
        engine::Image* target = &image;
        // The callback may run after this function has returned and holds a raw pointer, so the
        // image's lifetime token goes along to tie the request to the image.
        session->SetSprite(imageId, image.LifetimeToken(),
                           [target](Sprite s) { target->picture = std::move(s); });
        return;
    }
    // Without a session, id 150 tries "/150" in the avatar folder and then "/0". If neither loads,
    // the image keeps the picture it had.
    if (auto picture = Picture(app, std::string(Constant::AvatarFolder) + "/" + std::to_string(imageId)))
        image.picture = std::move(picture);
    else if (auto fallback = Picture(app, std::string(Constant::AvatarFolder) + "/0"))
        image.picture = std::move(fallback);
}

std::string PlainName(std::string_view name, int maxCharacters) {
    std::string valid;
    // Has to come first: utf8::next below throws on malformed input.
    utf8::replace_invalid(name.begin(), name.end(), std::back_inserter(valid));
    std::string plain;
    plain.reserve(valid.size());
    for (auto it = valid.begin(); it != valid.end();) {
        const auto start = it;
        // Tests whole code points, not bytes. U+00C0 is stored as C3 80, and its second byte alone
        // would look like a C1 control.
        const uint32_t cp = utf8::next(it, valid.end());
        // C0 and C1 controls and the line and paragraph separators would break the one-line rows.
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) continue;
        plain.append(start, it);
    }
    // Shortened last, so dropped characters do not count towards the limit: "A\nB" counts as two.
    return Utility::GetUserSortNames(plain, maxCharacters);
}

engine::RectTransform& ScrollList(engine::GameObject& parent, std::string name, Vec2 anchor, Vec2 position,
                                  Vec2 size, float spacing) {
    engine::Image& viewport =
        engine::UiFactory::CreateImage(parent, std::move(name), nullptr, Color::Black().WithAlpha(0.2f));
    Place(viewport.gameObject(), anchor, position, size);
    viewport.gameObject().AddComponent<engine::RectMask>();
    engine::RectTransform& content = engine::UiFactory::CreateElement(viewport.gameObject(), "Content");
    // Spans the viewport's width and hangs from its top edge, so the content grows downwards as
    // rows are added.
    content.anchorMin = {0, 0};
    content.anchorMax = {1, 0};
    content.pivot = {0.5f, 0};
    content.sizeDelta = {0, 0};
    auto& layout = content.gameObject().AddComponent<engine::VerticalLayout>();
    layout.spacing = spacing;
    // The same gap goes above the first row and below the last: three rows of 100 with a spacing
    // of 10 take 340.
    layout.paddingTop = layout.paddingBottom = spacing;
    layout.paddingLeft = layout.paddingRight = 16;
    auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
    scroll.content = &content;
    // Returns the content, not the viewport. To hide or move the whole list, use its parent.
    return content;
}

void SetButtonText(engine::Button& button, std::string text) {
    // Does nothing when the button has no "Label" child or that child has no Text.
    if (engine::GameObject* label = button.gameObject().Find("Label"))
        if (auto* t = label->GetComponent<engine::Text>()) t->text = std::move(text);
}

}  // namespace Carrom::HomeUi
