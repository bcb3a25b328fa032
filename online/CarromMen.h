#pragma once
// A man in an online match: the board's man plus what the match streams about it — its identity on
// both devices (viewId), its owner and collector, the count of positions sent this turn, and the
// target position the watcher moves it to.
//
// On the shooter's device the man is simulated and its position is streamed every physics step; on
// the watcher's it is a trigger the stream moves (FollowStream), so it never drifts on its own. The
// component sits on the man's object beside the board's CarromMen. Main thread only.
#include <functional>

#include "board/CarromMen.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace CarromOnline {

class CarromMen : public engine::Component {
public:
    int viewId = 0;
    int ownerId = 0;      // user id of the owner in black-or-white play; 0 for the queen
    int collectorId = 0;  // user id of who collected it; 0 while nobody has
    Carrom::MenType menType = Carrom::MenType::WHITE;  // its real kind, as set up by the master client
    int messageId = 0;                                 // positions sent for it this turn
    engine::Vec3 newPosition{};                        // the last streamed target, in this device's frame
    bool following = false;                            // a target is pending (the watcher's IsMoving)
    int pendingMessageId = 0;                          // the message that brought it
    // Raised when the watcher moves the man to a streamed position (its message id).
    std::function<void(int messageId)> onShown;

    Carrom::CarromMen& Man() const { return *man_; }
    void Bind(Carrom::CarromMen& man) { man_ = &man; }

    // Puts the man at `position` (this device's frame) at rest, as a snapshot places it.
    void SetLocalPosition(engine::Vec3 position);
    // A streamed position, in the sender's frame: the watcher moves there at its next physics step.
    void ChangePosition(int messageId, engine::Vec3 senderPosition, bool isFinalPosition);
    // The watcher's step: moves to the pending target unless it is already there.
    void FollowStream();
    // Shown on the board as a trigger, or hidden (sprite and collider off).
    void Show();
    void Hide();
    // Draws the man as `kind` (in black-or-white play each device sees its own men as white).
    void ShowKind(Carrom::MenType kind);

private:
    Carrom::CarromMen* man_ = nullptr;
};

}  // namespace CarromOnline
