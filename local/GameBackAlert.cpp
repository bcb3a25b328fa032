#include "local/GameBackAlert.h"

#include "engine/core/GameObject.h"

namespace CarromLocal {

void GameBackAlert::Show(std::function<void(bool)> onPositiveClick, std::function<void(bool)> onNeutralClick,
                         std::function<void(bool)> onNegativeClick) {
    OnPositiveClick = std::move(onPositiveClick);
    OnNeutralClick = std::move(onNeutralClick);
    OnNegativeClick = std::move(onNegativeClick);
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    isShow = true;
}

void GameBackAlert::Dismiss() {
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    isShow = false;
}

void GameBackAlert::Raise(const std::function<void(bool)>& callback) {
    if (!isShow) return;
    // The callback may show the dialog again or leave the scene; keep a copy alive for the call.
    const auto call = callback;
    Dismiss();
    if (call) call(true);
}

}  // namespace CarromLocal
