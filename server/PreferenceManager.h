#pragma once
// The game's typed view of the preference store: one property per stored key, with its key, type and
// default fixed here so that no other class spells a key. A getter reads the store every time; a
// setter writes at once, and the write is on disk when it returns.
//
// Flags are stored as integers 1 and 0 and read as true only when the stored value is exactly 1.
// A key never written reads as its default. Where null and empty differ (`FirebaseAppInstanceId`,
// `OnlineRoomName`, `PrivateRoomName`) the getter returns an optional.
//
// One PreferenceManager per Application, registered in its services (Install, Of). Main thread only.
// A failing write keeps the old value and is logged once per key; the game goes on. Values that
// belong together (one answer's profile) are written in one step with WriteTogether.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "server/records/AdRecords.h"

namespace engine {
class Application;
class Random;
}  // namespace engine

namespace Carrom {

class SecretStore;

class PreferenceManager {
public:
    // Finds a shipped text resource by name ("TrickShotData", "country_state_list"); nullopt when missing.
    using BuiltInText = std::function<std::optional<std::string>(std::string_view name)>;
    // The device's local time now, as "yyyy-MM-dd HH:mm:ss zzz".
    using DeviceTime = std::function<std::string()>;

    static constexpr const char* kFileName = "preferences.db";

    PreferenceManager(std::shared_ptr<engine::KeyValueStore> store, engine::Random& random,
                      BuiltInText builtInText, DeviceTime deviceTime = {});

    // Opens (or creates) the preference file in `dataDir` (made private, 0700, as the game's own
    // directory) and registers the manager with `app`. A file that reads but cannot be written is
    // played with as it is, and changes last for this run only. A corrupt or unreadable file is
    // moved aside and the game starts afresh, keeping what can still be read of kSalvagedKeys (the
    // account first). The returned text says what happened (empty when the file opened cleanly) and
    // has been logged, once.
    static std::string Install(engine::Application& app, const std::filesystem::path& dataDir,
                               BuiltInText builtInText, DeviceTime deviceTime = {});
    static PreferenceManager& Of(engine::Application& app);

    // What a damaged file is searched for before a fresh one replaces it: the account, so that the
    // device does not sign up again and orphan it, and what is still owed to the server.
    static const std::vector<std::string>& SalvagedKeys();

    // False when the file could be read but not written: what this run changes is lost at exit.
    bool KeepsChanges() const { return keepsChanges_; }

    // Runs `writes`, a function that only calls setters, and stores everything they set in one step:
    // after a crash the store holds all of it or none. Getters called inside read the old values.
    // Inside another WriteTogether, the writes become part of the outer step.
    void WriteTogether(const std::function<void()>& writes);

