/*
 * Builds the home page's reward row, starts the play modes and opens the reward screens. Show
 * brings up the page with its header and registers for the session's reward data; Dismiss removes
 * that registration and hides the page. When data arrives, a routine updates the texts a second
 * later and may open the daily reward. Play requests go through RunMode to the HomeScene, while
 * reward requests go through the handlers that other screens plug in.
 */
#include "shell/Home.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/Utility.h"
#include "shell/Header.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/HomeUi.h"
#include "shell/PopUpHeader.h"

namespace Carrom {

Home& Home::Build(engine::Application& app, engine::GameObject& parent, HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(parent, "Home");
    Home& home = root.AddComponent<Home>();
    home.homeController = &controller;
    engine::GameObject& content = HomeUi::Page(root, "HomePage");
    home.contentView = &content;

    // The reward row under the game's name; each button waits for its reward screen.
    engine::GameObject& rewards = HomeUi::Page(content, "Rewards");
    // One row describes one button: slot is the Home member that receives the button, and open is
    // the method its click calls.
    struct Reward {
        const char* name;
        const char* label;
        const char* icon;
        float x;
        engine::Button** slot;
        void (Home::*open)();
    } const row[] = {
        {"DailyRewardButton", "Daily", "Icons/Trophy", -340, &home.dailyButton, &Home::OpenDailyRewards},
        {"SpinRewardButton", "Spin", "Icons/Spinner", 0, &home.spinButton, &Home::OpenSpinReward},
        {"GiftRewardButton", "Gift", "Icons/Gift", 340, &home.giftButton, &Home::OpenGiftReward}};
    for (const Reward& r : row) {
        engine::Button& button =
            HomeUi::Button(app, rewards, r.name, r.label, {0.5f, 0}, {r.x, 540}, {300, 150}, 44);
        // Insets the label by 110 on the left, clear of the icon, which covers 20 to 110.
        if (auto* label = button.gameObject().Find("Label"))
            label->GetComponent<engine::RectTransform>()->Stretch(110, 0, 10, 0);
        HomeUi::Icon(app, button.gameObject(), "Icon", r.icon, {0, 0.5f}, {20, 0}, {90, 90}, HomeUi::kGold);
        // Copies the method pointer out of r, since the row table is gone once Build returns.
        button.onClick.AddListener([h = &home, open = r.open] { (h->*open)(); });
        *r.slot = &button;
    }
    home.giftAnimatorText =
        &HomeUi::Label(rewards, "GiftText", "", {0.5f, 0}, {340, 700}, {300, 50}, 30, HomeUi::kGold);
    home.spinnerText =
        &HomeUi::Label(rewards, "SpinnerText", "", {0.5f, 0}, {0, 700}, {300, 50}, 30, HomeUi::kGold);
    home.RefreshRewardButtons();
    content.SetActive(false);
    return home;
}

void Home::Show(ViewId viewId) {
    contentView->SetActive(true);
    homeController->popUpHeader->Dismiss();
    homeController->header->Show();
    RefreshRewardButtons();
    // The page is already up at this point, so the trick shots start on top of a complete home
    // screen.
    if (viewId == ViewId::TRICK_SHOT) OpenTrickShotGame();
    if (ServerSession* session = ServerSession::Instance(app())) {
        // Replaced on each Show and cleared by Dismiss, so a hidden page does not react to new
        // reward data.
        session->OnRwardedDataActivation = [this](const std::vector<RewardData>& gifts,
                                                  const SpinRewardData& spin, const DailyRewardData& daily) {
            // Only three flags go into the routine: the data comes by reference and need not last
            // through its one-second wait.
            StartCoroutine(RewardDataLater(!gifts.empty(), !spin.rewards.empty(), !daily.rewards.empty()));
        };
    }
    // Comes last, so the handler finds the page visible and the buttons refreshed.
    if (onShow) onShow();
}

engine::Routine Home::RewardDataLater(bool hasGift, bool hasSpin, bool hasDaily) {
    co_await engine::WaitForSeconds{1};
    giftAnimatorText->text = hasGift ? "" : "Soon";
    spinnerText->text = hasSpin ? "" : "Loading...";
    // The spin data is read again from the session after the wait, and the session may have gone
    // by then, hence the check.
    if (const ServerSession* session = ServerSession::Instance(app()); hasSpin && session && onSpinData)
        onSpinData(session->SpinRewards);
    // The daily reward opens by itself here, through the same network check as a click on its
    // button.
    if (hasDaily && openDaily) OpenDailyRewards();
}

void Home::Dismiss() {
    if (ServerSession* session = ServerSession::Instance(app())) session->OnRwardedDataActivation = nullptr;
    // Hides the content alone; the component's own object stays active.
    contentView->SetActive(false);
}

void Home::RunMode(int mode) {
    // mode carries a HomePlayMode value as an int. Without a HomeScene the request does nothing.
    if (HomeScene* scene = app().Find<HomeScene>()) scene->Run(static_cast<HomePlayMode>(mode));
}

void Home::OpenOnlineClub() {
    // The game type is stored before the mode starts, so it is in place when the scene runs;
    // OpenComputer and OpenLocalGame leave the stored value as it is.
    if (auto* prefs = app().Find<PreferenceManager>()) prefs->GameType(Constant::GameType::ONLINE);
    RunMode(static_cast<int>(HomePlayMode::PlayOnline));
}

void Home::OpenComputer() {
    RunMode(static_cast<int>(HomePlayMode::PlayComputer));
}

void Home::OpenLocalGame() {
    RunMode(static_cast<int>(HomePlayMode::PlayLocal));
}

void Home::OpenTrickShotGame() {
    if (auto* prefs = app().Find<PreferenceManager>()) prefs->GameType(Constant::GameType::TRICK_SHOT);
    RunMode(static_cast<int>(HomePlayMode::TrickShots));
}

namespace {
// Returns whether there is a network, and tells the player with a toast when there is none and the
// native side is available.
bool Online(engine::Application& app) {
    if (Utility::IsNetworkAvaliable(app)) return true;
    if (auto* native = app.Find<quorvane::NativeUtility>()) native->ShowToast(Home::kNoNetwork);
    return false;
}
}  // namespace

void Home::OpenGiftReward() {
    if (!Online(app())) return;
    const ServerSession* session = ServerSession::Instance(app());
    // The panel shows the gifts there are; an answer without any opens nothing.
    if (openGift && session && !session->GiftRewardData.empty()) openGift();
}

void Home::OpenSpinReward() {
    // The network is checked first, so the player gets the message even when no handler is set.
    if (Online(app()) && openSpin) openSpin();
}

void Home::OpenDailyRewards() {
    if (Online(app()) && openDaily) openDaily();
}

// Runs in Build and on each Show, so a handler plugged in while the page is up enables its button
// at the next Show.
void Home::RefreshRewardButtons() {
    // Visible and disabled until the reward screens plug in.
    dailyButton->interactable = openDaily != nullptr;
    spinButton->interactable = openSpin != nullptr;
    giftButton->interactable = openGift != nullptr;
}

}  // namespace Carrom
