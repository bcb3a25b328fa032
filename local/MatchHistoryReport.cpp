#include "local/MatchHistoryReport.h"

#include "engine/core/Application.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/Settings.h"

namespace Carrom {

Payload MatchHistoryPayload(int userId, std::string_view matchType, int totalMatch, int totalWon, int totalLose,
                            std::string_view accessToken, std::string_view deviceId) {
    return {{"user_id", std::to_string(userId)},
            {"match_type", std::string(matchType)},
            {"total_match", std::to_string(totalMatch)},
            {"total_won", std::to_string(totalWon)},
            {"total_lose", std::to_string(totalLose)},
            {"access_token", std::string(accessToken)},
            {"device_id", std::string(deviceId)}};
}

bool UpdateMatchHistoryForLocalAndComputer(engine::Application& app, engine::Component& fallbackOwner,
                                           std::string_view gamePlayType, int totalMatch, int totalWon, int totalLose) {
    CallRestAPI* api = app.Find<CallRestAPI>();
    const Settings* settings = app.Find<Settings>();
    PreferenceManager* prefs = app.Find<PreferenceManager>();
    if (!api || !settings || !prefs) return false;
    const DeviceIdentifier* device = app.Find<DeviceIdentifier>();
    Payload payload = MatchHistoryPayload(prefs->UserId(), gamePlayType, totalMatch, totalWon, totalLose,
                                          prefs->AccessToken(), device ? device->DeviceUniqueIdentifier() : "");
    // The session object outlives the scene, so leaving the game does not cut the report short.
    engine::Component* owner = GameUtility::Instance(app);
    if (!owner) owner = &fallbackOwner;
    owner->StartCoroutine(api->PostDataUsingPostMethod(settings->serverBaseUrl, "updateMatchHistoryForLocalAndComputer",
                                                       std::move(payload), {}));
    return true;
}

}  // namespace Carrom
