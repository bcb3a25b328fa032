/*
 * Sends the totals of offline games to the game server by the best route the app offers. A server
 * session is preferred and takes over the whole job; otherwise the request is built here and run
 * as a coroutine on a component that must stay alive until it finishes.
 */
#include "local/MatchHistoryReport.h"

#include "engine/core/Application.h"
#include "server/CallRestAPI.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "server/Settings.h"

namespace Carrom {

bool UpdateMatchHistoryForLocalAndComputer(engine::Application& app, engine::Component& fallbackOwner,
                                           std::string_view gamePlayType, int totalMatch, int totalWon,
                                           int totalLose) {
    if (ServerSession* session = ServerSession::Instance(app)) {
        session->UpdateMatchHistoryForLocalAndComputer(gamePlayType, totalMatch, totalWon, totalLose);
        return true;
    }
    CallRestAPI* api = app.Find<CallRestAPI>();
    const Settings* settings = app.Find<Settings>();
    // The direct route needs the client, settings, preferences and a configured server; if one is
    // absent, nothing is sent and the caller gets false.
    if (!api || !settings || !app.Find<PreferenceManager>() || !settings->HasServer()) return false;
    Payload payload = ServerActions::UpdateMatchHistoryForLocalAndComputer(
        ClientFields::Of(app), gamePlayType, totalMatch, totalWon, totalLose);
    // The session object outlives the scene, so leaving the game does not cut the report short.
    engine::Component* owner = GameUtility::Instance(app);
    if (!owner) owner = &fallbackOwner;
    owner->StartCoroutine(api->PostDataUsingPostMethod(
        settings->serverBaseUrl, "updateMatchHistoryForLocalAndComputer", std::move(payload), {}));
    // True means the request was started, not that the server received it.
    return true;
}

}  // namespace Carrom
