#pragma once
// One card of the striker store: the design's picture and title, and either its price with a buy
// button (a badge when discounted) or its equip button ("Equip" / "Equipped"). Main thread only.
#include "engine/core/Component.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Carrom {

class StrikerStore;

class StrikerCell : public engine::Component {
public:
    engine::Image* background = nullptr;
    engine::Text* title = nullptr;
    engine::GameObject* discountBadge = nullptr;
    engine::Text* discountText = nullptr;
    engine::Image* striker = nullptr;
    engine::Button* buyButton = nullptr;
    engine::Text* priceText = nullptr;
    engine::Button* equipButton = nullptr;
    engine::Image* coinIcon = nullptr;
    engine::Text* coinAmountText = nullptr;
    StrikerData data;
    StrikerStore* store = nullptr;

    // A card under `list`, hidden until filled.
    static StrikerCell& Build(engine::Application& app, engine::GameObject& list, int index);

    // `selectedName`: the stored equipped design.
    void SetStrikerData(StrikerStore& owner, const StrikerData& strikerData, const std::string& selectedName);
    void BuyStriker();
    void EquipStriker();
};

}  // namespace Carrom
