/*
 * Assembles the home screen and decides which of its views is visible. OnLaunchApp hides
 * everything, then either leaves the first view to the session or opens it through GoToHome.
 * GoToHome waits for a running splash and ends in OpenView, which picks the login panel or the
 * HOME tab. OnTabChanged then brings pages, bars, popups and session into line with a tab. The
 * page pointers may be null until their screens plug in, so they are checked before use.
 */
#include "shell/HomeController.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/CallRestAPI.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "shell/AudioManager.h"
#include "shell/GameLoader.h"
#include "shell/Header.h"
#include "shell/Home.h"
#include "shell/HomeScene.h"
#include "shell/HomeUi.h"
#include "shell/PopUpHeader.h"
#include "shell/SettingsView.h"
#include "shell/TabController.h"

namespace Carrom {

HomeController& HomeController::Build(engine::Application& app, engine::GameObject& root) {
    HomeController& controller = root.AddComponent<HomeController>();
    // Drawn in this order: the HOME page, the other tab pages, the bars, then popups over all.
    controller.home = &Home::Build(app, root, controller);
    HomeUi::Page(root, "Pages");
    controller.header = &Header::Build(app, root, controller);
    controller.popUpHeader = &PopUpHeader::Build(app, root, controller);
    controller.tabController = &TabController::Build(app, root, controller);
    controller.popupLayer = &HomeUi::Page(root, "Popups");
    controller.settings = &SettingsView::Build(app, *controller.popupLayer, controller);
    controller.gameLoader = &GameLoader::Build(app, root);

    // Made last, so the splash covers the popups and the loader as well.
    engine::GameObject& splash = HomeUi::Page(root, "SplashScreen");
    HomeUi::Rect(splash, "SplashBackground", HomeUi::kFelt, {0.5f, 0.5f}, {0, 0}, {1080, 1920})
        .gameObject()
        .GetComponent<engine::RectTransform>()
        ->Stretch();
    HomeUi::Label(splash, "SplashTitle", "CARROM", {0.5f, 0.5f}, {0, -80}, {1000, 240}, 170, HomeUi::kCream)
        .bold = true;
    HomeUi::Label(splash, "SplashLoading", "Loading...", {0.5f, 0.5f}, {0, 120}, {800, 80}, 48,
                  HomeUi::kGold);
    splash.SetActive(false);
    controller.splashScreen = &splash;
    return controller;
}

HomeController* HomeController::Of(engine::Application& app) {
    return app.world().FindObjectOfType<HomeController>();
}

void HomeController::OnLaunchApp() {
    // The splash is the first start's, while the session starts up; a return from a match has none.
    const HomeScene* scene = app().Find<HomeScene>();
    // A game with a server client gets its session object as this scene finishes loading, and the
    // session opens the first view; a game without one (the board alone, tests) opens it here.
    const bool sessionOpens = app().Find<CallRestAPI>() != nullptr;
    // True on the first load of the home scene with a server client. Without a client there is no
    // splash, and the view opens at the end of this method.
    const bool firstLaunch = sessionOpens && scene && scene->homeLoads() == 1;
    if (splashScreen) splashScreen->SetActive(firstLaunch);
    if (firstLaunch) splashUntil_ = app().time().realtimeSinceStartup + kSplashSeconds;
    // Everything is hidden first, so nothing left over shows before the first view is chosen.
    header->Dismiss();
    popUpHeader->Dismiss();
    tabController->Dismiss();
    DismissAllBut(nullptr);
    home->Dismiss();
    if (!sessionOpens) GoToHome(ViewId::NONE);
}

void HomeController::GoToHome(ViewId viewId) {
    // The first start's splash stays up a moment; the view opens when it goes.
    if (pendingOpen_) StopCoroutine(pendingOpen_);
    pendingOpen_ = {};
    if (app().time().realtimeSinceStartup < splashUntil_) {
        pendingOpen_ = StartCoroutine(OpenAfterSplash(viewId));
        return;
    }
    OpenView(viewId);
}

engine::Routine HomeController::OpenAfterSplash(ViewId viewId) {
    // Waits just the rest of the splash: if it ends at 5.0 s and GoToHome came at 3.5 s, that is
    // 1.5 s.
    co_await engine::WaitForSecondsRealtime{splashUntil_ - app().time().realtimeSinceStartup};
    pendingOpen_ = {};
    OpenView(viewId);
}

void HomeController::OpenView(ViewId viewId) {
    // From here on, GoToHome opens views at once.
    splashUntil_ = 0;
    auto* prefs = app().Find<PreferenceManager>();
    // The login panel appears only for a new user with id 0, and only if preferences and the panel
    // exist; in every other case the HOME tab opens.
    if (!prefs || prefs->UserId() != 0 || !prefs->IsNewUser() || !loginPanel) {
        tabController->ChangeTab(FooterTab::HOME, viewId, false);
        return;
    }
    // The login path bypasses OnTabChanged, so it has to remove the splash and hide the bars and
    // the page itself.
    if (splashScreen) splashScreen->SetActive(false);
    DismissAllBut(loginPanel);
    header->Dismiss();
    tabController->Dismiss();
    home->Dismiss();
    loginPanel->Show();
}

// active alone is not enough: the button also needs a handler. The next Home::Show sets it again
// from the handler alone.
void HomeController::SetSpinWheelButtonActive(bool active) {
    // The spinner reward takes the button over when it lands; until then it has no handler.
    if (home && home->spinButton) home->spinButton->interactable = active && home->openSpin != nullptr;
}

HomePanel* HomeController::PageOf(FooterTab tab) const {
    switch (tab) {
        case FooterTab::MORE_GAMES:
            return moreGames;
        case FooterTab::FRIENDS:
            return friendsPanel;
        case FooterTab::LEADERBOARD:
            return leaderboard;
        case FooterTab::STORE:
            return store;
        // The home page is not a HomePanel; OnTabChanged shows it in a branch of its own.
        case FooterTab::HOME:
            return nullptr;
    }
    // Reached only by a value outside the enum, which is treated as a tab without a page.
    return nullptr;
}

// Hides the plugged-in panels and the settings; a null keep spares none. The home page, the bars
// and the loader are not touched, so callers handle those themselves.
void HomeController::DismissAllBut(HomePanel* keep) {
    for (HomePanel* panel : {moreGames, friendsPanel, leaderboard, store, loginPanel, profile, editProfile})
        if (panel && panel != keep) panel->Dismiss();
    if (settings && settings->IsShown()) settings->Dismiss();
}

void HomeController::OnTabChanged(FooterTab footerTab, ViewId viewId, bool isManual) {
    if (AudioManager* audio = AudioManager::Of(app())) {
        // A player's tap gets the click sound; a change made by the program makes sure the music
        // runs, and Play leaves music that is already playing alone.
        if (isManual)
            audio->PlayOnShot(AudioKey::ButtonClick);
        else
            audio->Play(AudioKey::Background);
    }
    // Emptied on every tab change, so a value set earlier does not carry over to the next tab.
    if (auto* prefs = app().Find<PreferenceManager>()) prefs->ChallegePlayer("");
    ServerSession* session = ServerSession::Instance(app());
    if (session) session->CurrentScreen = footerTab;
    if (splashScreen) splashScreen->SetActive(false);

    HomePanel* page = PageOf(footerTab);
    // This tab is shown without the header, but keeps the tab bar so the player can leave it.
    if (footerTab == FooterTab::MORE_GAMES) {
        home->Dismiss();
        header->Dismiss();
        tabController->Show();
        DismissAllBut(page);
        if (page) page->Show();
        return;
    }
    if (footerTab != FooterTab::HOME) {
        home->Dismiss();
        // On the STORE tab the add-coins button would lead to the page already open, so it is
        // hidden there.
        header->SetAddCoinIconActive(footerTab != FooterTab::STORE);
        header->Show();
        tabController->Show();
        DismissAllBut(page);
        // A tab whose page is not plugged in still shows the bars, with no page between them.
        if (page) page->Show();
        return;
    }
    // Turns the button back on after a visit to the store.
    header->SetAddCoinIconActive(true);
    header->Show();
    tabController->Show();
    DismissAllBut(nullptr);
    if (session) session->OpenHomeTab();
    home->Show(viewId);
}

void HomeController::OpenProfile() {
    // The button works before the profile screen is plugged in; a press then does nothing.
    if (profile) profile->Show();
}

void HomeController::EditProfile() {
    if (editProfile) editProfile->Show();
}

void HomeController::OpenSettings() {
    settings->Show();
}

void HomeController::OnShare(std::string_view message) {
    if (auto* native = app().Find<quorvane::NativeUtility>()) native->Share(message);
}

void HomeController::WhatsAppShare(std::string_view message) {
    if (auto* native = app().Find<quorvane::NativeUtility>()) native->Share(message, "com.whatsapp");
}

}  // namespace Carrom
