#pragma once
// Rule 14's report of an offline game to the game server ("updateMatchHistoryForLocalAndComputer",
// keys user_id, match_type, total_match, total_won, total_lose, access_token, device_id). The answer
// is not used: without a server, or without a network, the game plays on unchanged.
#include <string_view>

namespace engine {
class Application;
class Component;
}  // namespace engine

namespace Carrom {

// Sends the report through the session's server actions when the app has them; otherwise straight
// through the server client, when the app has one and settings, with `fallbackOwner` running the
// request if there is no session object to outlive the scene. Returns whether a report went out.
bool UpdateMatchHistoryForLocalAndComputer(engine::Application& app, engine::Component& fallbackOwner,
                                           std::string_view gamePlayType, int totalMatch, int totalWon,
                                           int totalLose);

}  // namespace Carrom
