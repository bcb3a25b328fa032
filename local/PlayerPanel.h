#pragma once
// A player's panel in the "Local" scene: avatar, name, the score label (the tray's `ScoreLabel`) and
// the turn indicator, a ring round the avatar that turns while it is this player's turn and the
// game is on. The panel is the player's `playerProfile`: the far seat of a second person turns it
// half round. It only reads the match (LateUpdate), never changes it. Main thread only.
#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Carrom {
class CarromPlayerBase;
class PlayManagerCore;
}  // namespace Carrom

namespace CarromLocal {

class PlayerPanel : public engine::Component {
public:
    Carrom::CarromPlayerBase* player = nullptr;
    Carrom::PlayManagerCore* manager = nullptr;
    engine::Image* avatar = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* scoreText = nullptr;
    engine::GameObject* turnIndicator = nullptr;

    // Shown while the player has the turn (also for tests).
    bool IsTurnShown() const;

    // Builds the panel as a strip across the top (seat 1) or the bottom (seat 0) of `parent` and
    // wires it as the player's profile.
    static PlayerPanel& Build(engine::Application& app, engine::GameObject& parent,
                              Carrom::CarromPlayerBase& player, Carrom::PlayManagerCore& manager, int seat);

protected:
    void LateUpdate() override;
};

}  // namespace CarromLocal
