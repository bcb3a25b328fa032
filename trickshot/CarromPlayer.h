#pragma once
// The lone player of a trick-shot level: the shared player at the near seat, showing the device's user.
#include "play/CarromPlayerBase.h"

namespace CarromTrickShot {

class CarromPlayer final : public Carrom::CarromPlayerBase {
protected:
    // A level is cleared, not played to a score.
    bool ShowsTotalScore() const override { return false; }
    void ShowProfilePicture(const Carrom::PlayerDetail& playerDetail) override;
};

}  // namespace CarromTrickShot
