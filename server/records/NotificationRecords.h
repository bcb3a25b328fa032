/*
 * Holds what a push notification says in plain structs that the record macros turn into JSON and
 * back. Decoding takes two passes: a NotificationsResponse gives the list of PendingNotification
 * entries, and each payload is then parsed by itself as a NotificationData. A payload with broken
 * JSON inside therefore does not fail the answer around it, which checks it only as text.
 */
#pragma once
// Push notification payloads.
#include "server/records/RecordJson.h"
#include "server/records/RequestStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Carrom {

namespace NotificationIdentifier {
inline constexpr const char* CHALLENGE = "CHALLENGE";
inline constexpr const char* DEFAULT = "DEFAULT";
inline constexpr const char* FRIEND_REQUEST = "FRIEND_REQUEST";
inline constexpr const char* ACCEPT_REQUEST = "ACCEPT_REQUEST";
}  // namespace NotificationIdentifier

struct ExtraData {
    // Text, while senderImageId is an integer. The decoder converts neither way, so {"imageId":5}
    // is refused, and the whole payload with it.
    std::string imageId;
    int senderImageId = 0;
    std::string userName;
    std::string senderName;
    std::string message;
    std::string entryFee;
    std::string userId;
    std::string senderId;
    std::string roomId;
    int gamestyle = 0;
};
CARROM_RECORD(ExtraData, imageId, senderImageId, userName, senderName, message, entryFee, userId, senderId,
              roomId, gamestyle)

struct NotificationData {
    std::string identifier;
    std::string image;
    std::string notificationType;
    std::string title;
    std::string body;
    std::string channelId;
    bool isSecuredNotification = false;
    bool willShowInPopup = false;
    ExtraData extraData;
};
CARROM_RECORD(NotificationData, identifier, image, notificationType, title, body, channelId,
              isSecuredNotification, willShowInPopup, extraData)

// The server's outbox as a running game fetches it ("getNotifications"): `payload` is the JSON text
// of a NotificationData, to be checked by the receiver like any push payload.
struct PendingNotification {
    std::int64_t id = 0;
    std::string payload;
};
// A whole JSON document has to fit in this one string, hence 4096 bytes instead of the default
// 1024.
CARROM_RECORD_LIMITS(PendingNotification, {"payload", 0, 4096})
CARROM_RECORD(PendingNotification, id, payload)

struct NotificationsResponse {
    RequestStatus requestStatus;
    std::vector<PendingNotification> notifications;
};
// A list of 51 is not cut to 50: the whole answer is refused.
CARROM_RECORD_LIMITS(NotificationsResponse, {"notifications", 0, 50})
CARROM_RECORD(NotificationsResponse, requestStatus, notifications)

}  // namespace Carrom
