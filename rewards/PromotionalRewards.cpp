/*
 * Runs a popup as a loop between server and screen. An answer with offers goes through OnOffers,
 * which fills and opens the panel; a tap on CLAIM sends the id on show; an accepted claim closes
 * the panel and asks again, which may open it on the next offer. promotionalId ties the steps
 * together: ClaimRewards does nothing while it is 0. Build has to run first, since the other
 * methods use the widgets it stores without checking them.
 */
#include "rewards/PromotionalRewards.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "server/PreferenceManager.h"
#include "shell/AudioManager.h"
#include "shell/CoinAnimation.h"
#include "shell/Header.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"

namespace Carrom {

PromotionalRewards& PromotionalRewards::Build(engine::Application& app, engine::GameObject& popups,
                                              HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(popups, "PromotionalRewards");
    PromotionalRewards& promo = root.AddComponent<PromotionalRewards>();
    promo.homeController = &controller;
    // The panel is the component's own object, so hiding the panel deactivates this component's
    // object too.
    promo.promotionalRewardsPanel = &root;
    HomeUi::Dimmer(root, "PromoDimmer");
    engine::GameObject& panel = HomeUi::Panel(app, root, "PromoPanel", {0, 0}, {900, 700}).gameObject();
    HomeUi::Label(panel, "PromoTitle", "A gift for you", {0.5f, 0}, {0, 50}, {800, 90}, 60, HomeUi::kGold);
    HomeUi::Icon(app, panel, "PromoCoinIcon", "Icons/Coin", {0.5f, 0}, {-170, 190}, {100, 100},
                 HomeUi::kGold);
    promo.rewardCoin =
        &HomeUi::Label(panel, "PromoCoins", "", {0.5f, 0}, {60, 190}, {360, 100}, 64, HomeUi::kGold);
    promo.rewardMessage = &HomeUi::Label(panel, "PromoMessage", "", {0.5f, 0}, {0, 330}, {820, 80}, 40);
    promo.claimButton = &HomeUi::Button(app, panel, "PromoClaimButton", "", {0.5f, 1}, {0, -60}, {360, 120});
    promo.claimButton->onClick.AddListener([p = &promo] { p->ClaimRewards(); });
    // The X only hides the panel: unlike Dismiss it keeps promotionalId, and a claim already out
    // still gets its answer.
    HomeUi::Button(app, panel, "PromoCloseButton", "X", {1, 0}, {-20, 20}, {100, 100})
        .onClick.AddListener([p = &promo] { p->promotionalRewardsPanel->SetActive(false); });
    promo.SetText();
    root.SetActive(false);
    return promo;
}

std::string PromotionalRewards::CoinText(float coin) {
    // Whole amounts skip %g, which keeps six significant digits and would turn 1000000 into
    // "1e+06". A fraction goes below: 12.5 gives "12.5", 12345.67 gives "12345.7".
    if (std::floor(coin) == coin) return std::to_string(static_cast<long long>(coin));
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(coin));
    return text;
}

bool PromotionalRewards::IsShown() const {
    return promotionalRewardsPanel->activeSelf();
}

void PromotionalRewards::SetText() {
    HomeUi::SetButtonText(*claimButton, "CLAIM");
}

void PromotionalRewards::GetPromotionalRewards() {
    // Cleared before asking, so a tap on CLAIM while the answer is out sends nothing, and the id
    // stays 0 if no offer comes back.
    promotionalId = 0;
    SendAction(
        *this, "getPromotionalRewardData", ServerActions::GetPromotionalRewardData(ClientFields::Of(app())),
        [this](const std::string& action, const Payload&, int code, const std::optional<std::string>& body,
               const std::string&) { OnOffers(DecodeAnswer<PromotionalRewardsData>(action, code, body)); });
}

void PromotionalRewards::OnOffers(const ServerAnswer<PromotionalRewardsData>& answer) {
    if (!answer.IsOk() || answer.record.result.empty()) return;
    const PromotionalData& offer = answer.record.result.front();
    if (offer.promotionalRewardId <= 0) return;
    promotionalId = offer.promotionalRewardId;
    rewardCoin->text = CoinText(offer.coin);
    rewardMessage->text = HomeUi::PlainName(offer.message, 40);
    SetText();
    promotionalRewardsPanel->SetActive(true);
}

void PromotionalRewards::ClaimRewards() {
    if (isClaimInProgress || promotionalId <= 0) return;
    // Raised before sending, so an answer that arrived inside SendAction could still lower it;
    // raised afterwards it would stay on and block later claims.
    isClaimInProgress = true;
    // Copied because promotionalId can change while the request is being answered. Offer 7 is
    // claimed under the key "promotion:7".
    const int id = promotionalId;
    const bool sent = SendAction(*this, "updatePromotionalRewardData",
                                 ServerActions::UpdatePromotionalRewardData(
                                     ClientFields::Of(app()), id, "promotion:" + std::to_string(id)),
                                 [this](const std::string& action, const Payload&, int code,
                                        const std::optional<std::string>& body, const std::string&) {
                                     // Lowered before the early return below, so after a refused
                                     // claim the panel can be tapped again.
                                     isClaimInProgress = false;
                                     const auto answer = DecodeAnswer<LoginResponse>(action, code, body);
                                     if (!HandlePromotionalClaimAnswer(app(), answer)) return;
                                     if (homeController && homeController->header)
                                         homeController->header->SetData();
                                     if (AudioManager* audio = AudioManager::Of(app()))
                                         audio->Play(AudioKey::CoinCollection);
                                     if (CoinAnimation* coins = CoinAnimation::Of(app()))
                                         coins->Collect(10, "DAILY", {540, 960});
                                     // Closing comes before asking again: the other way round, a
                                     // quick answer's new offer could be hidden and its id
                                     // cleared.
                                     Dismiss();
                                     GetPromotionalRewards();
                                 });
    // No callback is counted on for a request that was not sent, so the flag is lowered here.
    if (!sent) isClaimInProgress = false;
}

void PromotionalRewards::Dismiss() {
    promotionalId = 0;
    promotionalRewardsPanel->SetActive(false);
}

}  // namespace Carrom
