#pragma once
// Striker store records.
#include "server/records/RequestStatus.h"

#include <string>
#include <vector>

namespace Carrom {

struct StrikerData {
    int id = 0;           // sent as "striker_id"
    std::string name;     // design name, stored on the device as "strikerSelectedName"
    std::string display;  // title shown on the card
    bool isPurchase = false;
    bool isSelected = false;
    std::string paymentMode;  // "COIN" for designs bought with coins
    int price = 0;
    int discount = 0;
    std::string message;
};
CARROM_RECORD(StrikerData, id, name, display, isPurchase, isSelected, paymentMode, price, discount, message)

// Answer of "getStrikerProducts", "purchaseStriker" and "updateStriker". The lower-case type name
// is the wire record's own.
struct strikerResponse {
    RequestStatus requestStatus;
    int coin = 0;  // balance after the action
    std::vector<StrikerData> strikerDatas;
};
CARROM_RECORD_LIMITS(strikerResponse, {"coin", 0, 2147483647})
CARROM_RECORD(strikerResponse, requestStatus, coin, strikerDatas)

}  // namespace Carrom
