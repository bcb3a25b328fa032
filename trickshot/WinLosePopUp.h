#pragma once
// The result card of a trick-shot attempt: the title ("CONGRATULATIONS!" or "Try Again"), the level,
// up to three stars, and four buttons: Home (id 0), Replay (1), Levels (2, the level list) and Next
// (3), drawn enabled only when the next level is open.
//
// What it shows is kept as state too, so headless runs and tests read the same outcome. Build() draws
// it on a canvas; one made with AddComponent alone keeps only the state. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace CarromTrickShot {

class WinLosePopUp : public engine::Component {
public:
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Image* starImage1 = nullptr;
    engine::Image* starImage2 = nullptr;
    engine::Image* starImage3 = nullptr;
    engine::GameObject* nextButtonEnabled = nullptr;
    engine::GameObject* nextButtonDisabled = nullptr;
    bool isShow = false;
    std::function<void(int)> onClick;

    // What the card shows.
    std::string title;
    int level = 0;
    int stars = 0;  // lit stars, 0 to 3
    bool hasNextLevel = false;

    static WinLosePopUp& Build(engine::Application& app, engine::GameObject& parent);

    void Show(std::string titleText, int levelId, int totalStar, bool hasNext,
              std::function<void(int)> onClickCallback);
    void Dismiss();
    // Closes the card, then raises onClick with the button's id.
    void OnClick(int buttonId);
};

}  // namespace CarromTrickShot
