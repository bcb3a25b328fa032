#pragma once
// Push notification payloads.
#include "server/records/RecordJson.h"

#include <string>

namespace Carrom {

namespace NotificationIdentifier {
inline constexpr const char* CHALLENGE = "CHALLENGE";
inline constexpr const char* DEFAULT = "DEFAULT";
inline constexpr const char* FRIEND_REQUEST = "FRIEND_REQUEST";
inline constexpr const char* ACCEPT_REQUEST = "ACCEPT_REQUEST";
}  // namespace NotificationIdentifier

struct ExtraData {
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

}  // namespace Carrom
