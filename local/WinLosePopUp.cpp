#include "local/WinLosePopUp.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "local/CarromPlayer.h"

namespace CarromLocal {

WinLosePopUp::RowTexts WinLosePopUp::Row(const Carrom::CarromPlayerBase& player) {
    const Carrom::CarromPlayerCore& core = player.Core();
    return {core.PlayerDetail.name, std::to_string(core.TotalBlackMen()), std::to_string(core.TotalWhiteMen()),
            std::to_string(core.TotalQueen()), std::to_string(core.TotalMen())};
}

void WinLosePopUp::Show(const Carrom::CarromPlayerBase& winner, const Carrom::CarromPlayerBase& loser,
                        std::function<void(int)> onClickCallback, bool isMatchDraw) {
    onClick = std::move(onClickCallback);
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    isShow = true;
    decoration = Decoration::None;
    if (isMatchDraw) {
        decoration = Decoration::Draw;
        resultText = "Match Draw!";
        player1 = Row(winner);
        player2 = Row(loser);
    } else {
        resultText = winner.Core().PlayerDetail.name + " Won!";
        if (winner.IsSelf()) {
            decoration = Decoration::Congrates;
            player1 = Row(winner);
            player2 = Row(loser);
        } else {
            // The device's user stays on the top row even when the other side won.
            decoration = Decoration::Lose;
            player1 = Row(loser);
            player2 = Row(winner);
        }
    }
    if (resultTextLabel) resultTextLabel->text = resultText;
}

void WinLosePopUp::Dismiss() {
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    isShow = false;
}

void WinLosePopUp::OnClick(int buttonId) {
    if (!isShow) return;
    const auto call = onClick;
    if (call) call(buttonId);
}

}  // namespace CarromLocal
