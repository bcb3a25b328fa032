/*
 * Builds the signed-in player's card once, hidden, and refills it from stored preferences and the
 * session each time it is shown. Show takes the login controller's single result callback and
 * Dismiss gives it up, so login results reach the card only between the two. The login and logout
 * buttons disable the back button and show the progress line, then hand over to the controller;
 * OnLoginResult undoes both and refills the texts. Show must therefore run before either button
 * can be answered.
 */
#include "account/Profile.h"

#include "account/LoginController.h"
#include "account/SocialLogin.h"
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
#include "shell/AudioManager.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"
#include "shell/TabController.h"

namespace Carrom {

namespace {
constexpr std::string_view kNoNetwork = "Please check your internet connection";

// Makes an empty centred line, 820 wide and 60 high, at offset y. The texts stay blank until Fill
// writes them.
engine::Text& Line(engine::GameObject& panel, std::string name, float y, float size = 42) {
    return HomeUi::Label(panel, std::move(name), "", {0.5f, 0}, {0, y}, {820, 60}, size);
}
}  // namespace

Profile& Profile::Build(engine::Application& app, engine::GameObject& popups, HomeController& controller,
                        LoginController& loginController) {
    engine::GameObject& root = HomeUi::Page(popups, "Profile");
    Profile& profile = root.AddComponent<Profile>();
    profile.homeController = &controller;
    profile.loginController = &loginController;
    HomeUi::Dimmer(root, "ProfileDimmer");
    engine::GameObject& panel = HomeUi::Panel(app, root, "ProfilePanel", {0, 0}, {940, 1300}).gameObject();
    profile.backButton = &HomeUi::Button(app, panel, "ProfileBackButton", "", {1, 0}, {-40, 40}, {110, 110});
    HomeUi::Icon(app, profile.backButton->gameObject(), "Icon", "Icons/Close", {0.5f, 0.5f}, {0, 0},
                 {66, 66});
    // The listeners keep a plain pointer to the profile. The buttons sit in the object tree below
    // root, which also carries the Profile component.
    profile.backButton->onClick.AddListener([p = &profile] { p->Dismiss(); });
    profile.playerImage =
        &HomeUi::Icon(app, panel, "ProfilePicture", "UISprite/Avatar/0", {0.5f, 0}, {0, 60}, {220, 220});
    profile.nameText = &Line(panel, "ProfileName", 300, 60);
    profile.nameText->bold = true;
    profile.levelText = &Line(panel, "ProfileLevel", 380);
    profile.rankText = &Line(panel, "ProfileRank", 440);
    profile.coinText = &Line(panel, "ProfileCoins", 500);
    profile.statsText = &Line(panel, "ProfileStats", 560, 34);
    profile.referralText = &Line(panel, "ProfileReferral", 640);
    HomeUi::Button(app, panel, "CopyCodeButton", "Copy Code", {0.5f, 0}, {-210, 720}, {380, 110}, 40)
        .onClick.AddListener([p = &profile] { p->CopyReferralCode(); });
    HomeUi::Button(app, panel, "ShareCodeButton", "Share", {0.5f, 0}, {210, 720}, {380, 110}, 40)
        .onClick.AddListener([p = &profile] { p->ShareCode(); });
    HomeUi::Button(app, panel, "EditProfileButton", "Edit Profile", {0.5f, 0}, {0, 880}, {700, 130}, 50)
        .onClick.AddListener([p = &profile] { p->OnEditProfile(); });
    // Login and logout are placed on the same spot, {0, 1040}, and both start out active. Fill has
    // to switch one of them off before the card is seen.
    profile.fbLogin = &HomeUi::Button(app, panel, "ProfileFbLogin", "Sign in with Facebook", {0.5f, 0},
                                      {0, 1040}, {700, 130}, 44, engine::Color::Rgb(0x7f, 0x9c, 0xe8));
    profile.fbLogin->onClick.AddListener([p = &profile] { p->LoginWithFacebook(); });
    profile.fbLogout = &HomeUi::Button(app, panel, "ProfileFbLogout", "Log out", {0.5f, 0}, {0, 1040},
                                       {700, 130}, 44, engine::Color::Rgb(0x8a, 0x70, 0x5a));
    profile.fbLogout->onClick.AddListener([p = &profile] { p->LogoutFromFacebook(); });
    profile.progressBar = &HomeUi::Label(panel, "ProfileProgress", "Please wait...", {0.5f, 1}, {0, -60},
                                         {600, 50}, 38, HomeUi::kGold)
                               .gameObject();
    // Hidden from the start, so a Dismiss before the first Show returns early and leaves the
    // controller's callback alone.
    root.SetActive(false);
    return profile;
}

void Profile::Show() {
    gameObject().SetActive(true);
    // Dismiss does not enable the back button again. If the card was hidden during a pending
    // login, the button would still be disabled here without this reset.
    backButton->interactable = true;
    progressBar->SetActive(false);
    Fill();
    // The controller keeps this function and could call it after the card is destroyed. The
    // lifetime token is checked before `this` is used; the two string arguments are ignored.
    loginController->OnLoginResult = [alive = LifetimeToken(), this](bool ok, std::string_view,
                                                                     std::string_view) {
        if (!alive.expired()) OnLoginResult(ok);
    };
}

void Profile::Fill() {
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::ButtonClick);
    PreferenceManager& prefs = PreferenceManager::Of(app());
    HomeUi::ShowUserPicture(app(), prefs.UserImageId(), *playerImage);
    nameText->text = HomeUi::PlainName(prefs.UserName(), 15);
    referralText->text = "Referral code: " + prefs.ReferralCode();
    coinText->text = "Coins: " + std::to_string(prefs.CoinBalance());
    // Rank 0 stands for a player without a rank and reads "Trainee"; rank 12 reads "Rank 12".
    rankText->text = prefs.PlayeRank() == 0 ? "Trainee" : "Rank " + std::to_string(prefs.PlayeRank());
    // With actual level 3, 40 points and a target of 160 this reads "Level 3  (40/160)".
    levelText->text = "Level " + std::to_string(prefs.UserActualLevel()) + "  (" +
                      std::to_string(prefs.UserCurrentLevel()) + "/" +
                      std::to_string(prefs.UserCurrentMaxLevel()) + ")";
    // Emptied first, so that without a session the line is blank rather than showing the counts of
    // an earlier Fill.
    statsText->text.clear();
    if (const ServerSession* session = ServerSession::Instance(app())) {
        const MatchSummary& m = session->Matches;
        statsText->text = "Computer " + std::to_string(m.computer.totalWonmatches) + "W " +
                          std::to_string(m.computer.totalLosematches) + "L   Online " +
                          std::to_string(m.online.totalWonmatches) + "W " +
                          std::to_string(m.online.totalLosematches) + "L";
    }
    // Exactly one of the two buttons is active after this. Login can be pressed only when a
    // SocialLogin service is registered with the application.
    const bool social = prefs.IsFBLogin();
    fbLogin->gameObject().SetActive(!social);
    fbLogout->gameObject().SetActive(social);
    fbLogin->interactable = app().Find<SocialLogin>() != nullptr;
}

