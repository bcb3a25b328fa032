/*
 * Builds a card with all its pictures, labels and buttons once, then shows or hides those parts
 * each time it is given a design. SetStrikerData must run before a tap can do anything, because it
 * sets the store pointer and the data that both button handlers pass on. The card decides nothing
 * about a purchase or an equip: it hands its design to StrikerStore, which talks to the server and
 * later refills the card from the answer.
 */
#include "rewards/StrikerCell.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rewards/StrikerStore.h"
#include "server/Utility.h"
#include "shell/HomeUi.h"

namespace Carrom {

using engine::Color;

namespace {
// Card backgrounds: equipped, normal, discounted; and the equip button's two looks.
constexpr Color kCardEquipped = Color::Rgb(0x3f, 0x7a, 0x3c);
constexpr Color kCardNormal = Color::Rgb(0x4a, 0x3a, 0x2c);
constexpr Color kCardDiscount = Color::Rgb(0x7a, 0x3c, 0x5a);
constexpr Color kEquip = Color::White();
constexpr Color kEquipped = Color::Rgb(0x9a, 0xd0, 0x8a);
}  // namespace

// The index only makes the names of the card and its two buttons distinct, such as StrikerBuy3; it
// does not tie the card to a design, so a card can show another design at the next fill.
StrikerCell& StrikerCell::Build(engine::Application& app, engine::GameObject& list, int index) {
    engine::Image& card = HomeUi::Rect(list, "StrikerCard" + std::to_string(index), kCardNormal, {0.5f, 0},
                                       {0, 0}, {1000, 200});
    engine::GameObject& c = card.gameObject();
    StrikerCell& cell = c.AddComponent<StrikerCell>();
    cell.background = &card;
    cell.striker =
        &HomeUi::Icon(app, c, "StrikerPicture", "", {0, 0.5f}, {30, 0}, {160, 160}, HomeUi::kCream);
    cell.title = &HomeUi::Label(c, "StrikerTitle", "", {0, 0}, {220, 30}, {420, 70}, 48);
    cell.discountBadge =
        &HomeUi::Rect(c, "DiscountBadge", HomeUi::kGold, {0, 0}, {220, 110}, {150, 60}).gameObject();
    cell.discountText = &HomeUi::Label(*cell.discountBadge, "DiscountText", "", {0.5f, 0.5f}, {0, 0},
                                       {150, 60}, 38, HomeUi::kBar);
    cell.coinIcon =
        &HomeUi::Icon(app, c, "CoinIcon", "Icons/Coin", {0, 0}, {400, 120}, {50, 50}, HomeUi::kGold);
    cell.coinAmountText =
        &HomeUi::Label(c, "CoinAmount", "", {0, 0}, {460, 110}, {240, 70}, 40, HomeUi::kGold);
    // Starts at x 400 like the coin icon, and the two buttons below also share one place, so a
    // fill must show only one of each pair.
    cell.priceText = &HomeUi::Label(c, "PriceText", "", {0, 0}, {400, 110}, {300, 70}, 40, HomeUi::kGold);
    cell.buyButton = &HomeUi::Button(app, c, "StrikerBuy" + std::to_string(index), "Buy", {1, 0.5f}, {-30, 0},
                                     {240, 110}, 44);
    cell.buyButton->onClick.AddListener([p = &cell] { p->BuyStriker(); });
    cell.equipButton = &HomeUi::Button(app, c, "StrikerEquip" + std::to_string(index), "Equip", {1, 0.5f},
                                       {-30, 0}, {240, 110}, 44);
    cell.equipButton->onClick.AddListener([p = &cell] { p->EquipStriker(); });
    c.SetActive(false);
    return cell;
}

// Everything optional is hidden first, since a refilled card still has the parts of its last
// design switched on. The cases then run from equipped to owned to for sale, and the first that
// fits wins.
void StrikerCell::SetStrikerData(StrikerStore& owner, const StrikerData& strikerData,
                                 const std::string& selectedName) {
    store = &owner;
    // Keeps the card's own copy, so a later tap does not depend on the list this reference came
    // from.
    data = strikerData;
    discountBadge->SetActive(false);
    title->text = HomeUi::PlainName(data.display.empty() ? data.name : data.display, 16);
    striker->picture = HomeUi::Picture(app(), "Striker/Striker/" + data.name);
    buyButton->gameObject().SetActive(false);
    equipButton->gameObject().SetActive(false);
    coinIcon->gameObject().SetActive(false);
    coinAmountText->gameObject().SetActive(false);
    priceText->gameObject().SetActive(false);
    // Tested before ownership, so the equipped design reads "Equipped" whatever its isPurchase
    // says.
    if (data.name == selectedName) {
        equipButton->gameObject().SetActive(true);
        equipButton->gameObject().GetComponent<engine::Image>()->color = kEquipped;
        HomeUi::SetButtonText(*equipButton, "Equipped");
        background->color = kCardEquipped;
        return;
    }
    if (data.isPurchase) {
        equipButton->gameObject().SetActive(true);
        equipButton->gameObject().GetComponent<engine::Image>()->color = kEquip;
        HomeUi::SetButtonText(*equipButton, "Equip");
        background->color = kCardNormal;
        return;
    }
    // The discount changes only the badge and the background. With discount 20 the badge reads
    // "20%", while the price below is printed as received, with nothing taken off here.
    if (data.discount <= 0) {
        background->color = kCardNormal;
    } else {
        discountBadge->SetActive(true);
        discountText->text = std::to_string(data.discount) + "%";
        background->color = kCardDiscount;
    }
    buyButton->gameObject().SetActive(true);
    // Any mode other than exactly "COIN" is shown as a rupee price: a price of 49 becomes the
    // rupee sign followed by 49, without the coin icon.
    if (data.paymentMode == "COIN") {
        coinIcon->gameObject().SetActive(true);
        coinAmountText->gameObject().SetActive(true);
        coinAmountText->text = Utility::GetCoinBalance(data.price) + " Coins";
    } else {
        priceText->gameObject().SetActive(true);
        priceText->text = "\u20B9" + std::to_string(data.price);
    }
}

// Does nothing on a card that was never filled, as its store is still null.
void StrikerCell::BuyStriker() {
    if (store) store->PurchaseStriker(data);
}

void StrikerCell::EquipStriker() {
    if (store) store->UpdateStriker(data);
}

}  // namespace Carrom
