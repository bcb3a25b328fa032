#pragma once
// The result popup of a local or computer game: who won (or a draw), both players' collected men,
// and two buttons: 0 goes home, any other id plays again. The texts are kept here and mirrored into
// the scene's labels when it has them. Main thread only.
#include <array>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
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
    engine::TextMesh* resultTextLabel = nullptr;  // where resultText is drawn, when the scene has one
    std::string titleText, resultText;
    RowTexts player1, player2;                   // the first and second row
    Decoration decoration = Decoration::None;
    bool isShow = false;
    std::function<void(int)> onClick;

    // Draw: `winner` is player 1 and `loser` player 2, in that order on the rows.
    void Show(const Carrom::CarromPlayerBase& winner, const Carrom::CarromPlayerBase& loser,
              std::function<void(int)> onClickCallback, bool isMatchDraw);
    void Dismiss();
    void OnClick(int buttonId);

private:
    static RowTexts Row(const Carrom::CarromPlayerBase& player);
};

}  // namespace CarromLocal
