#pragma once
// The session's side of the server: the start-up calls, the periodic user sync, the logged-out
// session, the offline match counters, the coin claims, and what the last sync returned. It lives on
// the session object (beside GameUtility, kept across scenes) and is reachable per Application as
// ServerSession::Instance(app).
//
// Timing (all routines of this component, so the test steps the Application's clocks):
//   created:  "ServerTime" = device time, "appVisit"; 10 s of real time later "getAllCountry". A
//             preference file that cannot be written is said once, with a toast (kChangesNotKept).
//   started:  the trick-shot levels are decoded and "getTrickShortData" (or "updateTrickShortData"
//             with the pending progress) is sent; the home controller is looked for every 0.1 s of
//             real time and asked to open the HOME tab.
//   HOME tab: OpenHomeTab clears PauseSync, syncs and asks for the trick-shot levels again (unless
//             a trick-shot request is still out: each is sent once, not once per caller).
//   sync:     "userLogin" as a guest when nobody is signed in, else "syncUserData"; the next one 180 s
//             of game time after a good sync, 2 s after a guest login or a counters report, and 5 s
//             (10 s without any network) after a failed one. Every answer, whatever it holds, leads
//             to a next sync: one that does not decode or is refused is retried after 5 s.
// One answer's values are stored in one step (PreferenceManager::WriteTogether): a crash leaves the
// device with that answer or the one before, never a mix. Only a valid "OK" login replaces the account.
// The coin balance is only ever replaced by the server's figure. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Types.h"
#include "engine/core/Component.h"
#include "server/CallRestAPI.h"
#include "server/ServerActions.h"
#include "server/records/ServerRecords.h"

namespace Carrom {

class AlertDialog;
class SessionHomeController;

class ServerSession : public engine::Component {
public:
    static ServerSession* Instance(engine::Application& app);

    static constexpr double kCountryListDelaySeconds = 10;
    static constexpr double kNextSyncSeconds = 180;
    static constexpr double kFollowUpSyncSeconds = 2;
    static constexpr double kRetrySeconds = 5;
    static constexpr double kRetryOfflineSeconds = 10;
    static constexpr double kHomeLookupSeconds = 0.1;
    static constexpr std::string_view kChangesNotKept =
        "Your progress can't be saved on this device: changes made now will be lost when the game closes.";
    static constexpr std::string_view kStorePage =
        "https://play.google.com/store/apps/details?id=com.quorvane.carrom";

    // Kept from the last good sync (and the reward claims).
    FooterTab CurrentScreen = FooterTab::HOME;
    MatchSummary Matches;
    SpinRewardData SpinRewards;
    std::vector<RewardData> GiftRewardData;
    DailyRewardData DailyRewards;
    AdData adData;
    AdsSetting adsSetting;
    std::vector<OnlineClub> OnlineClubs;
    // The server's word on whether a bot opponent is shown as the computer (from the last sync).
    bool PresentBotAsComputer = true;
    std::string LastSyncServerTime;
    ::Carrom::TrickShotResponse TrickShotResponse;
    std::vector<TrickShot> TrickShots;

    bool IsSyncInProgress = false;
    bool PauseSync = false;  // set by the login panel and the profile editor while they are open
    bool IsAddCoinInProgress = false;
    bool IsUpdateAvailable = true;

    // Set by the home screen while it is shown: the gift, spinner and daily data after a good sync.
    std::function<void(const std::vector<RewardData>&, const SpinRewardData&, const DailyRewardData&)>
        OnRwardedDataActivation;

    // What the feature screens plug in; each may stay empty.
    struct Hooks {
        std::function<void()> refreshHeader;      // the stored profile changed
        std::function<void()> openProfileEditor;  // a new guest was registered
        std::function<void()> requestFriendList;  // the social component's friend list
        std::function<void(const AdData&)> adDataArrived;
        std::function<void(const ServerAnswer<PromotionalRewardsData>&)> promotionalRewards;
        std::function<void(const std::string& roomId)> challengeRoom;  // a tapped challenge: join by room id
        std::function<void()> openFriendsTab;
        std::function<void()> dailyDoubleReward;  // rewarded videos, by RewardVideoShowOn
        std::function<void(const RewardData&)> giftReward;
        std::function<void()> spinAgain;
        std::function<void()> winRewardCompleted;
    } hooks;

