#pragma once
// The answer envelope every server answer carries as `requestStatus`.
#include "common/Constant.h"
#include "server/records/RecordJson.h"

#include <string>

namespace Carrom {

// Outcome words of `RequestStatus.status`: Constant::RequestStatus's, as C strings.
namespace RequestStatusWord {
inline constexpr const char* OK = Constant::RequestStatus::OK.data();
inline constexpr const char* FAIL = Constant::RequestStatus::FAIL.data();
inline constexpr const char* USER_LOGOUT = Constant::RequestStatus::USER_LOGOUT.data();
inline constexpr const char* ROOM_NOT_EXIST = Constant::RequestStatus::ROOM_NOT_EXIST.data();
inline constexpr const char* CANCEL = Constant::RequestStatus::CANCEL.data();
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
