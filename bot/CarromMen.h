#pragma once
// A man of the bot board: the board's man with its number (viewId, 0 is the queen) and its owner,
// the names the snapshot of the match uses. Sits on the man's object beside the board's CarromMen.
#include "board/CarromMen.h"
#include "engine/core/Component.h"

namespace CarromOnlineBot {

class CarromMen final : public engine::Component {
public:
    int viewId = 0;
    int ownerId = 0;      // user id of the player of the man's colour; 0 for the queen
    int collectorId = 0;  // kept for the record's shape; the table says who collected what

    Carrom::CarromMen& Man() const { return *man_; }
    void Bind(Carrom::CarromMen& man) { man_ = &man; }
    // At `position` (board space) and at rest, on the board.
    void PlaceAt(engine::Vec3 position);
    // Off the board (collected).
    void Hide();

private:
    Carrom::CarromMen* man_ = nullptr;
};

}  // namespace CarromOnlineBot
