/*
 * Chooses, for play on one device, which seat faces the far side and whose picture is shown. Seat
 * 1 counts as the device's user whatever its type. A computer in another seat gets the "Bot"
 * picture, and everyone else goes through the session's sprites, or the base class when there is
 * no session.
 */
#include "local/CarromPlayer.h"

#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "server/GameUtility.h"

namespace CarromLocal {

namespace {
// Player 1 is the device's user; the other seat is a second person or the computer.
bool IsComputer(const Carrom::PlayerDetail& p) {
    return p.id != 1 && p.playerType == Carrom::PlayerType::BOT;
}
}  // namespace

bool CarromPlayer::FacesFar(const Carrom::PlayerDetail& playerDetail) const {
    return playerDetail.id != 1 && playerDetail.playerType == Carrom::PlayerType::USER;
}

void CarromPlayer::ShowProfilePicture(const Carrom::PlayerDetail& playerDetail) {
    if (!playerProfileImage) return;
    if (!IsComputer(playerDetail)) {
        if (Carrom::GameUtility* session = Carrom::GameUtility::Instance(app())) {
            engine::Image* image = playerProfileImage;
            // The token ties the callback to the image, which it holds by raw pointer: the sprite
            // may come after this call returns.
            session->SetSprite(playerDetail.imageId, image->LifetimeToken(),
                               [image](Carrom::Sprite s) { image->picture = std::move(s); });
            return;
        }
        CarromPlayerBase::ShowProfilePicture(playerDetail);
        return;
    }
    auto* resources = app().Find<engine::Resources>();
    if (!resources) return;
    if (auto picture = resources->LoadPicture("Bot")) playerProfileImage->picture = std::move(picture);
}

}  // namespace CarromLocal
