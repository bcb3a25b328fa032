/*
 * Builds the home screens' top bar and fills it from the stored preferences. Build creates the
 * elements with placeholder texts and leaves the bar inactive; Show activates it and calls
 * SetData, which refreshes the picture, balance, level and busy mark. The figures are copied at
 * that moment, so a later change in the preferences appears only after another SetData. Button
 * presses are passed on to the HomeController.
 */
#include "shell/Header.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/Utility.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"

namespace Carrom {

using engine::Color;

Header& Header::Build(engine::Application& app, engine::GameObject& parent, HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(parent, "Header");
    Header& header = root.AddComponent<Header>();
    header.homeController = &controller;
    engine::Image& bar =
        HomeUi::Rect(root, "HeaderBar", HomeUi::kBar.WithAlpha(0.92f), {0.5f, 0}, {0, 0}, {1080, 170});
    header.background = &bar.gameObject();
    engine::GameObject& content = HomeUi::Page(bar.gameObject(), "HeaderContent");
    header.contentView = &content;

    engine::Button& picture =
        HomeUi::Button(app, content, "ProfileButton", "", {0, 0.5f}, {30, 0}, {130, 130});
    // The listener holds a reference to the controller, which therefore has to outlive this
    // button.
    picture.onClick.AddListener([&controller] { controller.OpenProfile(); });
    header.playerImage = &HomeUi::Icon(app, picture.gameObject(), "PlayerImage", "UISprite/Avatar/0",
                                       {0.5f, 0.5f}, {0, 0}, {112, 112});

    header.actualLevelText = &HomeUi::Label(content, "ActualLevelText", "Lv 0", {0, 0.5f}, {186, -34},
                                            {300, 56}, 40, HomeUi::kGold);
    header.actualLevelText->alignment = engine::TextAnchor::MiddleLeft;
    HomeUi::Rect(content, "LevelBar", Color::Black().WithAlpha(0.5f), {0, 0.5f}, {186, 26}, {300, 30});
    // Same place and size as LevelBar and made after it, so the green part covers the dark track;
    // the points text comes later still and stays readable on top.
    engine::Image& fill = HomeUi::Rect(content, "LevelFill", HomeUi::kGreen, {0, 0.5f}, {186, 26}, {300, 30});
    // The Filled type makes the fillAmount set by ShowLevel decide how much of the bar is drawn.
    fill.type = engine::Image::Type::Filled;
    fill.raycastTarget = false;
    header.levelSlider = &fill;
    header.currentAndTargetLevelText =
        &HomeUi::Label(content, "CurrentAndTargetLevelText", "0/0", {0, 0.5f}, {186, 26}, {300, 30}, 26);

    // The coin group hangs from the right edge, so its x offsets are negative; the level group
    // above is measured from the left edge.
    HomeUi::Rect(content, "CoinBox", Color::Black().WithAlpha(0.45f), {1, 0.5f}, {-170, 0}, {330, 90});
    HomeUi::Icon(app, content, "CoinIcon", "Icons/Coin", {1, 0.5f}, {-420, 0}, {70, 70}, HomeUi::kGold);
    header.coinBalanceText =
        &HomeUi::Label(content, "CoinBalanceText", "0", {1, 0.5f}, {-250, 0}, {170, 80}, 46, HomeUi::kCream);
    engine::Button& plus =
        HomeUi::Button(app, content, "AddCoinButton", "+", {1, 0.5f}, {-180, 0}, {64, 64}, 48);
    plus.onClick.AddListener([h = &header] { h->AddMoreCoin(); });
    header.plusIconImage = &plus;

    engine::Button& gear =
        HomeUi::Button(app, content, "SettingsButton", "", {1, 0.5f}, {-30, 0}, {110, 110});
    HomeUi::Icon(app, gear.gameObject(), "Icon", "Icons/Settings", {0.5f, 0.5f}, {0, 0}, {70, 70});
    gear.onClick.AddListener([h = &header] { h->OpenSetting(); });

    // The busy mark under the level bar while the account is not synced yet.
    header.progressBar = &HomeUi::Label(content, "SyncingText", "syncing...", {0, 0.5f}, {186, 60}, {300, 30},
                                        24, HomeUi::kGold)
                              .gameObject();
    root.SetActive(false);
    return header;
}

void Header::Show() {
    gameObject().SetActive(true);
    // HideContentView turns off the content alone, so activating the root would not bring it back.
    contentView->SetActive(true);
    SetData();
}

void Header::Dismiss() {
    gameObject().SetActive(false);
}

void Header::HideContentView() {
    contentView->SetActive(false);
}

void Header::SetData() {
    auto* prefs = app().Find<PreferenceManager>();
    // Without preferences the texts from Build stay: "Lv 0", "0/0" and "0".
    if (!prefs) return;
    HomeUi::ShowUserPicture(app(), prefs->UserImageId(), *playerImage);
    coinBalanceText->text = Utility::GetCoinBalance(prefs->CoinBalance());
    ShowLevel(*prefs, *levelSlider);
    ManageProgressBar();
}

void Header::ManageProgressBar() {
    auto* prefs = app().Find<PreferenceManager>();
    ServerSession* session = ServerSession::Instance(app());
    // Synced takes a logged-in player and a session that has recorded a sync time. A logged-in
    // player whose LastSyncServerTime is still empty sees the busy mark.
    const bool synced = prefs && prefs->IsLogin() && session && !session->LastSyncServerTime.empty();
    // With no session there is no sync to wait for, so the mark is hidden even though synced is
    // false.
    progressBar->SetActive(!synced && session);
}

void Header::OpenSetting() {
    homeController->OpenSettings();
}

}  // namespace Carrom
