#pragma once
// Where a match shows its messages ("GAME STARTING...", "FOUL", ...). The scene's message popup
// provides it in app.services() while it exists; without one a match shows nothing.
#include "common/MessagePopUpId.h"

namespace Carrom {

class MatchMessages {
public:
    virtual ~MatchMessages() = default;
    // Replaces the message on screen with `messageId`.
    virtual void Show(MessagePopUpId messageId, bool isAutoDismissed) = 0;
};

}  // namespace Carrom
