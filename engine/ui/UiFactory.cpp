/*
 * Builds canvases and interface elements, each call returning a component on the object it made.
 * CreateElement supplies the object with its RectTransform, CreateImage and CreateText add a
 * graphic to that, and CreateButton combines the two. Elements need an existing parent, so a tree
 * is built from the canvas down.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

Canvas& UiFactory::CreateCanvas(Application& app, std::string name, int sortingOrder) {
    Canvas& c = app.world().CreateObject(std::move(name)).AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

RectTransform& UiFactory::CreateElement(GameObject& parent, std::string name) {
    // The parent's world makes the object, so parent and child share one world.
    GameObject& o = parent.world().CreateObject(std::move(name), &parent);
    return o.AddComponent<RectTransform>();
}

Image& UiFactory::CreateImage(GameObject& parent, std::string name, std::shared_ptr<const Picture> picture,
                              Color color) {
    RectTransform& rt = CreateElement(parent, std::move(name));
    Image& image = rt.gameObject().AddComponent<Image>();
    image.picture = std::move(picture);
    image.color = color;
    // Asks image.picture because the parameter was moved from above; a null picture leaves the
    // type as it was.
    if (image.picture && image.picture->HasBorder()) image.type = Image::Type::Sliced;
    return image;
}

Text& UiFactory::CreateText(GameObject& parent, std::string name, std::string text, float fontSize,
                            Color color) {
    RectTransform& rt = CreateElement(parent, std::move(name));
    Text& t = rt.gameObject().AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

Button& UiFactory::CreateButton(GameObject& parent, std::string name,
                                std::shared_ptr<const Picture> background, std::string label,
                                float fontSize) {
    Image& image = CreateImage(parent, std::move(name), std::move(background));
    // The Button sits on the image's own object, so callers place the button through that object's
    // RectTransform.
    Button& button = image.gameObject().AddComponent<Button>();
    Text& text = CreateText(image.gameObject(), "Label", std::move(label), fontSize);
    text.gameObject().GetComponent<RectTransform>()->Stretch();
    return button;
}

}  // namespace engine
