#pragma once
// Another player's card, opened from a match (the opponent's picture): picture, name (theirs: plain
// text, at most 15 characters), coins as the server wrote them, rank, flag and match counts. Build it
// on any canvas; Dismiss() calls OnProfileDismiss first. Main thread only.
#include <functional>

#include "common/PlayerDetail.h"
#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class PlayerProfile : public engine::Component {
public:
    engine::Image* playerImage = nullptr;
    engine::Image* flagImage = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* coinText = nullptr;
    engine::Text* rankText = nullptr;
    engine::Text* statsText = nullptr;
    std::function<void()> OnProfileDismiss;

    // Hidden, over `parent` (a full-screen element).
    static PlayerProfile& Build(engine::Application& app, engine::GameObject& parent);

    void Show(const PlayerDetail& playerDetail);
    void Dismiss();
};

}  // namespace Carrom
