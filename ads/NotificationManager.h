#pragma once
// Push messages on the desktop, on the session object. The game server's outbox is this device's
// push service: while someone is signed in it is fetched every kPollSeconds of real time
// ("getNotifications", each answer acknowledging what the last one brought). The device's push
// token (made once and kept as "AndroidToken") is sent with "updateToken" once per run, after a
// login. A mobile build feeds its push service's reports into OnTokenReceived and OnMessageReceived.
//
// Every payload is checked where it enters (ValidatePayload): a known identifier, a sender that is
// a positive user id other than this user, a message addressed to this user, and for a challenge a
// room code of letters, digits, '-' and '_' (at most 64). Anything else is dropped with one log line.
//
// A valid message received while the game runs: a challenge on the home scene shows the challenge
// card for kCardSeconds (unless accepted or dismissed first); every message is also shown on the
// desktop (DesktopNotifier, when there is one). A tapped message (the desktop notification, or a
// mobile tap) is stored as "PendingNotificationData" and acted on after the next good sync (the
// session's ActionOnPendingNotification: a challenge opens its room, a friend request the friends
// tab); with the game running and synced it is acted on at once.
//
// Joining a challenge's room belongs to the matching screen: GetRoomDetails stores the friend match
// (GameType "FRIEND") and hands the room id to `joinRoom`, which the online screens set. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "server/records/NotificationRecords.h"

namespace Carrom {

class NotificationManager : public engine::Component {
public:
    static constexpr double kPollSeconds = 5;
    static constexpr double kCardSeconds = 10;

    static NotificationManager* Of(engine::Application& app);

    // The payload as a NotificationData, or the reason it is refused.
    struct Checked {
        std::optional<NotificationData> data;
        std::string refusal;
    };
    static Checked ValidatePayload(std::string_view payload, int ownUserId);

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const std::string& payload, bool isNotificationOpened) {
        OnNotificationReceived(payload, isNotificationOpened);
    }
    void OnNotificationReceived(const std::string& payload, bool isNotificationOpened);
    void SendNotification(const std::string& payload) { OnNotificationReceived(payload, true); }
    // The challenge card's accept, and a tapped challenge after the sync.
    void GetRoomDetails(const std::string& roomName);

    // The matching screen's entry for a challenge's room; empty: logged, nothing joins.
    std::function<void(const std::string& roomId)> joinRoom;
    // Fetches the outbox now (the poll does it on its own).
    void PollNow();

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine PollEvery();
    engine::Routine ExpireCard(std::weak_ptr<const void> card, engine::GameObject* object);
    void ShowCard(const NotificationData& data);
    void SendToken();

    std::int64_t acknowledged_ = 0;
    bool polling_ = false;
    bool tokenSent_ = false;
    bool tokenOut_ = false;
    int refusalsLogged_ = 0;
};

}  // namespace Carrom
