/*
 * Polls the server for the player's messages, checks each payload and turns it into a challenge
 * card, a desktop notification or an action. PollNow passes payloads on as not opened; a click on
 * the desktop notification sends the same payload through OnNotificationReceived again as opened,
 * which stores it for the session. Requests wait for a signed-in user, and a flag for each kind
 * keeps a second from starting while one is out. Callbacks test a lifetime token before touching
 * the component.
 */
#include "ads/NotificationManager.h"

#include <algorithm>
#include <charconv>

#include "ads/DesktopNotifier.h"
#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "shell/HomeController.h"
#include "shell/NotificationCell.h"

namespace Carrom {

namespace {

// The whole text must be a positive number: "42" gives 42, while "", "42x", "0", "-5" and a value
// too large for 64 bits give nothing.
std::optional<std::int64_t> UserIdOf(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

// Compares explicit ASCII ranges, so the locale cannot widen what is accepted.
bool ValidRoomCode(std::string_view code) {
    return !code.empty() && code.size() <= 64 && std::all_of(code.begin(), code.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '_';
    });
}

}  // namespace

NotificationManager* NotificationManager::Of(engine::Application& app) {
    ServerSession* session = ServerSession::Instance(app);
    return session ? session->gameObject().GetComponent<NotificationManager>() : nullptr;
}

// Returns either the data or a refusal text. With `ownUserId` 7, sender "7" is refused as unknown
// and addressee "8" as someone else's message. With 0, when nobody is signed in, no addressee can
// match, since UserIdOf yields only positive ids.
NotificationManager::Checked NotificationManager::ValidatePayload(std::string_view payload, int ownUserId) {
    if (payload.empty()) return {std::nullopt, "empty payload"};
    auto parsed = ParseRecord<NotificationData>(payload);
    if (!parsed.value) return {std::nullopt, "not a notification: " + parsed.error};
    // Refers into `parsed`, so the value may be moved out only in the last return.
    const NotificationData& data = *parsed.value;
    using namespace NotificationIdentifier;
    const std::string& id = data.identifier;
    if (id != CHALLENGE && id != DEFAULT && id != FRIEND_REQUEST && id != ACCEPT_REQUEST)
        return {std::nullopt, "unknown identifier"};
    const auto sender = UserIdOf(data.extraData.senderId);
    if (!sender || *sender == ownUserId) return {std::nullopt, "unknown sender"};
    const auto addressee = UserIdOf(data.extraData.userId);
    if (!addressee || *addressee != ownUserId) return {std::nullopt, "not addressed to this player"};
    if (id == CHALLENGE && !ValidRoomCode(data.extraData.roomId))
        return {std::nullopt, "malformed room code"};
    // Room code and game style are checked for challenges only; other messages may carry anything
    // there.
    if (id == CHALLENGE && (data.extraData.gamestyle < 0 || data.extraData.gamestyle > 1))
        return {std::nullopt, "unknown game style"};
    return {std::move(parsed.value), {}};
}

void NotificationManager::Start() {
    auto& prefs = PreferenceManager::Of(app());
    // The desktop has no push vendor: the token only tells the server which device listens.
    if (prefs.AndroidToken().empty()) {
        static const char* const kHex = "0123456789abcdef";
        std::string token = "desktop-";
        // Gives 40 characters: the 8 of "desktop-" and 32 random hex digits.
        for (int i = 0; i < 32; ++i) token += kHex[app().random().Range(0, 16)];
        prefs.AndroidToken(token);
    }
    // If nobody is signed in yet this sends nothing; PollNow calls SendToken again on each poll,
    // so the token follows after the login.
    OnTokenReceived(prefs.AndroidToken());
    StartCoroutine(PollEvery());
}

void NotificationManager::Update() {
    if (auto* notifier = app().Find<DesktopNotifier>()) notifier->Poll();
}

void NotificationManager::OnTokenReceived(const std::string& token) {
    if (token.empty()) return;
    PreferenceManager::Of(app()).AndroidToken(token);
    tokenSent_ = false;
    SendToken();
}

void NotificationManager::SendToken() {
    if (tokenSent_ || tokenOut_ || PreferenceManager::Of(app()).UserId() == 0) return;
    tokenOut_ = true;
    // The answer may come after this component is gone; the token lets the callback notice that
    // before it uses `this`.
    auto alive = LifetimeToken();
    SendAction(*this, "updateToken", ServerActions::UpdateToken(ClientFields::Of(app())),
               [this, alive](const std::string& action, const Payload&, int code,
                             const std::optional<std::string>& body, const std::string&) {
                   if (alive.expired()) return;
                   tokenOut_ = false;
                   // The answer changes nothing on the device; one that never came is sent again.
                   tokenSent_ = DecodeAnswer<RequestResult>(action, code, body).answered;
               });
}

engine::Routine NotificationManager::PollEvery() {
    for (;;) {
        // Fetches first and waits afterwards, so a signed-in player's messages are not delayed by
        // a full interval at the start.
        PollNow();
        co_await engine::WaitForSecondsRealtime{kPollSeconds};
    }
}

void NotificationManager::PollNow() {
    // While an answer is outstanding further polls are skipped, so slow answers do not pile up
    // requests.
    if (polling_ || PreferenceManager::Of(app()).UserId() == 0) return;
    SendToken();
    polling_ = true;
    auto alive = LifetimeToken();
    SendAction(*this, "getNotifications",
               ServerActions::GetNotifications(ClientFields::Of(app()), acknowledged_),
               [this, alive](const std::string& action, const Payload&, int code,
                             const std::optional<std::string>& body, const std::string&) {
                   if (alive.expired()) return;
                   polling_ = false;
                   const auto answer = DecodeAnswer<NotificationsResponse>(action, code, body);
                   // A failed answer leaves `acknowledged_` as it was, so the next poll asks from
                   // the same point.
                   if (!answer.IsOk()) return;
                   for (const PendingNotification& message : answer.record.notifications) {
                       // Relies on ids rising within an answer. With `acknowledged_` at 5 and ids
                       // 4, 6, 7, message 4 is skipped, 6 and 7 are handled, and the next request
                       // carries 7.
                       if (message.id <= acknowledged_) continue;  // already acted on
                       // Set before the payload is checked, so a refused message counts as handled
                       // too and is not tried again.
                       acknowledged_ = message.id;
                       OnNotificationReceived(message.payload, false);
                   }
               });
}

void NotificationManager::OnNotificationReceived(const std::string& payload, bool isNotificationOpened) {
    auto& prefs = PreferenceManager::Of(app());
    // Checked on a click as well: another user may have signed in since the notification was
    // shown, and the message is then refused.
    Checked checked = ValidatePayload(payload, prefs.UserId());
    if (!checked.data) {
        // Only the first three refusals are logged, so a stream of bad messages cannot flood the
        // log.
        if (refusalsLogged_++ < 3) engine::LogWarning("a notification was dropped: " + checked.refusal);
        return;
    }
    const NotificationData& data = *checked.data;
    ServerSession* session = ServerSession::Instance(app());
    if (isNotificationOpened) {
        prefs.PendingNotificationData(payload);
        // Running and synced: no need to wait for the next sync.
        if (session && !session->LastSyncServerTime.empty() && HomeController::Of(app()))
            session->ActionOnPendingNotification();
        // An opened message ends here; going on would show its card and notification again.
        return;
    }
    if (data.identifier == NotificationIdentifier::CHALLENGE && HomeController::Of(app())) ShowCard(data);
    if (auto* notifier = app().Find<DesktopNotifier>()) {
        const std::string title = data.title.empty() ? std::string("Carrom") : data.title;
        // The desktop notification can outlive this component, so the click tests the token and
        // carries its own copy of the payload.
        auto alive = LifetimeToken();
        notifier->Show(title, data.body, [this, alive, payload] {
            if (!alive.expired()) OnNotificationReceived(payload, true);
        });
    }
}

void NotificationManager::ShowCard(const NotificationData& data) {
    HomeController* controller = HomeController::Of(app());
    engine::GameObject* parent = controller->popupLayer ? controller->popupLayer : &controller->gameObject();
    // One card at a time: a newer challenge replaces the one shown.
    if (engine::GameObject* shown = parent->Find("NotificationCell")) app().world().Destroy(*shown);
    NotificationCell& cell = NotificationCell::Build(app(), *parent);
    cell.SetData(data);
    // The timer is tied to this card's own token, so the timer of a replaced card cannot remove
    // its successor.
    StartCoroutine(ExpireCard(cell.LifetimeToken(), &cell.gameObject()));
}

// The parameters are taken by value because the routine goes on after the caller has returned.
// `object` may dangle by then, so it is used only if the card's token is still alive.
engine::Routine NotificationManager::ExpireCard(std::weak_ptr<const void> card, engine::GameObject* object) {
    co_await engine::WaitForSecondsRealtime{kCardSeconds};
    if (!card.expired()) app().world().Destroy(*object);
}

void NotificationManager::GetRoomDetails(const std::string& roomName) {
    // Checked here too, because a room name from a link has not been through ValidatePayload.
    if (!ValidRoomCode(roomName)) return;
    PreferenceManager::Of(app()).GameType(Constant::GameType::FRIEND);
    if (joinRoom) {
        joinRoom(roomName);
        return;
    }
    // Where the matching screen takes over once it is plugged in (it sets joinRoom).
    engine::LogWarning("no matching screen is installed to join the challenge's room");
}

}  // namespace Carrom
