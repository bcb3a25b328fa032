#pragma once
// Local play's player: the shared player, with a second person on the same device seated across
// the board and the computer shown with its own picture.
#include "play/CarromPlayerBase.h"

namespace CarromLocal {

class CarromPlayer final : public Carrom::CarromPlayerBase {
protected:
    bool FacesFar(const Carrom::PlayerDetail& playerDetail) const override;
    void ShowProfilePicture(const Carrom::PlayerDetail& playerDetail) override;
};

}  // namespace CarromLocal
