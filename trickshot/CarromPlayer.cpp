/*
 * Requests the profile picture through the session when there is an image to fill, and otherwise
 * leaves the display to the base class.
 */
#include "trickshot/CarromPlayer.h"

#include "engine/core/Application.h"
#include "engine/ui/Image.h"
#include "server/GameUtility.h"

namespace CarromTrickShot {

void CarromPlayer::ShowProfilePicture(const Carrom::PlayerDetail& playerDetail) {
    Carrom::GameUtility* session = Carrom::GameUtility::Instance(app());
    if (!playerProfileImage || !session) {
        CarromPlayerBase::ShowProfilePicture(playerDetail);
        return;
    }
    // The callback keeps this bare pointer, so the image's lifetime token goes with the request.
    engine::Image* image = playerProfileImage;
    session->SetSprite(playerDetail.imageId, image->LifetimeToken(),
                       [image](Carrom::Sprite s) { image->picture = std::move(s); });
}

}  // namespace CarromTrickShot
