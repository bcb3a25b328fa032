#pragma once
// In-match chat: a panel of fixed texts and animated emoji that a player sends the opponent, and the
// bubbles and emoji views beside each side of the board that show what either player sent. Nothing
// is typed and nothing is kept: a text stays 1.5 s (a new one replaces it), an emoji loops for 5 s.
//
// What the peer sends is shown as plain text, cut to kMaxShownCodePoints code points; text that is not
// clean UTF-8 is dropped. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Picture.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace CarromOnline {

class PlayManager;

// A speech bubble: shows a text for 1.5 s of real time; a new text replaces it and starts again.
class ChatMessage : public engine::Component {
public:
    static constexpr double kShownSeconds = 1.5;
    engine::Text* textMeshText = nullptr;

    void SendMessages(const std::string& message);
    void HideMessage();
    bool Shown() const { return shown_; }

private:
    engine::Routine Hide();
    engine::RoutineHandle hideRoutine_;
    bool shown_ = false;
};

// An emoji view: plays its frames, each for three rendered frames, looping until dismissed 5 s later.
class EmojiAnimations : public engine::Component {
public:
    static constexpr double kShownSeconds = 5;
    static constexpr int spritePerFrame = 3;
    engine::Image* image = nullptr;
    std::vector<std::shared_ptr<const engine::Picture>> sprites;
    bool loop = true;

    void EmojiAnimate(std::vector<std::shared_ptr<const engine::Picture>> emojiFrame);
    void StartAnimation();
    void StopAnimation() { playing_ = false; }
    void Dismiss();
    bool Playing() const { return playing_; }
    int Index() const { return index_; }

protected:
    void Update() override;

private:
    engine::Routine DismissLater();
    engine::RoutineHandle dismissRoutine_;
    bool playing_ = false;
    int index_ = 0;
    int frame_ = 0;
};

class Chats : public engine::Component {
public:
    static constexpr std::size_t kMaxShownCodePoints = 40;
    static constexpr int kEmoji = 12;
    // The fixed texts a player can send.
    static const std::vector<std::string>& QuickTexts();

    PlayManager* playManager = nullptr;
    engine::GameObject* container = nullptr;  // the panel of choices
    ChatMessage* chatMessagePlayer1 = nullptr;
    ChatMessage* chatMessagePlayer2 = nullptr;
    EmojiAnimations* emojiMessagePlayer1 = nullptr;
    EmojiAnimations* emojiMessagePlayer2 = nullptr;

    // Builds the panel, the two bubbles and the two emoji views under `parent` (a canvas element).
    static Chats& Build(engine::Application& app, engine::GameObject& parent, PlayManager& manager);

    void show();
    void Dismiss();
    bool IsShown() const;
    // What event 10 carries, shown at the near side (the device's own user) or the far one.
    void Show(bool nearSide, const std::string& message, bool isText);
    // Emoji number to its frames: 2 to 12 their own, 13 none, anything else the first.
    std::vector<std::shared_ptr<const engine::Picture>> Frames(const std::string& number);

private:
    std::vector<std::vector<std::shared_ptr<const engine::Picture>>> frames_;
};

}  // namespace CarromOnline
