/*
 * Gives the game typed access to its saved preferences on top of a key-value store. Getters read
 * the store directly and supply a fallback; setters go through Write, which applies a change at
 * once or adds it to the batch that WriteTogether has open. Failed writes do not reach the caller
 * but are logged by Report. The access token takes its own path: once UseSecretStore has attached
 * a secret store it lives there, and the preference file serves as the fallback. Install opens the
 * store and registers the manager, after which Of finds it.
 */
#include "server/PreferenceManager.h"

#include "server/SecretStore.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/PrivateFiles.h"
#include "engine/storage/sqlite/SqliteKeyValueStore.h"
#include "server/records/RecordParse.h"

namespace Carrom {

namespace {
constexpr std::string_view kAccessTokenKey = "accessToken";
}  // namespace

PreferenceManager::PreferenceManager(std::shared_ptr<engine::KeyValueStore> store, engine::Random& random,
                                     BuiltInText builtInText, DeviceTime deviceTime)
    : store_(std::move(store)),
      random_(random),
      builtInText_(std::move(builtInText)),
      deviceTime_(deviceTime ? std::move(deviceTime) : DeviceTime(DeviceLocalTimeText)) {}

// Install hands this list to OpenOrRecover. ServerTime, UserConsentStatus, TrickShotData and
// CountryStateList are not in it; their getters have a fallback for a missing value.
const std::vector<std::string>& PreferenceManager::SalvagedKeys() {
    static const std::vector<std::string> keys = {"UserId",
                                                  "accessToken",
                                                  "UserName",
                                                  "imageId",
                                                  "countryName",
                                                  "StateName",
                                                  "LoginType",
                                                  "isFBLogin",
                                                  "isNewUser",
                                                  "CoinBalance",
                                                  "ReferralCode",
                                                  "UsedReferralCode",
                                                  "AndroidToken",
                                                  "IOSToken",
                                                  "FirebaseAppInstanceId",
                                                  "IsInstallReferrerUrlSend",
                                                  "TrickShotCompletedData",
                                                  "TrickShotCompletedShotLogs",
                                                  "TotalComputerMatch",
                                                  "TotalComputerWonMatch",
                                                  "TotalComputerlossMatch",
                                                  "TotalLocalMatch",
                                                  "AdsImpressionData"};
    return keys;
}

std::string PreferenceManager::Install(engine::Application& app, const std::filesystem::path& dataDir,
                                       BuiltInText builtInText, DeviceTime deviceTime) {
    // Another part of the game (the embedded server) may have made the directory first.
    if (auto status = engine::MakePrivateDirectory(dataDir); !status)
        engine::LogWarning("data directory " + dataDir.string() + ": " + status.Error().message);
    auto opening = engine::SqliteKeyValueStore::OpenOrRecover(dataDir / kFileName, SalvagedKeys());
    // Only the store is moved out; readOnly and problem are still read below.
    std::shared_ptr<engine::KeyValueStore> store = std::move(opening.store);
    auto manager = std::make_shared<PreferenceManager>(std::move(store), app.random(), std::move(builtInText),
                                                       std::move(deviceTime));
    // A store opened read-only still gives a working manager, and this flag tells that changes
    // will not last.
    manager->keepsChanges_ = !opening.readOnly;
    app.services().Register<PreferenceManager>(std::move(manager));
    return opening.problem;
}

PreferenceManager& PreferenceManager::Of(engine::Application& app) {
    return app.Get<PreferenceManager>();
}

int PreferenceManager::Int(std::string_view key, int fallback) const {
    return store_->GetInt(key).value_or(fallback);
}

bool PreferenceManager::Flag(std::string_view key, bool fallback) const {
    const auto stored = store_->GetInt(key);
    // Only 1 is true. A stored 0 or 2 gives false even when the fallback is true; the fallback
    // counts only for an absent value.
    return stored ? *stored == 1 : fallback;
}

std::string PreferenceManager::String(std::string_view key, std::string_view fallback) const {
    auto stored = store_->GetString(key);
    return stored ? std::move(*stored) : std::string(fallback);
}

std::optional<std::string> PreferenceManager::OptionalString(std::string_view key) const {
    return store_->GetString(key);
}

void PreferenceManager::Report(std::string_view key, const engine::StorageStatus& status) {
    // A key is logged on its first failure only, so a setting that is written often cannot flood
    // the log.
    if (status.Ok() || reported_.count(key)) return;
    reported_.emplace(key);
    engine::LogError("preference \"" + std::string(key) + "\" was not saved: " + status.Error().message);
}

void PreferenceManager::Write(engine::KeyValueWrite write) {
    // batch_ points at the local vector of the running WriteTogether and is null otherwise. The
    // single write is copied into Apply, so its key is still there for Report.
    if (batch_)
        batch_->push_back(std::move(write));
    else
        Report(write.key, store_->Apply({write}));
}

// Collects the writes made inside the callback and passes them to the store in one Apply. Until
// then getters that read the store still return the old values, so the callback must not count on
// reading back what it has just set.
void PreferenceManager::WriteTogether(const std::function<void()>& writes) {
    if (batch_) {  // inside an outer one: part of its step
        writes();
        return;
    }
    std::vector<engine::KeyValueWrite> batch;
    batch_ = &batch;
    writes();
    batch_ = nullptr;
    // The batch has no single key, so this text stands in for one in Report; all batches share it,
    // and with it the one log entry.
    Report("(values written together)", store_->Apply(batch));
}

void PreferenceManager::SetInt(std::string_view key, int value) {
    Write({std::string(key), std::int32_t{value}});
}

void PreferenceManager::SetString(std::string_view key, std::string_view value) {
    Write({std::string(key), std::string(value)});
}

void PreferenceManager::SetOptionalString(std::string_view key, std::optional<std::string_view> value) {
    if (value)
        Write({std::string(key), std::string(*value)});
    else
        Write({std::string(key), std::monostate{}});
}

std::string PreferenceManager::UserName() {
    std::string stored = String("UserName", "");
    // A name made only of blanks counts as missing. The generated guest name is saved, so later
    // calls return the same one.
    if (stored.find_first_not_of(" \t\r\n") != std::string::npos) return stored;
    std::string generated = "Guest" + std::to_string(random_.Range(1000, 9999));
    UserName(generated);
    return generated;
}

std::string PreferenceManager::ServerTime() const {
    auto stored = store_->GetString("ServerTime");
    return stored ? std::move(*stored) : deviceTime_();
}

std::string PreferenceManager::UserConsentStatus() const {
    std::string stored = String("UserConsentStatus", "");
    return stored.empty() ? "NONE" : stored;
}

// Tries the stored text, then the shipped resource, then gives an empty string. A stored empty
// text counts as missing, so it cannot hide the shipped one.
std::string PreferenceManager::WithBuiltIn(std::string_view key, std::string_view resource) const {
    std::string stored = String(key, "");
    if (!stored.empty()) return stored;
    if (!builtInText_) return {};
    return builtInText_(resource).value_or(std::string());
}

std::string PreferenceManager::TrickShotData() const {
    return WithBuiltIn("TrickShotData", "TrickShotData");
}

std::string PreferenceManager::CountryStateList() const {
    return WithBuiltIn("CountryStateList", "country_state_list");
}

AdsImpression PreferenceManager::GetAdsImpression() const {
    auto parsed = ParseRecord<AdsImpression>(AdsImpressionData());
    // Text that does not parse gives a default record, so callers have no error to handle.
    return parsed.value ? std::move(*parsed.value) : AdsImpression{};
}

void PreferenceManager::ClearPreference() {
    // The two device tokens and the server time outlast the reset; a token kept in the file goes
    // with the rest.
    Report("(all keys)", store_->DeleteAllExcept({"AndroidToken", "IOSToken", "ServerTime"}));
    // The secret store lies outside the file and needs its own clearing. The cache is set to an
    // empty string, not reset, so the next AccessToken returns empty without asking the service
    // again.
    if (secrets_) {
        secrets_->Clear(kAccessTokenKey);
        secretToken_ = std::string();
    }
}

std::string PreferenceManager::AccessToken() const {
    if (!secrets_) return String(kAccessTokenKey, "");
    // An unset cache means the service has not been asked yet; an empty string means it was asked
    // and gave nothing. The service is therefore asked once, not on each read.
    if (!secretToken_) secretToken_ = secrets_->Get(kAccessTokenKey).value_or("");
    return *secretToken_;
}

void PreferenceManager::AccessToken(std::string_view value) {
    // The file copy is removed only after the service has taken the token, so a refusal never
    // leaves it in neither place.
    if (secrets_ && secrets_->Set(kAccessTokenKey, value)) {
        secretToken_ = std::string(value);
        // The file keeps no copy: it is only the fallback.
        Write({std::string(kAccessTokenKey), std::monostate{}});
        return;
    }
    if (secrets_) {
        // From now on the file is where the token is: the service may have lost what it held.
        secrets_->Clear(kAccessTokenKey);
        // With the store dropped, later reads and writes use the file for as long as no new store
        // is attached.
        secrets_.reset();
        secretToken_.reset();
        engine::LogWarning(
            "the secret service did not take the access token; the preference file (0600) keeps it");
    }
    SetString(kAccessTokenKey, value);
}

void PreferenceManager::UseSecretStore(std::shared_ptr<SecretStore> secrets) {
    if (!secrets || !secrets->Available()) {
        engine::LogWarning("no secret service runs: the access token stays in the preference file (0600)");
        return;
    }
    // A successful save to the service removes the file copy, so a token found here was last
    // written to the file. It replaces what the service holds; with none in the file, the
    // service's token stands.
    const std::string inFile = String(kAccessTokenKey, "");
    secrets_ = std::move(secrets);
    // The cache may hold another store's answer, so it is emptied for the new one to be asked.
    secretToken_.reset();
    if (!inFile.empty()) AccessToken(inFile);
}

std::string DeviceLocalTimeText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const int offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    // The sign is printed separately, since dividing a negative offset would put a minus on both
    // parts. An offset of -12600 seconds is -210 minutes, magnitude 210, printed as "-03:30". The
    // remainder by a day keeps the hours to two digits.
    const int magnitude = (offsetMinutes < 0 ? -offsetMinutes : offsetMinutes) % (24 * 60);
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return std::string(stamp) + " " + zone;
}

}  // namespace Carrom
