/*
 * Implements the add-coins button and level display shared by the headers. The element pointers
 * and homeController must be set by the deriving header's builder before these methods run.
 */
#include "shell/HeaderBar.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "server/PreferenceManager.h"
#include "shell/HomeController.h"
#include "shell/TabController.h"

namespace Carrom {

void HeaderBar::AddMoreCoin() {
    // Reads tabController at the click, because the header is built before the tabs exist.
    homeController->tabController->ChangeTab(FooterTab::STORE);
}

void HeaderBar::SetAddCoinIconActive(bool value) {
    plusIconImage->gameObject().SetActive(value);
    // Nowhere to buy coins until the store plugs in.
    plusIconImage->interactable = homeController->store != nullptr;
}

void HeaderBar::ShowLevel(const PreferenceManager& prefs, engine::Image& fill) {
    const int current = prefs.UserCurrentLevel(), max = prefs.UserCurrentMaxLevel();
    currentAndTargetLevelText->text = std::to_string(current) + "/" + std::to_string(max);
    actualLevelText->text = "Lv " + std::to_string(prefs.UserActualLevel());
    // 30 of 120 points fills 0.25; 150 of 120 stops at 1, and a target of 0 skips the division.
    fill.fillAmount = max > 0 ? std::clamp(static_cast<float>(current) / max, 0.f, 1.f) : 0.f;
}

}  // namespace Carrom
