#pragma once
// Rule 14's report of an offline game to the game server ("updateMatchHistoryForLocalAndComputer").
// The answer is not used: without a server, or without a network, the game plays on unchanged.
#include <string>

#include "server/CallRestAPI.h"

namespace engine {
class Application;
class Component;
}  // namespace engine

namespace Carrom {

// The platform's unique identifier of this device, as the server's "device_id". The app registers
// its implementation; without one the field is sent empty.
class DeviceIdentifier {
public:
    virtual ~DeviceIdentifier() = default;
    virtual std::string DeviceUniqueIdentifier() const = 0;
};

// The form fields in the order they are sent.
Payload MatchHistoryPayload(int userId, std::string_view matchType, int totalMatch, int totalWon, int totalLose,
                            std::string_view accessToken, std::string_view deviceId);

// Sends the report when the app has a server client and settings; `fallbackOwner` runs the request
// when there is no session object to outlive the scene. Returns whether a request was started.
bool UpdateMatchHistoryForLocalAndComputer(engine::Application& app, engine::Component& fallbackOwner,
                                           std::string_view gamePlayType, int totalMatch, int totalWon, int totalLose);

}  // namespace Carrom
