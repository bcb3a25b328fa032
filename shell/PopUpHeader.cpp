/*
 * Lays out a bar with title, level and coin figures and fills it from the stored preferences.
 * Build creates it hidden, and Show has two paths: a full one that takes the place of the home
 * header's content, and a short one that refreshes the balance. The add-coins button and the level
 * figures rely on AddMoreCoin and ShowLevel from HeaderBar.
 */
#include "shell/PopUpHeader.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/PreferenceManager.h"
#include "server/Utility.h"
#include "shell/Header.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"

namespace Carrom {

using engine::Color;

PopUpHeader& PopUpHeader::Build(engine::Application& app, engine::GameObject& parent,
                                HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(parent, "PopUpHeader");
    PopUpHeader& header = root.AddComponent<PopUpHeader>();
    header.homeController = &controller;
    engine::Image& bar = HomeUi::Rect(root, "PopUpHeaderBar", HomeUi::kBar, {0.5f, 0}, {0, 0}, {1080, 170});
    header.contentView = &bar.gameObject();
    header.titleText =
        &HomeUi::Label(bar.gameObject(), "TitleText", "", {0, 0.5f}, {40, 0}, {520, 100}, 64, HomeUi::kCream);
    header.titleText->bold = true;
    header.titleText->alignment = engine::TextAnchor::MiddleLeft;
    header.actualLevelText = &HomeUi::Label(bar.gameObject(), "ActualLevelText", "", {0, 0.5f}, {560, -30},
                                            {140, 50}, 34, HomeUi::kGold);
    engine::Image& fill =
        HomeUi::Rect(bar.gameObject(), "LevelFill", HomeUi::kGreen, {0, 0.5f}, {560, 24}, {140, 24});
    // A filled image can be drawn in part, which lets the level bar show progress while its
    // rectangle stays 140 wide.
    fill.type = engine::Image::Type::Filled;
    header.levelFillImage = &fill;
    // Has the fill's exact place and size, so the figures stand on the level bar.
    header.currentAndTargetLevelText = &HomeUi::Label(bar.gameObject(), "CurrentAndTargetLevelText", "",
                                                      {0, 0.5f}, {560, 24}, {140, 24}, 22);
    HomeUi::Icon(app, bar.gameObject(), "CoinIcon", "Icons/Coin", {1, 0.5f}, {-300, 0}, {64, 64},
                 HomeUi::kGold);
    header.coinBalanceText = &HomeUi::Label(bar.gameObject(), "CoinBalanceText", "0", {1, 0.5f}, {-120, 0},
                                            {170, 80}, 44, HomeUi::kCream);
    engine::Button& plus =
        HomeUi::Button(app, bar.gameObject(), "PopUpAddCoinButton", "+", {1, 0.5f}, {-40, 0}, {64, 64}, 48);
    plus.onClick.AddListener([h = &header] { h->AddMoreCoin(); });
    header.plusIconImage = &plus;
    root.SetActive(false);
    return header;
}

void PopUpHeader::Show(std::string title, bool isFromPurchase) {
    auto* prefs = app().Find<PreferenceManager>();
    if (prefs) coinBalanceText->text = Utility::GetCoinBalance(prefs->CoinBalance());
    // Leaves before anything else changes: title, level and visibility stay as they were.
    if (isFromPurchase) return;
    // The controller's header has to be built before the first full Show.
    homeController->header->HideContentView();
    gameObject().SetActive(true);
    SetAddCoinIconActive(true);
    titleText->text = std::move(title);
    // Without preferences the bar still opens with its title; balance and level keep their last
    // texts.
    if (!prefs) return;
    ShowLevel(*prefs, *levelFillImage);
}

void PopUpHeader::Dismiss() {
    gameObject().SetActive(false);
}

}  // namespace Carrom
