#pragma once
// The result popup of a local or computer game: who won (or a draw), both players' collected men,
// and two buttons: "Home" (id 0) and "Play Again" (id 1). One of three decorations crowns it: the
// congratulations when the device's user (player 1) won, the draw, or the loss.
//
// The texts are kept here as well as drawn, so a game without a window (the simulator, tests) has
// the same outcome to read. Build() makes the drawn popup on a canvas; a popup made with
// AddComponent alone keeps only the state. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace Carrom {
class CarromPlayerBase;
}

namespace CarromLocal {

class WinLosePopUp : public engine::Component {
public:
    struct RowTexts {
        std::string name, blackMen, whiteMen, queenMen, totalMen;
    };
    enum class Decoration { None, Congrates, Draw, Lose };

    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* resultText = nullptr;
    engine::Text *player1NameText = nullptr, *player1BlackMenText = nullptr, *player1WhiteMenText = nullptr,
                 *player1QueenMenText = nullptr, *player1TotalMenText = nullptr;
    engine::Text *player2NameText = nullptr, *player2BlackMenText = nullptr, *player2WhiteMenText = nullptr,
                 *player2QueenMenText = nullptr, *player2TotalMenText = nullptr;
    engine::GameObject* congratesObject = nullptr;
    engine::GameObject* drawObject = nullptr;
    engine::GameObject* loseObject = nullptr;
    bool isShow = false;
    std::function<void(int)> onClick;

    // What the popup shows, drawn or not.
    std::string result;
    RowTexts row1, row2;
    Decoration decoration = Decoration::None;

    // The drawn popup under `parent` (a full-screen element of a canvas), hidden.
    static WinLosePopUp& Build(engine::Application& app, engine::GameObject& parent);

    // Draw: `winner` is player 1 and `loser` player 2, in that order on the rows.
    // `deviceUserId`: the device's own user (1 in local play), whose win crowns the popup and who is
    // listed first; `header`, when given, replaces the "... Won!" line.
    void Show(const Carrom::CarromPlayerBase& winner, const Carrom::CarromPlayerBase& loser,
              std::function<void(int)> onClickCallback, bool isMatchDraw, int deviceUserId = 1,
              std::string header = {});
    void Dismiss();
    void OnClick(int buttonId);

private:
    static RowTexts Row(const Carrom::CarromPlayerBase& player);
    void Present();
};

}  // namespace CarromLocal