// A card that is already hidden changes nothing. Otherwise a second Dismiss would clear a result
// callback that another screen may have set since.
void Profile::Dismiss() {
    if (!gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    progressBar->SetActive(false);
    loginController->OnLoginResult = nullptr;
}

// Dismisses first, so the card has released the login callback before the editor opens.
void Profile::OnEditProfile() {
    Dismiss();
    homeController->EditProfile();
}

void Profile::CopyReferralCode() {
    Utility::CopyCode(app(), PreferenceManager::Of(app()).ReferralCode());
}

void Profile::ShareCode() {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    homeController->OnShare(prefs.ShareGameMsg() + "  \n Use my referral code : " + prefs.ReferralCode());
}

// The network is checked before anything is locked. A return after the lock would leave the back
// button disabled with no result on its way to enable it.
void Profile::LoginWithFacebook() {
    if (!Utility::IsNetworkAvaliable(app())) {
        if (auto* native = app().Find<quorvane::NativeUtility>()) native->ShowToast(kNoNetwork);
        return;
    }
    // Lock and progress come before the call. If the controller answered within the call,
    // OnLoginResult would unlock first and these lines would then lock the card again.
    backButton->interactable = false;
    progressBar->SetActive(true);
    loginController->LoginFacebookFromProfile();
}

// Takes the same path as the login: no network means a toast and no change, otherwise the card
// stays locked until OnLoginResult.
void Profile::LogoutFromFacebook() {
    if (!Utility::IsNetworkAvaliable(app())) {
        if (auto* native = app().Find<quorvane::NativeUtility>()) native->ShowToast(kNoNetwork);
        return;
    }
    backButton->interactable = false;
    progressBar->SetActive(true);
    loginController->LogoutFacebookFromProfile();
}

// Unlocks and refills on success and failure alike, since the stored account may have changed.
// Success then goes to the HOME tab; failure leaves the card open with a toast.
void Profile::OnLoginResult(bool isSuccess) {
    backButton->interactable = true;
    progressBar->SetActive(false);
    Fill();
    if (isSuccess) {
        homeController->tabController->ChangeTab(FooterTab::HOME);
    } else if (auto* native = app().Find<quorvane::NativeUtility>()) {
        native->ShowToast("Login fail!");
    }
}

}  // namespace Carrom