    // Account: a copy of the server's user record, written after login, each sync and by the profile editor.
    int UserId() const { return Int("UserId", 0); }
    void UserId(int value) { SetInt("UserId", value); }
    // A secret: in the secret store when one is in use (UseSecretStore), else in the 0600 file.
    std::string AccessToken() const;
    void AccessToken(std::string_view value);
    int UserImageId() const { return Int("imageId", 0); }
    void UserImageId(int value) { SetInt("imageId", value); }
    std::string countryName() const { return String("countryName", "World"); }
    void countryName(std::string_view value) { SetString("countryName", value); }
    std::string UserState() const { return String("StateName", ""); }
    void UserState(std::string_view value) { SetString("StateName", value); }
    std::string LoginType() const { return String("LoginType", "GUEST"); }
    void LoginType(std::string_view value) { SetString("LoginType", value); }
    bool IsFBLogin() const { return Flag("isFBLogin", false); }
    void IsFBLogin(bool value) { SetFlag("isFBLogin", value); }
    bool IsNewUser() const { return Flag("isNewUser", true); }
    void IsNewUser(bool value) { SetFlag("isNewUser", value); }
    int CoinBalance() const { return Int("CoinBalance", 0); }
    void CoinBalance(int value) { SetInt("CoinBalance", value); }
    int UserActualLevel() const { return Int("UserActualLevel", 0); }
    void UserActualLevel(int value) { SetInt("UserActualLevel", value); }
    int UserCurrentLevel() const { return Int("UserCurrentLevel", 0); }
    void UserCurrentLevel(int value) { SetInt("UserCurrentLevel", value); }
    int UserCurrentMaxLevel() const { return Int("UserCurrentMaxLevel", 0); }
    void UserCurrentMaxLevel(int value) { SetInt("UserCurrentMaxLevel", value); }
    int PlayeRank() const { return Int("PlayeRank", 0); }
    void PlayeRank(int value) { SetInt("PlayeRank", value); }
    std::string strikerSelectedName() const { return String("strikerSelectedName", "Common"); }
    void strikerSelectedName(std::string_view value) { SetString("strikerSelectedName", value); }
    std::string ReferralCode() const { return String("ReferralCode", ""); }
    void ReferralCode(std::string_view value) { SetString("ReferralCode", value); }
    std::string UsedReferralCode() const { return String("UsedReferralCode", ""); }
    void UsedReferralCode(std::string_view value) { SetString("UsedReferralCode", value); }
    std::string ShareGameMsg() const { return String("ShareGameMsg", ""); }
    void ShareGameMsg(std::string_view value) { SetString("ShareGameMsg", value); }
    std::string ShareMatchMsg() const { return String("ShareMatchMsg", ""); }
    void ShareMatchMsg(std::string_view value) { SetString("ShareMatchMsg", value); }
    std::string ShareFacebookFeedLink() const { return String("ShareFacebookFeedLink", ""); }
    void ShareFacebookFeedLink(std::string_view value) { SetString("ShareFacebookFeedLink", value); }
    std::string MatchingTimeRangeActiveForBot() const { return String("MatchingTimeRangeActiveForBot", ""); }
    void MatchingTimeRangeActiveForBot(std::string_view value) {
        SetString("MatchingTimeRangeActiveForBot", value);
    }
    std::string matchingType() const { return String("matchingType", ""); }
    void matchingType(std::string_view value) { SetString("matchingType", value); }
    bool IsAdFreeUser() const { return Flag("IsRemoveAdPurchased", false); }
    void IsAdFreeUser(bool value) { SetFlag("IsRemoveAdPurchased", value); }

    // Device, push and install tracking.
    std::string AndroidToken() const { return String("AndroidToken", ""); }
    void AndroidToken(std::string_view value) { SetString("AndroidToken", value); }
    std::string IOSToken() const { return String("IOSToken", ""); }
    void IOSToken(std::string_view value) { SetString("IOSToken", value); }
    std::optional<std::string> FirebaseAppInstanceId() const {
        return OptionalString("FirebaseAppInstanceId");
    }
    void FirebaseAppInstanceId(std::optional<std::string_view> value) {
        SetOptionalString("FirebaseAppInstanceId", value);
    }
    bool IsInstallReferrerUrlSend() const { return Flag("IsInstallReferrerUrlSend", false); }
    void IsInstallReferrerUrlSend(bool value) { SetFlag("IsInstallReferrerUrlSend", value); }
    std::string ReferrerUrl() const { return String("ReferrerUrl", ""); }
    void ReferrerUrl(std::string_view value) { SetString("ReferrerUrl", value); }
    std::string PendingNotificationData() const { return String("PendingNotificationData", ""); }
    void PendingNotificationData(std::string_view value) { SetString("PendingNotificationData", value); }

    // Advertising.
    std::string RewardVideoShowOn() const { return String("RewardVideoShowOn", ""); }
    void RewardVideoShowOn(std::string_view value) { SetString("RewardVideoShowOn", value); }
    std::string AdsImpressionData() const { return String("AdsImpressionData", ""); }
    void AdsImpressionData(std::string_view value) { SetString("AdsImpressionData", value); }

