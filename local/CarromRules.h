/*
 * Declares a component that holds the page texts and plain pointers to the objects it switches.
 * The pointers are null until Build() fills them, and the show and hide methods test them first,
 * so a component added without Build() does nothing when called.
 */
#pragma once
// The rules panel: one page per game style behind two tabs, opened on the BLACK_OR_WHITE page.
// Build() draws it on a canvas, hidden. Main thread only.
#include <memory>

#include "engine/core/Component.h"
#include "engine/resources/Picture.h"

namespace engine {
// Only pointers to Button are declared here, so the full header is left to the source file.
class Button;
}

namespace CarromLocal {

class CarromRules : public engine::Component {
public:
    static constexpr const char* kBlackAndWhiteRules =
        "Player 1 plays the white men, player 2 the black ones.\n\n"
        "Pocket your own men. A man of the other colour goes to its owner and is a foul.\n\n"
        "Pocket the queen after one of your own men, then cover it: pocket one of your own men on the "
        "next shot, or the queen goes back.\n\n"
        "Pocketing the striker or shooting while it touches a man is a foul: the men go back and one of "
        "yours is returned.\n\n"
        "Clear all nine of your men with the queen covered to win.";
    // With nine men of each colour, the table is worth 9 x 10 + 9 x 20 + 50 = 320. Two players
    // therefore cannot both reach 170, and a table cleared with neither there stands at 160 each.
    static constexpr const char* kFreeStyleRules =
        "Every man you pocket is yours: black 10, white 20, the queen 50 once it is covered.\n\n"
        "Cover the queen by pocketing any man on the next shot, or it goes back.\n\n"
        "Pocketing the striker or shooting while it touches a man is a foul: the men go back and one of "
        "yours is returned.\n\n"
        "The first to 170 points wins; with every man collected and nobody there, the game is a draw.";

    std::shared_ptr<const engine::Picture> selectedSprite, unSelectedSprite;
    engine::GameObject* balckAndWhite = nullptr;  // the two pages
    engine::GameObject* freeStyle = nullptr;
    engine::Button* blackWhite = nullptr;  // the two tabs
    engine::Button* freeStyles = nullptr;
    engine::GameObject* Background = nullptr;

    static CarromRules& Build(engine::Application& app, engine::GameObject& parent);

    void ShowCarromRules();
    void ShowBlackAndWhite();
    void ShowFreeStyle();
    void HideCarromRules();
    bool IsShown() const;

private:
    void ShowPage(bool blackAndWhite);
};

}  // namespace CarromLocal