    // The opening of the HOME tab (and every return to it).
    void OpenHomeTab();
    void SyncUserData();

    void AppVisit();
    void CountryList();
    void GetTrickShotDataFromServer();
    void UpdateTrickShotData(std::string data);
    // `source` "DAILY", "SPIN", "GIFT" or "WIN_REWARDS". `done` gets the answer (any code).
    // `viewTicket`: AdController::ShowRewardedVideo's, for a claim a video pays for.
    void AddCoin(double coin, std::string_view source, std::string_view sourceSubType,
                 std::string_view currentDayId,
                 std::function<void(const ServerAnswer<AllCoinRewards>&)> done = {},
                 std::string_view claimKey = {}, std::int64_t spinStart = -1,
                 std::string_view viewTicket = {});
    void UpdateMatchHistoryForLocalAndComputer(std::string_view matchType, int totalMatch, int totalWon,
                                               int totalLose);
    void UpdateAdImpression();
    void UpdateAdClick(std::string_view adId, std::string_view adType, std::string_view adNetworkType);

    void SetUserLoginDetail(const UserLoginDetail& userLoginDetail);
    // The values `userDetail` carries (absent ones keep what is stored), then the header refresh.
    void SetUserDetail(const UserDetailUpdate& userDetail);

    // Trick-shot level store.
    void GetTrickShotData();
    void UpdateTrickShotData();  // writes TrickShotResponse back into the preferences
    bool HasNextLevelTrickShot(int currentLevelId) const;
    std::optional<TrickShot> GetNextTrickShotLevel(int currentLevelId) const;
    int TotalTrickStar() const { return TrickShotResponse.TotalStarCollected(); }
    // A trick-shot request is sent and not answered yet.
    bool trickShotRequestOut() const { return trickShotRequestsOut_ > 0; }

    bool CalculateFee(int entryFee) const;

    // An alert over the current screen; no negative action: a single button.
    using AlertAction = std::function<void(AlertDialog&)>;
    AlertDialog& ShowAlert(std::string message, std::string positiveButtonName,
                           std::string negativeButtonName, AlertAction positiveButtonAction,
                           AlertAction negativeButtonAction = {});
    AlertDialog& ShowAlert(std::string title, std::string message, std::string positiveButtonName,
                           std::string negativeButtonName, AlertAction positiveButtonAction,
                           AlertAction negativeButtonAction = {});

    void AppUpdate(const AppUpdateData& appUpdateData);
    void ActionOnPendingNotification();
    // A rewarded video finished: pays out to the owner named by RewardVideoShowOn.
    void OnRewardVideoCompleted();

    // Every session answer comes back here.
    void OnResult(const std::string& action, const Payload& payload, int resultCode,
                  const std::optional<std::string>& result, const std::string& error);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Send(std::string action, Payload payload);
    void ScheduleSync(double seconds);
    engine::Routine DelayedSync(double seconds);
    engine::Routine CountryListLater();
    engine::Routine OpenHomeWhenFound();
    SessionHomeController* FindHomeController() const;
    void Logout();
    void OnSyncAnswer(int resultCode, const std::optional<std::string>& result);
    void OnLoginAnswer(int resultCode, const std::optional<std::string>& result);
    void OnTrickShotAnswer(const std::string& action, int resultCode,
                           const std::optional<std::string>& result);
    void OnCountersReported(const Payload& payload);
    void OnAdImpressionsAcknowledged(const Payload& payload);

    bool duplicate_ = false;
    int trickShotRequestsOut_ = 0;  // trick-shot requests sent and not yet answered
    bool loginRefusalLogged_ = false;
};

// Makes the session object (GameUtility and ServerSession) with the first "Home" scene, and until
// the home screen's own controllers exist, gives each "Home" a stand-in that opens the HOME tab.
void InstallServerSession(engine::Application& app);

}  // namespace Carrom
