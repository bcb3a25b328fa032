#pragma once
// The STORE tab: the striker designs the server offers, each with its price, discount, owned and
// equipped state; buying with coins and equipping. The server owns the list, the ownership, the
// equipped design and the balance: the device shows each answer and stores the equipped design's
// name ("strikerSelectedName", which every play mode draws) and the balance the server answers with.
//
// One purchase or equip is out at a time: a second tap while one is out does nothing. A refused
// purchase says why and changes nothing. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "server/ServerActions.h"
#include "server/records/ServerRecords.h"
#include "shell/HomePanel.h"

namespace engine {
class RectTransform;
}

namespace Carrom {

class HomeController;
class Placeholder;
class StrikerCell;

class StrikerStore : public engine::Component, public HomePanel {
public:
    static constexpr std::string_view kNoNetwork = "Please check your internet connection";
    static constexpr std::string_view kNetworkIssue = "Network issue, Please retry.";

    HomeController* homeController = nullptr;
    std::optional<std::vector<StrikerData>> strikerProducts;
    bool isStrikerRequestInProgress = false;
    bool isPurchaseInProgress = false;  // a purchase or an equip is out
    std::vector<StrikerCell*> cells;
    engine::RectTransform* listContent = nullptr;
    Placeholder* placeholder = nullptr;
    engine::GameObject* progressBar = nullptr;

    static StrikerStore& Build(engine::Application& app, engine::GameObject& pages,
                               HomeController& controller);

    void Show() override;
    void Dismiss() override;
    void OnStrikerTabSelected();
    void RequestStriker();
    void SetStrikerProductList(const std::optional<std::vector<StrikerData>>& products);
    void PurchaseStriker(const StrikerData& strikerData);
    void UpdateStriker(const StrikerData& strikerData);
    // The card of a design, or null.
    StrikerCell* CellOf(std::string_view name) const;

private:
    void OnAnswer(const std::string& action, int resultCode, const std::optional<std::string>& result);
    void Toast(std::string_view message);
};

}  // namespace Carrom