    // Game settings chosen on the menus.
    std::string GameType() const { return String("GameType", "ONLINE"); }
    void GameType(std::string_view value) { SetString("GameType", value); }
    int GameStyle() const { return Int("GamePlayStyle", 0); }
    void GameStyle(int value) { SetInt("GamePlayStyle", value); }
    int GameDifficulty() const { return Int("GameDifficulty", 2); }
    void GameDifficulty(int value) { SetInt("GameDifficulty", value); }
    int EntryFee() const { return Int("EntryFee", 100); }
    void EntryFee(int value) { SetInt("EntryFee", value); }
    std::string Player1() const { return String("Player1", "Player 1"); }
    void Player1(std::string_view value) { SetString("Player1", value); }
    std::string Player2() const { return String("Player2", "Player 2"); }
    void Player2(std::string_view value) { SetString("Player2", value); }
    bool IsSoundOnOff() const { return Flag("IsSoundOnOff", true); }
    void IsSoundOnOff(bool value) { SetFlag("IsSoundOnOff", value); }
    bool IsMusicOnOff() const { return Flag("IsMusicOnOff", true); }
    void IsMusicOnOff(bool value) { SetFlag("IsMusicOnOff", value); }
    bool IsVibrationOn() const { return Flag("IsVibrationOn", true); }
    void IsVibrationOn(bool value) { SetFlag("IsVibrationOn", value); }

    // Offline match counters, reported by the session sync and then zeroed.
    int TotalComputerMatch() const { return Int("TotalComputerMatch", 0); }
    void TotalComputerMatch(int value) { SetInt("TotalComputerMatch", value); }
    int TotalComputerWonMatch() const { return Int("TotalComputerWonMatch", 0); }
    void TotalComputerWonMatch(int value) { SetInt("TotalComputerWonMatch", value); }
    int TotalComputerlossMatch() const { return Int("TotalComputerlossMatch", 0); }
    void TotalComputerlossMatch(int value) { SetInt("TotalComputerlossMatch", value); }
    int TotalLocalMatch() const { return Int("TotalLocalMatch", 0); }
    void TotalLocalMatch(int value) { SetInt("TotalLocalMatch", value); }

    // Online, private-room and bot match state. A null room name is no room; setting nullopt deletes the key.
    std::optional<std::string> OnlineRoomName() const { return OptionalString("OnlineRoomName"); }
    void OnlineRoomName(std::optional<std::string_view> value) { SetOptionalString("OnlineRoomName", value); }
    std::optional<std::string> PrivateRoomName() const { return OptionalString("privateRoomCode"); }
    void PrivateRoomName(std::optional<std::string_view> value) {
        SetOptionalString("privateRoomCode", value);
    }
    std::string JoinRoomCode() const { return String("JoinRoomCode", ""); }
    void JoinRoomCode(std::string_view value) { SetString("JoinRoomCode", value); }
    std::string ChallegePlayer() const { return String("ChallegePlayer", ""); }
    void ChallegePlayer(std::string_view value) { SetString("ChallegePlayer", value); }
    bool IsBotPlayerGame() const { return Flag("IsBotPlayerGame", false); }
    void IsBotPlayerGame(bool value) { SetFlag("IsBotPlayerGame", value); }
    std::string BotGamePlayData() const { return String("BotGamePlayData", ""); }
    void BotGamePlayData(std::string_view value) { SetString("BotGamePlayData", value); }
    std::string LastBotGamePlayTime() const { return String("LastBotGamePlayTime", ""); }
    void LastBotGamePlayTime(std::string_view value) { SetString("LastBotGamePlayTime", value); }
    bool LastBotGamePlayInProgress() const { return Flag("LastBotGamePlayInProgress", false); }
    void LastBotGamePlayInProgress(bool value) { SetFlag("LastBotGamePlayInProgress", value); }
    // The created match as the server gave it (MatchInfo as JSON); none when no match is pending.
    std::optional<std::string> MatchDetailData() const { return OptionalString("MatchDetailData"); }
    void MatchDetailData(std::optional<std::string_view> value) {
        SetOptionalString("MatchDetailData", value);
    }
    // "BotGamePlayShots": what the user did in the stored bot match (its shots and time-outs), beside
    // the snapshot, for the result report after a resume.
    std::string BotGamePlayShots() const { return String("BotGamePlayShots", ""); }
    void BotGamePlayShots(std::string_view value) { SetString("BotGamePlayShots", value); }
    std::string MatchData() const { return String("MatchData", ""); }
    void MatchData(std::string_view value) { SetString("MatchData", value); }

