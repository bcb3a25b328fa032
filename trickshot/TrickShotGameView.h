#pragma once
// The level list of the home page: the total stars and one cell per level, in the server's order,
// locked until the total stars reach the level's requiredStar. Levels that cannot be played
// (CheckLevel) are left out. Picking an open level hands the level and the device's user to the
// session object and loads the "TrickShot" scene.
//
// Build it on the Home scene's canvas; Show() opens it. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "server/records/TrickShotRecords.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace CarromTrickShot {

class TrickShotCell;

class TrickShotGameView : public engine::Component {
public:
    static constexpr float kCellSide = 300;
    static constexpr int kColumns = 3;

    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Text* totalStarText = nullptr;
    engine::RectTransform* scrollContent = nullptr;
    std::vector<TrickShotCell*> cells;
    bool isShow = false;

    // The list on `homeCanvas` (a full-screen element), hidden.
    static TrickShotGameView& Build(engine::Application& app, engine::GameObject& homeCanvas);

    void Show();
    void Dismiss();
    // Fills the list from the session's levels (without a session, from the stored ones).
    void SetData();
    void SetProductList(const std::vector<Carrom::TrickShot>& trickShots, int totalStarCollected);
    void OnScrollItemSeclected(const Carrom::TrickShot& trickShot, bool isLocked);

private:
    void ClearCells();
};

}  // namespace CarromTrickShot
