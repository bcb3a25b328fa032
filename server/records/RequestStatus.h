#pragma once
// The answer envelope every server answer carries as `requestStatus`.
#include "server/records/RecordJson.h"

#include <string>

namespace Carrom {

// Outcome words of `RequestStatus.status`.
namespace RequestStatusWord {
inline constexpr const char* OK = "OK";
inline constexpr const char* FAIL = "FAIL";
inline constexpr const char* USER_LOGOUT = "LOGOUT";
inline constexpr const char* ROOM_NOT_EXIST = "ROOMNOTEXIST";
inline constexpr const char* CANCEL = "CANCEL";
}  // namespace RequestStatusWord

struct RequestStatus {
    std::string responseCode;  // the server's own code for the outcome
    std::string status;        // one of RequestStatusWord
    std::string title;         // title of a message shown to the user
    std::string message;       // text shown to the user
};
CARROM_RECORD(RequestStatus, responseCode, status, title, message)

// The answer of "appVisit", "updateAdImpressionNew" and "adClick".
struct RequestResult {
    RequestStatus requestStatus;
    bool useAdMobAdManager = false;
};
CARROM_RECORD(RequestResult, requestStatus, useAdMobAdManager)

}  // namespace Carrom
