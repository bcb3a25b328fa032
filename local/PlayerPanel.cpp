/*
 * Builds one player's strip of avatar, name, score and turn ring, then keeps it in step with the
 * match. Build stores the player and manager in the panel and hands the strip, avatar and name
 * text to the player, so other code can change those through the player. LateUpdate then polls
 * both objects each frame and rewrites only the score text and the ring.
 */
#include "local/PlayerPanel.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/CarromPlayer.h"
#include "local/LocalUi.h"
#include "local/PlayManager.h"

namespace CarromLocal {

namespace {
// A full turn of the ring takes four seconds.
constexpr float kTurnDegreesPerSecond = 90;
}

bool PlayerPanel::IsTurnShown() const {
    return turnIndicator && turnIndicator->activeSelf();
}

PlayerPanel& PlayerPanel::Build(engine::Application& app, engine::GameObject& parent,
                                Carrom::CarromPlayerBase& player, Carrom::PlayManagerCore& manager,
                                int seat) {
    // The offsets mirror each other: seat 0 hangs 140 units up from the bottom edge, seat 1 the
    // same distance down from the top.
    engine::RectTransform& strip =
        engine::UiFactory::CreateElement(parent, seat == 0 ? "Player1Panel" : "Player2Panel");
    // Below the bottom tray, above the top one; the strip's middle is its pivot, so the far seat's
    // half turn keeps it in place.
    strip.Place({0.5f, seat == 0 ? 1.f : 0.f}, {0, seat == 0 ? -140.f : 140.f}, {1080, 240});
    strip.pivot = {0.5f, 0.5f};
    auto& panel = strip.gameObject().AddComponent<PlayerPanel>();
    panel.player = &player;
    panel.manager = &manager;

    engine::Image& plate =
        engine::UiFactory::CreateImage(strip.gameObject(), "Plate", Ui::Picture(app, "UI/Message"),
                                       engine::Color::Rgb(0x3a, 0x28, 0x1a, 0xe0));
    plate.type = engine::Image::Type::Sliced;
    // Plate, ring and avatar ignore raycasts, so the strip's pictures do not swallow touches meant
    // for what lies under them.
    plate.raycastTarget = false;
    Ui::Place(plate.gameObject(), {0, 0.5f}, {290, 0}, {640, 190});

    engine::GameObject& ring =
        Ui::Icon(app, strip.gameObject(), "TurnIndicator", "UISprite/turnIndicator/Turn", {0, 0.5f}, {50, 0},
                 {230, 230}, Ui::kGold)
            .gameObject();
    ring.GetComponent<engine::Image>()->raycastTarget = false;
    panel.turnIndicator = &ring;
    panel.avatar = &Ui::Icon(app, strip.gameObject(), "Avatar", "UISprite/Avatar/0", {0, 0.5f}, {80, 0},
                             {170, 170}, Ui::kCream);
    panel.avatar->raycastTarget = false;
    panel.nameText = &Ui::Label(strip.gameObject(), "Name", "", {0, 0.5f}, {340, -40}, {560, 70}, 52);
    panel.nameText->alignment = engine::TextAnchor::MiddleLeft;
    panel.nameText->bold = true;
    panel.scoreText =
        &Ui::Label(strip.gameObject(), "ScoreLabel", "", {0, 0.5f}, {340, 40}, {560, 64}, 46, Ui::kGold);
    panel.scoreText->alignment = engine::TextAnchor::MiddleLeft;

    // From here the player refers to objects owned by the scene's canvas; the name label starts
    // empty and is reached through `playerNameText`.
    player.playerProfile = &strip.gameObject();
    player.playerProfileImage = panel.avatar;
    player.playerNameText = panel.nameText;
    return panel;
}

void PlayerPanel::LateUpdate() {
    // Skips frames in which the player has no table yet, as the style below is read from it.
    if (!player || !manager || !player->table) return;
    const bool free = player->table->style == Carrom::Constant::GameStyle::FREE;
    const std::string label = player->ScoreLabel();
    // With a label of "30", free style shows "Score 30"; otherwise a label of "4" shows "4
    // collected", or "4 + Queen collected" once the player holds a queen.
    scoreText->text =
        free ? "Score " + label : label + (player->Core().TotalQueen() > 0 ? " + Queen" : "") + " collected";
    // The game-over test is needed because `CurrentTurnId` alone could still match a player after
    // the last shot.
    const bool turn = !manager->IsGameOver() && manager->CurrentTurnId == player->Core().PlayerDetail.id;
    if (turnIndicator) {
        // The state is set only when it differs, so an unchanged turn costs no activation call.
        // The angle is never reset: the ring resumes where it stopped, and scaling by frame time
        // makes a 0.02 s frame turn it 1.8 degrees.
        if (turnIndicator->activeSelf() != turn) turnIndicator->SetActive(turn);
        if (turn)
            turnIndicator->transform().localRotation -=
                kTurnDegreesPerSecond * static_cast<float>(app().time().deltaTime);
    }
}

}  // namespace CarromLocal
