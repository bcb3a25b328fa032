#pragma once
// The promotional offer panel: the first open offer the server has for the player (a welcome gift, a
// referral), its coins and message, and its claim. The claim names the offer's key, so a repeat of a
// paid claim (a second tap, a lost answer) is answered as paid and pays nothing more; one claim is
// out at a time. After a paid claim the offers are asked for again. Main thread only.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "server/ServerActions.h"
#include "server/records/ServerRecords.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;

class PromotionalRewards : public engine::Component {
public:
    HomeController* homeController = nullptr;
    engine::GameObject* promotionalRewardsPanel = nullptr;
    engine::Text* rewardCoin = nullptr;
    engine::Text* rewardMessage = nullptr;
    engine::Button* claimButton = nullptr;
    int promotionalId = 0;  // the offer shown; 0 when none
    bool isClaimInProgress = false;

    static PromotionalRewards& Build(engine::Application& app, engine::GameObject& popups,
                                     HomeController& controller);

    void GetPromotionalRewards();
    // Shows the first offer of an "OK" answer; anything else leaves the panel as it is.
    void OnOffers(const ServerAnswer<PromotionalRewardsData>& answer);
    void ClaimRewards();
    void Dismiss();
    void SetText();
    bool IsShown() const;
    // A fraction shown as a decimal ("12.5"), a whole number without one.
    static std::string CoinText(float coin);
};

}  // namespace Carrom
