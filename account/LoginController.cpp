/*
 * Carries a login from the chosen account type to the stored account. Social and guest logins meet
 * in RequestForLogin, which sends one "userLogin"; every outcome of it, a failed send included,
 * ends in OnLoginAnswer, which keeps or replaces the account and then reports to the listener. The
 * stored account is touched in that last step and not before, so an attempt that breaks off
 * earlier changes nothing. After a social success the list of playing friends goes to the server
 * as a separate action whose answer is ignored.
 */
#include "account/LoginController.h"

#include "account/SocialLogin.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/Utility.h"

namespace Carrom {

namespace {

// The first entry with this key wins; a missing key and a null value both give an empty string.
std::string FieldOf(const Payload& payload, std::string_view key) {
    for (const auto& [k, v] : payload)
        if (k == key) return v.value_or("");
    return {};
}

}  // namespace

LoginController* LoginController::Of(engine::Application& app) {
    return app.world().FindObjectOfType<LoginController>(true);
}

SocialLogin* LoginController::Social() const {
    return app().Find<SocialLogin>();
}

// With no listener installed the result is dropped.
void LoginController::Report(bool isSuccess, std::string_view loginType, std::string_view message) {
    // Copied: a listener may replace itself.
    if (auto listener = OnLoginResult) listener(isSuccess, loginType, message);
}

void LoginController::LoginAsFacebook() {
    SocialLogin* social = Social();
    if (!social) return Report(false, Constant::LoginType::FB_LOGIN, kSocialFailed);
    // The answer may come after this component is gone, so the lifetime token is tested before
    // `this` is touched.
    social->Login([alive = LifetimeToken(), this](std::optional<SocialAccount> account, std::string error) {
        if (alive.expired()) return;
        if (!account) {
            engine::LogInfo("social login: " + error);
            return Report(false, Constant::LoginType::FB_LOGIN, kSocialFailed);
        }
        GuestOrSocialLogin login;
        login.loginType = std::string(Constant::LoginType::FB_LOGIN);
        login.socialLoginId = account->socialId;
        login.loginToken = account->token;
        login.userName = account->name;
        login.imageId = 0;
        RequestForLogin(std::move(login));
    });
}

// Neither the stored account nor the social session is dropped here. Both go in OnLoginAnswer once
// the guest is confirmed, so a failed request leaves the player signed in as before.
void LoginController::LogoutFacebookFromProfile() {
    GuestOrSocialLogin login;
    login.loginType = std::string(Constant::LoginType::GUEST);
    login.userName = Utility::GetRandomUserName(app().random());
    login.imageId = 0;
    RequestForLogin(std::move(login));
}

void LoginController::RequestForLogin(GuestOrSocialLogin login) {
    if (auto* prefs = app().Find<PreferenceManager>()) {
        // Fills gaps only: a country or state set by the caller is kept.
        if (login.countryName.empty()) login.countryName = prefs->countryName();
        if (login.state.empty()) login.state = prefs->UserState();
    }
    // Set before sending, because the failed-send path below clears it through OnLoginAnswer.
    inProgress_ = true;
    // The login type is read back from the request's own payload, so the answer is matched to what
    // was sent and not to the account stored now.
    const bool sent = SendAction(
        *this, "userLogin", ServerActions::UserLogin(ClientFields::Of(app()), login),
        [this](const std::string&, const Payload& payload, int code, const std::optional<std::string>& result,
               const std::string&) { OnLoginAnswer(FieldOf(payload, "login_type"), code, result); });
    // A request that could not be sent takes the same path as a failed answer, so the flag is
    // cleared and the listener still hears of it.
    if (!sent) OnLoginAnswer(login.loginType, 0, std::nullopt);
}

void LoginController::OnLoginAnswer(const std::string& loginType, int resultCode,
                                    const std::optional<std::string>& result) {
    // Cleared first, so a listener called from Report already sees no request in progress.
    inProgress_ = false;
    PreferenceManager& prefs = PreferenceManager::Of(app());
    // Any type other than "FB_LOGIN", an empty one included, is handled as a guest login.
    const bool social = loginType == Constant::LoginType::FB_LOGIN;
    const auto answer = DecodeAnswer<LoginResponse>("userLogin", resultCode, result);
    const std::optional<UserLoginDetail> login = ValidLogin(answer);
    if (!login) {
        // The account that was there stays: only a confirmed new one replaces it.
        prefs.IsNewUser(false);
        if (answer.answered)
            engine::LogWarning("the login answer is not a valid \"OK\" (" + answer.Status() +
                               "); the stored account is kept");
        // The social sign-in succeeded but the server did not accept it, so the social session is
        // closed too.
        if (social && Social()) Social()->Logout();
        return Report(false, social ? Constant::LoginType::FB_LOGIN : Constant::LoginType::GUEST,
                      social ? kSocialFailed : kGuestFailed);
    }
    // Reached only with a valid login in hand. Clearing comes before the writes below; the other
    // way round it would wipe the new account.
    prefs.ClearPreference();
    prefs.WriteTogether([&] {
        prefs.UserId(login->userId);
        prefs.AccessToken(login->accessToken);
        StoreUserDetail(app(), ProfileOf(answer.body));
        prefs.LoginType(social ? Constant::LoginType::FB_LOGIN : Constant::LoginType::GUEST);
        prefs.IsInstallReferrerUrlSend(true);
        prefs.IsFBLogin(social);
        prefs.IsNewUser(false);
    });
    ServerSession* session = ServerSession::Instance(app());
    // Runs after the new account is stored, so a header that reads the preferences finds the new
    // player.
    if (session && session->hooks.refreshHeader) session->hooks.refreshHeader();
    if (social) {
        Report(true, Constant::LoginType::FB_LOGIN, "Success");
        // Needs the social session still open, which is why this branch returns before the logout
        // below.
        GetUserFacebookFriends();
        return;
    }
    if (session) session->GetTrickShotDataFromServer();
    // Ends a social session left from the earlier account, as when LogoutFacebookFromProfile asked
    // for the guest.
    if (SocialLogin* s = Social(); s && s->IsLoggedIn()) s->Logout();
    Report(true, Constant::LoginType::GUEST, "Success");
}

void LoginController::GetUserFacebookFriends() {
    SocialLogin* social = Social();
    if (!social || !social->IsLoggedIn()) return;
    social->FriendsWhoPlay([alive = LifetimeToken(), this](std::optional<std::vector<std::string>> ids) {
        // No list at all means the friends could not be read; an empty list passes here and is
        // stopped in UpdateFacebookFriends.
        if (alive.expired() || !ids) return;
        UpdateFacebookFriends(*ids);
    });
}

// Joins the usable ids with commas: "12", "", "a7", "34" become "12,34". When none is left nothing
// is sent, so the server's list is not overwritten with an empty one.
void LoginController::UpdateFacebookFriends(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids) {
        // Ids are digits at the social network; anything else would break the list the server reads.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
        // Tests the joined text and not the position, so a skipped id leaves no stray comma.
        if (!joined.empty()) joined += ',';
        joined += id;
    }
    if (joined.empty()) return;
    SendAction(*this, "updateFacebookFriends",
               ServerActions::UpdateFacebookFriends(ClientFields::Of(app()), joined),
               [](const std::string&, const Payload&, int, const std::optional<std::string>&,
                  const std::string&) {});
}

}  // namespace Carrom
