#pragma once
// One level of the level list: the open face ("LEVEL n", its stars, its coins) or the locked face
// (a lock and the stars it needs). A tap on an open level starts it; on a locked one does nothing.
#include "engine/core/Component.h"
#include "server/records/TrickShotRecords.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace CarromTrickShot {

class TrickShotGameView;

class TrickShotCell : public engine::Component {
public:
    engine::GameObject* openFace = nullptr;
    engine::GameObject* lockedFace = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* coinText = nullptr;
    engine::GameObject* coins = nullptr;
    engine::Text* requiredStarText = nullptr;
    engine::Image* stars[3] = {nullptr, nullptr, nullptr};

    TrickShotGameView* trickShotGameView = nullptr;
    Carrom::TrickShot trickShot;
    bool isLocked = false;

    // A cell under `parent` (the list's content) at `position`, `size` design pixels.
    static TrickShotCell& Build(engine::Application& app, engine::GameObject& parent, int index);

    void SetData(TrickShotGameView& view, const Carrom::TrickShot& level, int totalStarCollected);
    void OnClick();
};

}  // namespace CarromTrickShot