    // Cached server data (TrickShotData and CountryStateList are below, with their built-in fallbacks).
    std::string TrickShotCompletedData() const { return String("TrickShotCompletedData", ""); }
    void TrickShotCompletedData(std::string_view value) { SetString("TrickShotCompletedData", value); }
    // The shots behind the pending completions: a JSON object of level id to shot log, or "".
    std::string TrickShotCompletedShotLogs() const { return String("TrickShotCompletedShotLogs", ""); }
    void TrickShotCompletedShotLogs(std::string_view value) {
        SetString("TrickShotCompletedShotLogs", value);
    }

    // A reward claim sent and not yet answered (JSON text, "" when none): kept so that a claim whose
    // answer was lost is sent again, under the same claim key, after a restart.
    std::string PendingRewardClaim() const { return String("PendingRewardClaim", ""); }
    void PendingRewardClaim(std::string_view value) { SetString("PendingRewardClaim", value); }
    // Spinner reward.
    bool IsSpinRewards() const { return Flag("IsSpinRewards", false); }
    void IsSpinRewards(bool value) { SetFlag("IsSpinRewards", value); }
    int SpinRewardAmount() const { return Int("SpinRewardAmount", 0); }
    void SpinRewardAmount(int value) { SetInt("SpinRewardAmount", value); }
    int RemaingSpinRewardCount() const { return Int("RemaingSpinRewardCount", 3); }
    void RemaingSpinRewardCount(int value) { SetInt("RemaingSpinRewardCount", value); }
    // "UserName": a stored name that is absent, empty or only blanks is replaced by a new guest name
    // ("Guest" and a number from 1000 to 9998), which is stored and returned.
    std::string UserName();
    void UserName(std::string_view value) { SetString("UserName", value); }

    // "ServerTime": the server's clock when this run started; absent, the device's time now.
    std::string ServerTime() const;
    void ServerTime(std::string_view value) { SetString("ServerTime", value); }

    // "UserConsentStatus": an absent or empty value reads "NONE".
    std::string UserConsentStatus() const;
    void UserConsentStatus(std::string_view value) { SetString("UserConsentStatus", value); }
    // "COPPA": nothing writes it, so it reads "true" unless an older store holds something else.
    std::string COPPA() const { return String("COPPA", "true"); }

    // "TrickShotData" and "CountryStateList": an absent or empty value reads the built-in text of the
    // same purpose ("TrickShotData", "country_state_list"), or "" when even that is missing.
    std::string TrickShotData() const;
    void TrickShotData(std::string_view value) { SetString("TrickShotData", value); }
    std::string CountryStateList() const;
    void CountryStateList(std::string_view value) { SetString("CountryStateList", value); }

    bool IsLogin() const { return UserId() != 0; }
    // "AdsImpressionData" decoded; an empty record when nothing can be decoded.
    AdsImpression GetAdsImpression() const;

    // Logout wipe: every key is deleted except the push tokens and the server clock, in one step.
    void ClearPreference();

    engine::KeyValueStore& Store() { return *store_; }

    // Keeps the access token in `secrets` from now on (a token in the file moves there). Without a
    // running secret service the file keeps it, and the log says so once.
    void UseSecretStore(std::shared_ptr<SecretStore> secrets);
    bool UsesSecretStore() const { return secrets_ != nullptr; }

private:
    int Int(std::string_view key, int fallback) const;
    bool Flag(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, std::string_view fallback) const;
    std::optional<std::string> OptionalString(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetFlag(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }
    void SetString(std::string_view key, std::string_view value);
    void SetOptionalString(std::string_view key, std::optional<std::string_view> value);
    std::string WithBuiltIn(std::string_view key, std::string_view resource) const;
    void Report(std::string_view key, const engine::StorageStatus& status);
    void Write(engine::KeyValueWrite write);

    std::shared_ptr<engine::KeyValueStore> store_;
    engine::Random& random_;
    BuiltInText builtInText_;
    DeviceTime deviceTime_;
    std::set<std::string, std::less<>> reported_;
    std::vector<engine::KeyValueWrite>* batch_ = nullptr;  // set while WriteTogether runs
    bool keepsChanges_ = true;
    std::shared_ptr<SecretStore> secrets_;
    mutable std::optional<std::string> secretToken_;  // what the secret store holds, once read
};

// "yyyy-MM-dd HH:mm:ss zzz" of the device's local time now, e.g. "2024-03-09 17:05:00 +05:30".
std::string DeviceLocalTimeText();

}  // namespace Carrom
