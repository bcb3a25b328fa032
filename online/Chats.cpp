/*
 * Builds the chat panel and shows the messages and emojis of both players. A press on a choice
 * goes to the PlayManager, not straight to the screen; Show is the entry that puts a message in
 * the bubble or emoji view of its side. Both views hide themselves after kShownSeconds. While the
 * panel is open, the manager's isDirectClick is off, and Dismiss turns it on again.
 */
#include "online/Chats.h"

#include <charconv>

#include "common/Utf8Text.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "local/LocalUi.h"
#include "online/PlayManager.h"

namespace CarromOnline {

namespace Ui = CarromLocal::Ui;

// ---- A bubble ------------------------------------------------------------------------------------

void ChatMessage::SendMessages(const std::string& message) {
    if (textMeshText) textMeshText->text = message;
    gameObject().SetActive(true);
    shown_ = true;
    // A second message may arrive while the first is still shown. Without stopping the old timer,
    // it would hide the new text too early.
    StopCoroutine(hideRoutine_);
    hideRoutine_ = StartCoroutine(Hide());
}

engine::Routine ChatMessage::Hide() {
    co_await engine::WaitForSecondsRealtime{kShownSeconds};
    HideMessage();
}

void ChatMessage::HideMessage() {
    shown_ = false;
    gameObject().SetActive(false);
}

// ---- An emoji ------------------------------------------------------------------------------------

void EmojiAnimations::EmojiAnimate(std::vector<std::shared_ptr<const engine::Picture>> emojiFrame) {
    sprites = std::move(emojiFrame);
    gameObject().SetActive(true);
    StartAnimation();
    // Restarts the display time, so an emoji sent during another one gets its full kShownSeconds.
    StopCoroutine(dismissRoutine_);
    dismissRoutine_ = StartCoroutine(DismissLater());
}

void EmojiAnimations::StartAnimation() {
    index_ = 0;
    frame_ = 0;
    // The first picture is shown at once instead of after the first interval. An empty list clears
    // the image, so the previous emoji does not remain.
    if (image) image->picture = sprites.empty() ? nullptr : sprites.front();
    playing_ = true;
}

// Changes the picture once every spritePerFrame updates. With 3 pictures and a value of 4, updates
// 4, 8 and 12 show pictures 0, 1 and 2. Then index_ is 3: a looping emoji goes back to 0, while
// another stops there and keeps its last picture.
void EmojiAnimations::Update() {
    if (!playing_ || sprites.empty() || index_ >= static_cast<int>(sprites.size())) return;
    if (++frame_ < spritePerFrame) return;
    frame_ = 0;
    if (image) image->picture = sprites[index_];
    ++index_;
    if (loop && index_ >= static_cast<int>(sprites.size())) index_ = 0;
}

engine::Routine EmojiAnimations::DismissLater() {
    co_await engine::WaitForSecondsRealtime{kShownSeconds};
    Dismiss();
}

void EmojiAnimations::Dismiss() {
    playing_ = false;
    StopCoroutine(dismissRoutine_);
    gameObject().SetActive(false);
}

// ---- The panel -----------------------------------------------------------------------------------

const std::vector<std::string>& Chats::QuickTexts() {
    // The position in this list decides a button's place in the panel, and the string itself is
    // what gets sent.
    static const std::vector<std::string> texts = {"Hello!", "Good luck!", "Nice shot!", "Well played!",
                                                   "Oops!",  "Hurry up!",  "Thanks!",    "Good game!"};
    return texts;
}

Chats& Chats::Build(engine::Application& app, engine::GameObject& parent, PlayManager& manager) {
    engine::GameObject& root = app.world().CreateObject("Chats", &parent);
    Chats& chats = root.AddComponent<Chats>();
    chats.playManager = &manager;
    Chats* self = &chats;

    // The frames of every emoji, loaded once.
    auto* resources = app.Find<engine::Resources>();
    for (int n = 1; n <= kEmoji; ++n) {
        std::vector<std::shared_ptr<const engine::Picture>> frames;
        // Pictures are numbered from 0 and the first missing number ends the emoji, so a gap would
        // cut off the rest. At most 64 are read.
        for (int f = 0; resources && f < 64; ++f) {
            auto picture =
                resources->LoadPicture("Sprite/EmojiSprites/" + std::to_string(n) + "/" + std::to_string(f));
            if (!picture) break;
            frames.push_back(std::move(picture));
        }
        // An emoji without pictures still adds an empty list, because Frames finds emoji n at
        // index n - 1.
        chats.frames_.push_back(std::move(frames));
    }

    // A bubble and an emoji view beside each side: the near one above the player's panel, the far
    // one below the opponent's.
    const auto side = [&](const char* name, engine::Vec2 at, ChatMessage*& bubble, EmojiAnimations*& emoji) {
        // The last two parameters are references to the pointers in chats, so each call fills in
        // the views of one side.
        engine::Image& panel = Ui::Panel(app, root, std::string(name) + "Bubble", at, {520, 110});
        bubble = &panel.gameObject().AddComponent<ChatMessage>();
        bubble->textMeshText =
            &Ui::Label(panel.gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {480, 90}, 44);
        panel.gameObject().SetActive(false);
        engine::Image& face = Ui::Icon(app, root, std::string(name) + "Emoji", "Sprite/EmojiSprites/1/0",
                                       {0.5f, 0.5f}, {at.x + 330, at.y}, {150, 150});
        emoji = &face.gameObject().AddComponent<EmojiAnimations>();
        emoji->image = &face;
        face.gameObject().SetActive(false);
    };
    side("Near", {-200, 640}, chats.chatMessagePlayer1, chats.emojiMessagePlayer1);
    side("Far", {-200, -640}, chats.chatMessagePlayer2, chats.emojiMessagePlayer2);

    // The button that opens the choices, and the choices.
    Ui::IconButton(app, root, "ChatButton", "Icons/Chat", {0, 1}, {80, -330}, 110)
        .onClick.AddListener([self] { self->IsShown() ? self->Dismiss() : self->show(); });
    engine::Image& panel = Ui::Panel(app, root, "ChatPanel", {0, 250}, {960, 760});
    chats.container = &panel.gameObject();
    const auto& texts = QuickTexts();
    // Two columns, filled row by row: text 5 goes to the right at x 225, in the third row at y
    // -290 + 180 = -110.
    for (size_t i = 0; i < texts.size(); ++i) {
        const float x = i % 2 == 0 ? -225.f : 225.f;
        const float y = -290.f + 90.f * static_cast<float>(i / 2);
        const std::string text = texts[i];
        Ui::Button(app, panel.gameObject(), "Text" + std::to_string(i), text, {0.5f, 0.5f}, {x, y}, {420, 78},
                   40)
            .onClick.AddListener([self, text] { self->playManager->SendMessages(text); });
    }
    // Six emojis to a row: number 8 is the second in the second row, at x -225 and y 290.
    for (int n = 1; n <= kEmoji; ++n) {
        const float x = -375.f + 150.f * static_cast<float>((n - 1) % 6);
        const float y = 140.f + 150.f * static_cast<float>((n - 1) / 6);
        engine::Button& b =
            Ui::IconButton(app, panel.gameObject(), "Emoji" + std::to_string(n),
                           "Sprite/EmojiSprites/" + std::to_string(n) + "/0", {0.5f, 0.5f}, {x, y}, 130);
        b.onClick.AddListener([self, n] { self->playManager->SendEmoji(n); });
    }
    chats.container->SetActive(false);
    return chats;
}

bool Chats::IsShown() const {
    return container && container->activeSelf();
}

// Opens only while isDirectClick is on, then takes it for itself, so the panel cannot open while
// something else has switched it off.
void Chats::show() {
    if (!container || !playManager || !playManager->isDirectClick) return;
    playManager->isDirectClick = false;
    container->SetActive(true);
}

// Turns isDirectClick on even if the panel was already closed, so the callers here check IsShown
// first.
void Chats::Dismiss() {
    if (!container) return;
    if (playManager) playManager->isDirectClick = true;
    container->SetActive(false);
}

// Turns the received text into an emoji number. "7" gives frames_[6], while "7x", an empty text,
// "0" or a number above kEmoji falls back to emoji 1.
std::vector<std::shared_ptr<const engine::Picture>> Chats::Frames(const std::string& number) {
    int n = 1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    // The end check is needed because from_chars accepts a leading number: for "7x" it reports
    // success with n at 7.
    if (error != std::errc() || end != number.data() + number.size()) n = 1;
    // Number 13 gives no pictures, so the view appears with its image cleared.
    if (n == 13) return {};
    if (n < 2 || n > kEmoji) n = 1;
    return n - 1 < static_cast<int>(frames_.size()) ? frames_[n - 1]
                                                    : std::vector<std::shared_ptr<const engine::Picture>>{};
}

void Chats::Show(bool nearSide, const std::string& message, bool isText) {
    if (isText) {
        if (!Carrom::Utf8Text::IsCleanText(message)) return;  // shown as nothing rather than as garbage
        // Cuts by code points and not by bytes, so a long message never ends in the middle of a
        // character.
        const std::string shown(Carrom::Utf8Text::Prefix(message, kMaxShownCodePoints));
        (nearSide ? chatMessagePlayer1 : chatMessagePlayer2)->SendMessages(shown);
    } else {
        (nearSide ? emojiMessagePlayer1 : emojiMessagePlayer2)->EmojiAnimate(Frames(message));
    }
    // The player's own message closes the panel it was chosen from. One from the opponent leaves
    // it open, so a choice in progress is not interrupted.
    if (nearSide && IsShown()) Dismiss();
}

}  // namespace CarromOnline
