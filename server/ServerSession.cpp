/*
 * Keeps one session component alive for the account and moves server answers into the preferences,
 * the shared reward and level fields, and the screen hooks. InstallServerSession adds it when the
 * Home scene loads; Awake and Start send the first requests, and opening the HOME tab starts the
 * syncing. Requests sent through Send come back to OnResult, which picks a handler by action name,
 * while coin claims and promotional offers carry their own callbacks. Sync and login answers
 * normally set the timer for the next sync, so the cycle feeds itself. IsSyncInProgress lets one
 * sync or login run at a time and has to be lowered before another can start.
 */
#include "server/ServerSession.h"

#include <algorithm>
#include <charconv>

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "server/AlertDialog.h"
#include "server/DateUtility.h"
#include "server/GameUtility.h"
#include "server/HomeControllers.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/Utility.h"

namespace Carrom {
namespace {

// The first entry with the key wins. A missing key and a key without a value both give an empty
// string, so a caller can't tell them apart.
std::string FieldOf(const Payload& payload, std::string_view key) {
    for (const auto& [k, v] : payload)
        if (k == key) return v.value_or("");
    return {};
}

// Text that doesn't start with a number, or one too large for int, leaves the 0 set here; "12x"
// gives 12, since parsing stops at the first character that doesn't fit.
int IntOf(const Payload& payload, std::string_view key) {
    const std::string text = FieldOf(payload, key);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Until the home screen's controllers exist, "Home" opens the HOME tab through this.
class InterimHomeController final : public engine::Component,
                                    public SessionHomeController,
                                    public SessionHome {
public:
    // The requested view is ignored: whichever ViewId is passed, the HOME tab is opened, and
    // without a session nothing happens.
    void GoToHome(ViewId) override {
        if (ServerSession* session = ServerSession::Instance(app())) session->OpenHomeTab();
    }
    void SetSpinWheelButtonActive(bool) override {}
    void Show(ViewId) override {}
};

}  // namespace

// The result can be null, when no session is provided, so callers test it before use.
ServerSession* ServerSession::Instance(engine::Application& app) {
    return app.Find<ServerSession>();
}

// A second session marks itself as a duplicate and stops here. Start and OnDestroy test the same
// flag, so the duplicate sends no requests and doesn't withdraw the registration that belongs to
// the first.
void ServerSession::Awake() {
    if (ServerSession* existing = Instance(app()); existing && existing != this) {
        duplicate_ = true;
        return;
    }
    app().services().Provide<ServerSession>(this);
    PreferenceManager& prefs = PreferenceManager::Of(app());
    IsAddCoinInProgress = false;
    IsUpdateAvailable = true;
    // The device's clock stands in as the stored server time until a sync answer brings a usable
    // one.
    prefs.ServerTime(DeviceLocalTimeText());
    if (!prefs.KeepsChanges())
        if (auto* native = app().Find<quorvane::NativeUtility>()) native->ShowToast(kChangesNotKept);
    StartCoroutine(CountryListLater());
    AppVisit();
}

void ServerSession::Start() {
    if (duplicate_) return;
    // Loads the stored levels into memory first, so TrickShots is filled before any server answer
    // arrives.
    GetTrickShotData();
    StartCoroutine(OpenHomeWhenFound());
    // Wins that the server hasn't acknowledged in an earlier run are still stored here. They are
    // reported in place of the plain fetch, because the answer to the report brings the levels
    // too.
    const std::string pending = PreferenceManager::Of(app()).TrickShotCompletedData();
    if (pending.empty())
        GetTrickShotDataFromServer();
    else
        UpdateTrickShotData(pending);
}

void ServerSession::OnDestroy() {
    if (!duplicate_) app().services().Withdraw<ServerSession>(this);
}

// The action name and the payload are handed back together with the answer. OnCountersReported and
// OnAdImpressionsAcknowledged depend on that: they settle what was actually sent, not what is
// stored by the time the answer comes.
void ServerSession::Send(std::string action, Payload payload) {
    SendAction(
        *this, std::move(action), std::move(payload),
        [this](const std::string& a, const Payload& p, int code, const std::optional<std::string>& result,
               const std::string& error) { OnResult(a, p, code, result, error); });
}

SessionHomeController* ServerSession::FindHomeController() const {
    return app().world().FindObjectOfType<SessionHomeController>();
}

// Looks for a home controller every kHomeLookupSeconds and then asks it for HOME. With the interim
// controller this leads to OpenHomeTab and so to the first sync.
engine::Routine ServerSession::OpenHomeWhenFound() {
    while (!FindHomeController()) co_await engine::WaitForSecondsRealtime{kHomeLookupSeconds};
    FindHomeController()->GoToHome(ViewId::HOME);
}

engine::Routine ServerSession::CountryListLater() {
    co_await engine::WaitForSecondsRealtime{kCountryListDelaySeconds};
    CountryList();
}

// SyncUserData checks its own conditions after the wait. A timer that ends while a sync is out,
// while syncing is paused or outside the Home scene does nothing and sets no new timer;
// OpenHomeTab can start the cycle again.
engine::Routine ServerSession::DelayedSync(double seconds) {
    co_await engine::WaitForSeconds{seconds};
    SyncUserData();
}

// Timers are not merged or cancelled: a sync answer can leave several pending at once.
// IsSyncInProgress keeps those that end during a running sync from sending a second one.
void ServerSession::ScheduleSync(double seconds) {
    StartCoroutine(DelayedSync(seconds));
}

void ServerSession::OpenHomeTab() {
    CurrentScreen = FooterTab::HOME;
    // Has to come before SyncUserData, which returns at once while PauseSync is set.
    PauseSync = false;
    SyncUserData();
    GetTrickShotDataFromServer();
}

// Sends either a guest login or a sync, depending on whether the preferences hold a login. Both
// share the IsSyncInProgress flag, which is raised before sending and lowered by the handler of
// the answer.
void ServerSession::SyncUserData() {
    if (IsSyncInProgress || PauseSync || !FindHomeController() ||
        app().scenes().activeSceneName() != Constant::SceneName::Home)
        return;
    IsSyncInProgress = true;
    PreferenceManager& prefs = PreferenceManager::Of(app());
    const ClientFields c = ClientFields::Of(app());
    if (!prefs.IsLogin()) {
        // The social id and token keep their empty defaults, since this path signs in as a guest.
        // OnLoginAnswer sets the timer for the sync that follows.
        GuestOrSocialLogin login;
        login.loginType = std::string(Constant::LoginType::GUEST);
        login.userName = prefs.UserName();
        login.imageId = prefs.UserImageId();
        login.countryName = prefs.countryName();
        login.state = prefs.UserState();
        Send("userLogin", ServerActions::UserLogin(c, login));
        return;
    }
    Send("syncUserData", ServerActions::SyncUserData(c, prefs.UserName(), prefs.UserImageId(),
                                                     prefs.countryName(), prefs.UserState()));
}

void ServerSession::AppVisit() {
    Send("appVisit", ServerActions::AppVisit(ClientFields::Of(app())));
}
void ServerSession::CountryList() {
    Send("getAllCountry", ServerActions::GetAllCountry(ClientFields::Of(app())));
}
void ServerSession::GetTrickShotDataFromServer() {
    // The answer to one that is out (either action's) brings the levels anyway.
    if (trickShotRequestsOut_ > 0) return;
    // Counts requests of both trick shot actions; OnTrickShotAnswer takes one off for each answer,
    // including failed ones, so a lost connection doesn't block later fetches.
    ++trickShotRequestsOut_;
    Send("getTrickShortData", ServerActions::GetTrickShortData(ClientFields::Of(app())));
}
// Unlike the plain fetch, this isn't held back by a request already out, because it carries wins
// the server has yet to learn of. The overload without arguments sends nothing; it writes
// TrickShots to the preferences.
void ServerSession::UpdateTrickShotData(std::string data) {
    ++trickShotRequestsOut_;
    Send("updateTrickShortData",
         ServerActions::UpdateTrickShortData(ClientFields::Of(app()), data,
                                             PreferenceManager::Of(app()).TrickShotCompletedShotLogs()));
}

// Claims coins and reports the outcome to `done`. It calls SendAction directly instead of Send so
// that the callback can carry `done` along.
void ServerSession::AddCoin(double coin, std::string_view source, std::string_view sourceSubType,
                            std::string_view currentDayId,
                            std::function<void(const ServerAnswer<AllCoinRewards>&)> done,
                            std::string_view claimKey, std::int64_t spinStart, std::string_view viewTicket) {
    // While this is set, OnSyncAnswer still replaces the reward lists but doesn't pass them to
    // OnRwardedDataActivation.
    IsAddCoinInProgress = true;
    SendAction(*this, "addCoin",
               ServerActions::AddCoin(ClientFields::Of(app()), coin, source, sourceSubType, currentDayId,
                                      claimKey, spinStart, viewTicket),
               [this, done = std::move(done)](const std::string& action, const Payload&, int code,
                                              const std::optional<std::string>& result, const std::string&) {
                   const auto answer = DecodeAnswer<AllCoinRewards>(action, code, result);
                   // Cleared on every answer: a claim that failed must not hold back the rewards of
                   // every later sync of this run.
                   IsAddCoinInProgress = false;
                   // The answer text is parsed a second time as CoinAnswer, where the balance is
                   // optional: if it is absent, the stored balance stays. When present it replaces
                   // the stored one, so the claimed amount must not be added here as well. A 200
                   // that isn't "OK" shows the toast; a failed request shows none and is left to
                   // `done`.
                   if (answer.IsOk()) {
                       if (auto balance = ParseRecord<CoinAnswer>(answer.body);
                           balance.value && balance.value->coinBalance)
                           PreferenceManager::Of(app()).CoinBalance(*balance.value->coinBalance);
                       DailyRewards = answer.record.dailyRewardData;
                       SpinRewards = answer.record.spinRewards;
                       GiftRewardData = answer.record.giftRewardData;
                   } else if (answer.answered) {
                       if (auto* native = app().Find<quorvane::NativeUtility>())
                           native->ShowToast("Coin collection fail!");
                   }
                   // Runs last, so the caller already sees the new balance and reward lists. It is
                   // called on failures too and has to check the answer itself.
                   if (done) done(answer);
               });
}

void ServerSession::UpdateMatchHistoryForLocalAndComputer(std::string_view matchType, int totalMatch,
                                                          int totalWon, int totalLose) {
    // Nothing is taken off the counters at this point. The totals travel in the payload, and
    // OnCountersReported subtracts them once the server says "OK"; after a failure they stay for
    // the next report.
    Send("updateMatchHistoryForLocalAndComputer",
         ServerActions::UpdateMatchHistoryForLocalAndComputer(ClientFields::Of(app()), matchType, totalMatch,
                                                              totalWon, totalLose));
}

// Sends the stored text unchanged and leaves it stored. OnAdImpressionsAcknowledged removes the
// entries after an "OK", so a failed report can be sent again.
void ServerSession::UpdateAdImpression() {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    const std::string stored = prefs.AdsImpressionData();
    if (stored.empty()) return;
    Send("updateAdImpressionNew", ServerActions::UpdateAdImpressionNew(
                                      ClientFields::Of(app()), stored,
                                      ServerActions::TimeSpanOffset(DateUtility::DeviceOffsetMinutes())));
}

void ServerSession::UpdateAdClick(std::string_view adId, std::string_view adType,
                                  std::string_view adNetworkType) {
    // The time and the offset are taken once, so that the date text and the offset field describe
    // the same moment. A click is not stored, and a failed report of it isn't repeated.
    const DateTime now{DateUtility::DeviceNowMs(), DateUtility::DeviceOffsetMinutes()};
    Send("adClick",
         ServerActions::AdClick(ClientFields::Of(app()), adId, adType, adNetworkType,
                                DateUtility::ConvertStringFromDateTime(now, DateUtility::kServerTimeFormat),
                                ServerActions::TimeSpanOffset(now.offsetMinutes)));
}

void ServerSession::SetUserLoginDetail(const UserLoginDetail& userLoginDetail) {
    // An absent or broken record: no user id -1 or empty token ever replaces the account.
    if (userLoginDetail.userId <= 0 || userLoginDetail.accessToken.empty()) return;
    PreferenceManager& prefs = PreferenceManager::Of(app());
    // The id and the token are written as one step, so a token is not left stored beside another
    // account's id. OnLoginAnswer calls this inside its own WriteTogether, which makes it part of
    // that larger step.
    prefs.WriteTogether([&] {
        prefs.UserId(userLoginDetail.userId);
        prefs.AccessToken(userLoginDetail.accessToken);
    });
}

void ServerSession::SetUserDetail(const UserDetailUpdate& userDetail) {
    StoreUserDetail(app(), userDetail);
    // When the caller is inside WriteTogether, as both answer handlers are, the header refresh
    // runs within that step, before the caller's remaining work.
    if (hooks.refreshHeader) hooks.refreshHeader();
}

// Stored text that is empty or doesn't decode gives a record without levels. TrickShots is a
// second copy of the list: changes made to it reach the preferences through UpdateTrickShotData(),
// and calling this again before that discards them.
void ServerSession::GetTrickShotData() {
    auto parsed = ParseRecord<::Carrom::TrickShotResponse>(PreferenceManager::Of(app()).TrickShotData());
    TrickShotResponse = parsed.value ? std::move(*parsed.value) : ::Carrom::TrickShotResponse{};
    TrickShots = TrickShotResponse.trickShots;
}

void ServerSession::UpdateTrickShotData() {
    TrickShotResponse.trickShots = TrickShots;
    PreferenceManager::Of(app()).TrickShotData(RecordToText(TrickShotResponse));
}

// "Next" means the id one higher, not the next place in the list. With ids 1, 2 and 4, asking
// after 2 finds nothing, although 4 exists.
std::optional<TrickShot> ServerSession::GetNextTrickShotLevel(int currentLevelId) const {
    for (const TrickShot& level : TrickShots)
        if (level.id == currentLevelId + 1) return level;
    return std::nullopt;
}

// The stars of all levels count, not just those up to the current one. With stars 3, 2 and 1 the
// sum is 6: a next level requiring 6 is open, one requiring 7 is not. After the last level the
// result is false.
bool ServerSession::HasNextLevelTrickShot(int currentLevelId) const {
    int stars = 0;
    for (const TrickShot& level : TrickShots) stars += level.star;
    const auto next = GetNextTrickShotLevel(currentLevelId);
    return next && stars >= next->requiredStar;
}

// A balance equal to the fee is enough: 500 coins cover a fee of 500.
bool ServerSession::CalculateFee(int entryFee) const {
    return PreferenceManager::Of(app()).CoinBalance() >= entryFee;
}

AlertDialog& ServerSession::ShowAlert(std::string message, std::string positiveButtonName,
                                      std::string negativeButtonName, AlertAction positiveButtonAction,
                                      AlertAction negativeButtonAction) {
    return AlertDialog::Show(app(), std::nullopt, std::move(message), std::move(positiveButtonName),
                             std::move(negativeButtonName), std::move(positiveButtonAction),
                             std::move(negativeButtonAction));
}

AlertDialog& ServerSession::ShowAlert(std::string title, std::string message, std::string positiveButtonName,
                                      std::string negativeButtonName, AlertAction positiveButtonAction,
                                      AlertAction negativeButtonAction) {
    return AlertDialog::Show(app(), std::move(title), std::move(message), std::move(positiveButtonName),
                             std::move(negativeButtonName), std::move(positiveButtonAction),
                             std::move(negativeButtonAction));
}

void ServerSession::AppUpdate(const AppUpdateData& appUpdateData) {
    // OnSyncAnswer tests this flag before calling here, so repeated syncs don't stack up further
    // update dialogs.
    IsUpdateAvailable = false;
    auto install = [this](AlertDialog& dialog) {
        if (auto* native = app().Find<quorvane::NativeUtility>()) native->OpenURL(kStorePage);
        dialog.Dismiss();
    };
    if (appUpdateData.isForceUpdate)
        ShowAlert(appUpdateData.message, "Install", "", install);
    else
        ShowAlert(appUpdateData.message, "Install", "Skip", install,
                  [](AlertDialog& dialog) { dialog.Dismiss(); });
}

void ServerSession::ActionOnPendingNotification() {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    // A copy of the text is taken and parsed before the stored one is cleared. Data that doesn't
    // decode, or has an identifier not handled below, is therefore dropped and not tried again.
    const std::string pending = prefs.PendingNotificationData();
    if (pending.empty()) return;
    auto parsed = ParseRecord<NotificationData>(pending);
    // Cleared first, so that a notification is acted on at most once.
    prefs.PendingNotificationData("");
    if (!parsed.value) return;
    if (parsed.value->identifier == Constant::NotificationIdentifires::CHALLENGE) {
        if (hooks.challengeRoom) hooks.challengeRoom(parsed.value->extraData.roomId);
    } else if (parsed.value->identifier == Constant::NotificationIdentifires::FRIEND_REQUEST) {
        if (hooks.openFriendsTab) hooks.openFriendsTab();
    }
}

void ServerSession::OnRewardVideoCompleted() {
    // The video's completion carries no purpose of its own; the owner stored in the preferences
    // decides which reward hook runs. An unknown owner runs none.
    const std::string owner = PreferenceManager::Of(app()).RewardVideoShowOn();
    using Source = Constant::CollectedCoinSource;
    if (owner == Source::DAILY) {
        if (hooks.dailyDoubleReward) hooks.dailyDoubleReward();
    } else if (owner == Source::ADS_REWARD_GIFT_1 || owner == Source::ADS_REWARD_GIFT_2 ||
               owner == Source::ADS_REWARD_GIFT_3) {
        // The gift is looked up in the latest list from a sync or a coin claim. If that list no
        // longer holds the type, no reward is given.
        for (const RewardData& gift : GiftRewardData)
            if (gift.rewardType == owner && hooks.giftReward) hooks.giftReward(gift);
    } else if (owner == Source::SPIN) {
        if (hooks.spinAgain) hooks.spinAgain();
    } else if (owner == Source::WIN_REWARDS) {
        if (hooks.winRewardCompleted) hooks.winRewardCompleted();
    }
}

void ServerSession::Logout() {
    // Cleared before going home, so that a sync started by the home view finds no login and signs
    // in as a guest instead of using the old account.
    PreferenceManager::Of(app()).ClearPreference();
    if (SessionHomeController* controller = FindHomeController()) controller->GoToHome(ViewId::HOME);
}

// Routes an answer by its action name; a name not listed here is ignored. An action newly sent
// through Send needs a branch of its own if its answer matters.
void ServerSession::OnResult(const std::string& action, const Payload& payload, int resultCode,
                             const std::optional<std::string>& result, const std::string&) {
    if (action == "syncUserData") return OnSyncAnswer(resultCode, result);
    if (action == "userLogin") return OnLoginAnswer(resultCode, result);
    if (action == "getTrickShortData" || action == "updateTrickShortData")
        return OnTrickShotAnswer(action, resultCode, result);
    if (action == "getAllCountry") {
        const auto answer = DecodeAnswer<CountryStateCityData>(action, resultCode, result);
        // The decoded record, not the text: what it held beyond the record is not kept.
        if (answer.IsOk())
            PreferenceManager::Of(app()).CountryStateList(RecordToText(answer.record));
        else if (answer.answered && answer.Status() == RequestStatusWord::USER_LOGOUT && FindHomeController())
            Logout();
        return;
    }
    if (action == "updateMatchHistoryForLocalAndComputer") {
        // Anything but "OK" leaves the counters untouched, so a later sync reports the same
        // matches again.
        if (DecodeAnswer<SyncResponse>(action, resultCode, result).IsOk()) OnCountersReported(payload);
        return;
    }
    if (action == "updateAdImpressionNew") {
        if (DecodeAnswer<RequestResult>(action, resultCode, result).IsOk())
            OnAdImpressionsAcknowledged(payload);
        return;
    }
    // Nothing of these answers is used. They are decoded because DecodeAnswer logs a body that
    // doesn't parse.
    if (action == "appVisit" || action == "adClick")
        (void)DecodeAnswer<RequestResult>(action, resultCode, result);
}

// Handles three cases: no answer sets a retry timer, "OK" spreads the data and starts the
// follow-up requests, and a logout clears the account. Whatever remains, including a logout word
// while no home controller exists, is retried after kRetrySeconds.
void ServerSession::OnSyncAnswer(int resultCode, const std::optional<std::string>& result) {
    const auto answer = DecodeAnswer<SyncResponse>("syncUserData", resultCode, result);
    PreferenceManager& prefs = PreferenceManager::Of(app());
    if (!answer.answered) {
        prefs.IsNewUser(false);
        IsSyncInProgress = false;
        ScheduleSync(Utility::IsNetworkAvaliable(app()) ? kRetrySeconds : kRetryOfflineSeconds);
        return;
    }
    const SyncResponse& sync = answer.record;
    if (answer.IsOk()) {
        LastSyncServerTime = sync.serverTime;
        Matches = sync.matches;
        SpinRewards = sync.spinRewards;
        GiftRewardData = sync.giftRewardData;
        DailyRewards = sync.dailyRewards;
        adData = sync.adData;
        adsSetting = sync.adsSettings;
        OnlineClubs = sync.onlineClubs;
        PresentBotAsComputer = sync.presentBotAsComputer;
        // The server time and the user's values are stored as one step. An empty start time is
        // skipped and leaves the earlier one in place.
        prefs.WriteTogether([&] {
            if (std::string start =
                    DateUtility::ServerTimeAtStartup(sync.serverTime, app().time().realtimeSinceStartup);
                !start.empty())
                prefs.ServerTime(start);
            SetUserDetail(ProfileOf(answer.body));
        });
        ScheduleSync(kNextSyncSeconds);
        if (hooks.adDataArrived) hooks.adDataArrived(adData);
        // Asked for again after each "OK" sync. The hook receives the answer even when it failed,
        // so it must check the outcome before using the offers.
        SendAction(*this, "getPromotionalRewardData",
                   ServerActions::GetPromotionalRewardData(ClientFields::Of(app())),
                   [this](const std::string& action, const Payload&, int code,
                          const std::optional<std::string>& body, const std::string&) {
                       const auto offers = DecodeAnswer<PromotionalRewardsData>(action, code, body);
                       if (hooks.promotionalRewards) hooks.promotionalRewards(offers);
                   });
        // While a scene change is pending, the friend list, reward display, match reports and
        // pending notification are skipped; they wait for a later sync. A missing GameUtility
        // counts as no change pending.
        GameUtility* session = GameUtility::Instance(app());
        if (!session || !session->IsTakeActionToChangeScene) {
            if (hooks.requestFriendList) hooks.requestFriendList();
            if (!IsAddCoinInProgress && OnRwardedDataActivation)
                OnRwardedDataActivation(GiftRewardData, SpinRewards, DailyRewards);
            if (prefs.TotalComputerMatch() > 0) {
                // Comes on top of the kNextSyncSeconds timer set above, so that a sync follows
                // soon after the match report.
                ScheduleSync(kFollowUpSyncSeconds);
                UpdateMatchHistoryForLocalAndComputer(
                    Constant::GameType::COMPUTER, prefs.TotalComputerMatch(), prefs.TotalComputerWonMatch(),
                    prefs.TotalComputerlossMatch());
            }
            if (prefs.TotalLocalMatch() > 0) {
                ScheduleSync(kFollowUpSyncSeconds);
                // Local matches are reported with a total alone; won and lost are sent as 0, and
                // OnCountersReported takes off just the total.
                UpdateMatchHistoryForLocalAndComputer(Constant::GameType::LOCAL, prefs.TotalLocalMatch(), 0,
                                                      0);
            }
            ActionOnPendingNotification();
        }
        if (IsUpdateAvailable &&
            sync.appUpdateData.currentVersionCodeAndroid > quorvane::NativeUtility::VersionCode())
            AppUpdate(sync.appUpdateData);
    } else if (answer.Status() == RequestStatusWord::USER_LOGOUT && FindHomeController()) {
        // Cleared first: the home view opens again at once and signs the device in as a new guest.
        IsSyncInProgress = false;
        Logout();
        // Skips the reset at the end of the method. Logout may already have sent a guest login,
        // and lowering the flag now would let a second one start beside it.
        return;
    } else {
        // Undecodable, refused or a word this client does not know: the server may mend itself.
        ScheduleSync(kRetrySeconds);
    }
    // Lowered last, so a hook above that leads back to SyncUserData doesn't start an overlapping
    // sync.
    IsSyncInProgress = false;
}

void ServerSession::OnLoginAnswer(int resultCode, const std::optional<std::string>& result) {
    const auto answer = DecodeAnswer<LoginResponse>("userLogin", resultCode, result);
    PreferenceManager& prefs = PreferenceManager::Of(app());
    if (!answer.answered) {
        prefs.IsNewUser(false);
        IsSyncInProgress = false;
        ScheduleSync(Utility::IsNetworkAvaliable(app()) ? kRetrySeconds : kRetryOfflineSeconds);
        return;
    }
    // ValidLogin demands "OK", a user id above 0 and a token. Any other answer stores nothing, and
    // the account in the preferences stays as it was.
    if (const auto login = ValidLogin(answer)) {
        prefs.WriteTogether([&] {
            prefs.IsFBLogin(false);
            // From here on ClientFields::Of leaves the install referrer empty. It is set on a
            // valid login alone, so after a refused one the referrer goes out again.
            prefs.IsInstallReferrerUrlSend(true);
            SetUserLoginDetail(*login);
            SetUserDetail(ProfileOf(answer.body));
        });
        if (hooks.openProfileEditor) hooks.openProfileEditor();
    } else if (!loginRefusalLogged_) {
        // The login is repeated after each refusal, so the warning is limited to once per session
        // to keep it from filling the log.
        loginRefusalLogged_ = true;
        engine::LogWarning("the guest login answer is not a valid \"OK\"; nothing of it is stored");
    }
    IsSyncInProgress = false;
    // Set after success and refusal alike. SyncUserData then chooses by IsLogin: a stored account
    // is synced, otherwise the guest login is tried again.
    ScheduleSync(kFollowUpSyncSeconds);
}

void ServerSession::OnTrickShotAnswer(const std::string& action, int resultCode,
                                      const std::optional<std::string>& result) {
    trickShotRequestsOut_ = std::max(0, trickShotRequestsOut_ - 1);
    const auto answer = DecodeAnswer<::Carrom::TrickShotResponse>(action, resultCode, result);
    // A failed or refused answer changes neither the stored levels nor the pending wins, which can
    // be sent again.
    if (!answer.IsOk()) return;
    PreferenceManager& prefs = PreferenceManager::Of(app());
    // A level won here and not yet acknowledged keeps its stars: an answer never lowers them.
    ::Carrom::TrickShotResponse levels = answer.record;
    // The higher star count wins, with the pending one limited to 0 to 3: server 1 and pending 3
    // give 3, server 2 and pending 1 give 2, and a pending 9 counts as 3. A pending level that the
    // answer doesn't list is not added.
    if (const auto pending = ParseRecord<TrickShotData>(prefs.TrickShotCompletedData()); pending.value)
        for (const TrickShot& won : pending.value->trickShots)
            for (TrickShot& level : levels.trickShots)
                if (level.id == won.id) level.star = std::max(level.star, std::clamp(won.star, 0, 3));
    // The pending wins are cleared in the same step that stores the merged levels, so an
    // interruption can't drop the wins before their stars are kept. An answer to getTrickShortData
    // leaves them pending, since it acknowledges no report.
    prefs.WriteTogether([&] {
        if (action == "updateTrickShortData") {
            prefs.TrickShotCompletedData("");
            prefs.TrickShotCompletedShotLogs("");
        }
        prefs.TrickShotData(RecordToText(levels));
    });
    // Reloads from the preferences, so the levels in memory match what was just stored.
    GetTrickShotData();
}

void ServerSession::OnCountersReported(const Payload& payload) {
    // Only what this report carried is taken off: the other match type's counters, and matches
    // played while the report was under way, wait for the next one.
    PreferenceManager& prefs = PreferenceManager::Of(app());
    // With 5 matches stored by now and 3 in the report, 2 remain. The floor of 0 covers counters
    // that shrank in the meantime, for instance when a logout cleared the preferences.
    auto less = [](int have, int reported) { return std::max(0, have - reported); };
    // These keys must match the ones the payload builder writes. A key that isn't found reads as
    // empty or 0, and then nothing is taken off.
    const std::string type = FieldOf(payload, "match_type");
    if (type == Constant::GameType::COMPUTER) {
        prefs.TotalComputerMatch(less(prefs.TotalComputerMatch(), IntOf(payload, "total_match")));
        prefs.TotalComputerWonMatch(less(prefs.TotalComputerWonMatch(), IntOf(payload, "total_won")));
        prefs.TotalComputerlossMatch(less(prefs.TotalComputerlossMatch(), IntOf(payload, "total_lose")));
    } else if (type == Constant::GameType::LOCAL) {
        prefs.TotalLocalMatch(less(prefs.TotalLocalMatch(), IntOf(payload, "total_match")));
    }
}

void ServerSession::OnAdImpressionsAcknowledged(const Payload& payload) {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    // Reads the list from the payload that was sent, because impressions may have been added to
    // the stored one since.
    auto sent = ParseRecord<AdsImpression>(FieldOf(payload, "ad_impressions"));
    auto kept = ParseRecord<AdsImpression>(prefs.AdsImpressionData());
    // What does not decode stays stored as it is, for a later try, rather than being emptied.
    if (!sent.value || !kept.value) return;
    AdsImpression stored = std::move(*kept.value);
    auto& list = stored.adsImprssions;
    // Entries are matched by impressionRequestId. If A and B were sent and A, B and C are stored
    // now, C stays for the next report.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const AdImpressionData& kept) {
                                  return std::any_of(
                                      sent.value->adsImprssions.begin(), sent.value->adsImprssions.end(),
                                      [&](const AdImpressionData& s) {
                                          return s.impressionRequestId == kept.impressionRequestId;
                                      });
                              }),
               list.end());
    prefs.AdsImpressionData(RecordToText(stored));
}

// Has to be called before the Home scene loads, since the work hangs on its sceneLoaded event. The
// callback keeps a reference to `app`, which must outlive it.
void InstallServerSession(engine::Application& app) {
    app.scenes().sceneLoaded.push_back([&app](const std::string& name) {
        if (name != Constant::SceneName::Home) return;
        engine::World& world = app.world();
        // Home can load many times in a run; a session that is still registered is kept and not
        // created again.
        if (!ServerSession::Instance(app)) {
            engine::GameObject& object = world.CreateObject("GameUtility");
            object.AddComponent<GameUtility>();
            object.AddComponent<ServerSession>();
        }
        // Checked separately from the session, because a reloaded scene may lack a controller
        // while the session lives on. A controller already present is used, and the interim one is
        // created just when there is none.
        if (!world.FindObjectOfType<SessionHomeController>())
            world.CreateObject("HomeController").AddComponent<InterimHomeController>();
    });
}

}  // namespace Carrom
