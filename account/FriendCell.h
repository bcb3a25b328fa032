#pragma once
// One row of the friends screen: a friend (online dot or last seen, challenge button) or a friend
// request (accept and refuse, or pending when this player sent it, with its time). Names come from
// other players: shown as plain text of at most 20 characters. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class FriendCell : public engine::Component {
public:
    Friend friendData;
    engine::Text* nameText = nullptr;
    engine::Image* picture = nullptr;
    engine::Text* levelText = nullptr;
    engine::GameObject* challengeView = nullptr;
    engine::GameObject* onlineDot = nullptr;
    engine::Text* statusText = nullptr;
    engine::Button* challengeButton = nullptr;
    engine::GameObject* requestView = nullptr;
    engine::Button* acceptButton = nullptr;
    engine::Button* rejectButton = nullptr;
    engine::Button* pendingButton = nullptr;
    engine::Text* requestTimeText = nullptr;

    // "1" accepts, "0" refuses (or withdraws one's own request).
    std::function<void(std::string_view isRequestAccepted, const Friend& friendData)> OnRequestAction;
    std::function<void(const Friend& friendData)> OnChallengeFriend;

    static FriendCell& Build(engine::Application& app, engine::GameObject& list);

    // `nowMs`: the device's time, milliseconds since 1970 UTC.
    void SetData(const Friend& data, std::int64_t nowMs);
    void OnChallenge();
    void OnRequestAccept();
    void OnRequestReject();

    // Whole seconds ago as the rows show it: the fallback below a minute, then minutes, hours, days.
    static std::string TimeAgo(std::int64_t seconds, std::string_view fallback);
    static constexpr int kNameCharacters = 20;
};

}  // namespace Carrom
