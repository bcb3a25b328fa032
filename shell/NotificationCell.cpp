/*
 * Shows one incoming challenge as a card and turns the player's answer into stored settings and a
 * room request. Build makes the card with empty texts, and SetData fills it and must come before
 * an accept, which uses the room and style it stored. Both buttons end in Dismiss, which destroys
 * the card, so an answered card cannot be used again.
 */
#include "shell/NotificationCell.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "shell/AudioManager.h"
#include "shell/HomeUi.h"

namespace Carrom {

NotificationCell& NotificationCell::Build(engine::Application& app, engine::GameObject& parent) {
    engine::Image& card = HomeUi::Panel(app, parent, "NotificationCell", {0, -620}, {1000, 300});
    NotificationCell& cell = card.gameObject().AddComponent<NotificationCell>();
    engine::GameObject& o = card.gameObject();
    cell.senderImage =
        &HomeUi::Icon(app, o, "SenderImage", "UISprite/Avatar/0", {0, 0.5f}, {30, 0}, {150, 150});
    cell.senderName = &HomeUi::Label(o, "SenderName", "", {0, 0}, {210, 30}, {560, 60}, 48, HomeUi::kGold);
    cell.senderName->alignment = engine::TextAnchor::MiddleLeft;
    cell.message = &HomeUi::Label(o, "ChallengeMessage", "", {0, 0}, {210, 100}, {560, 50}, 36);
    cell.message->alignment = engine::TextAnchor::MiddleLeft;
    cell.entryFee = &HomeUi::Label(o, "EntryFee", "", {0, 0}, {210, 160}, {560, 50}, 36, HomeUi::kCream);
    cell.entryFee->alignment = engine::TextAnchor::MiddleLeft;
    HomeUi::Button(app, o, "AcceptChallengeButton", "Accept", {1, 0}, {-30, 40}, {200, 100}, 40)
        .onClick.AddListener([c = &cell] { c->AcceptChallange(); });
    HomeUi::Button(app, o, "DismissChallengeButton", "Later", {1, 1}, {-30, -40}, {200, 100}, 40,
                   engine::Color::Rgb(0x8a, 0x70, 0x5a))
        .onClick.AddListener([c = &cell] { c->Dismiss(); });
    return cell;
}

void NotificationCell::SetData(const NotificationData& notificationData) {
    const ExtraData& extra = notificationData.extraData;
    // The sender typed these: shown as plain, short text.
    senderName->text = HomeUi::PlainName(extra.senderName, 20);
    message->text = HomeUi::PlainName(extra.message, 40);
    entryFee->text = "Entry fee: " + HomeUi::PlainName(extra.entryFee, 10);
    HomeUi::ShowUserPicture(app(), extra.senderImageId, *senderImage);
    // Not shown on the card: kept for AcceptChallange, which runs later, when notificationData may
    // be gone.
    roomName = extra.roomId;
    gameStyle = extra.gamestyle;
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::Notification);
}

void NotificationCell::AcceptChallange() {
    if (auto* prefs = app().Find<PreferenceManager>()) {
        // Stored before the room is asked for, so code started by the hook finds the friend game
        // and this style, not a private room or join code left from an earlier game.
        prefs->WriteTogether([&] {
            prefs->GameType(Constant::GameType::FRIEND);
            prefs->GameStyle(gameStyle);
            prefs->PrivateRoomName(std::nullopt);
            prefs->JoinRoomCode("");
        });
    }
    // Without a session or a hook no room is requested, but the card still closes.
    if (ServerSession* session = ServerSession::Instance(app()); session && session->hooks.challengeRoom)
        session->hooks.challengeRoom(roomName);
    // Comes last because roomName, which the hook is given, belongs to this card.
    Dismiss();
}

void NotificationCell::Dismiss() {
    gameObject().Destroy();
}

}  // namespace Carrom
