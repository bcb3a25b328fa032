#pragma once
// The notice an empty list shows in its place: a loader while the list is asked for, a picture and
// one line of text once it came back empty. Main thread only.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class Placeholder : public engine::Component {
public:
    engine::GameObject* loaderPlaceholder = nullptr;
    engine::GameObject* emptyDataPlaceholder = nullptr;
    engine::Text* messageText1 = nullptr;
    engine::Image* emptyPlaceholderSprite = nullptr;

    // Hidden, centred in `parent`.
    static Placeholder& Build(engine::Application& app, engine::GameObject& parent, std::string name);

    void SetMessage(std::string messageLine1);
    // Loads the picture at a resource path when it exists; keeps the current one otherwise.
    void SetEmptyPlaceholderSprite(std::string_view path);
    void ShowEmptyDataPlaceholder();
    void ShowLoader();
    void Dismiss();
    bool IsShown() const;
    const std::string& Message() const;
};

}  // namespace Carrom
