#pragma once
// Short ways to build interface trees in code (scenes and tests). Every element made here has a
// RectTransform; place it with RectTransform::Place or Stretch afterwards.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/resources/Picture.h"

namespace engine {

class Application;
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;

struct UiFactory {
    // A root object with a Canvas drawn at `sortingOrder`.
    static Canvas& CreateCanvas(Application& app, std::string name, int sortingOrder = 0);
    // An empty element under `parent`.
    static RectTransform& CreateElement(GameObject& parent, std::string name);
    static Image& CreateImage(GameObject& parent, std::string name,
                              std::shared_ptr<const Picture> picture = nullptr, Color color = Color::White());
    static Text& CreateText(GameObject& parent, std::string name, std::string text, float fontSize,
                            Color color = Color::White());
    // An Image with a Button and a stretched "Label" Text child.
    static Button& CreateButton(GameObject& parent, std::string name,
                                std::shared_ptr<const Picture> background, std::string label, float fontSize);
};

}  // namespace engine
