/*
 * Builds one row of the tables list as a single large button and hands a press on it back to the
 * screen that owns the list. Build fills the labels once from the table it is given and nothing
 * here refreshes them, so new figures need a new row. A press goes through the button's listener
 * to OnClubSelected, which passes the cell, and with it the stored table, to the view.
 */
#include "online/OnlineClubCell.h"

#include "common/Utf8Text.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalUi.h"
#include "online/OnlineClubView.h"

namespace Carrom {

namespace Ui = CarromLocal::Ui;

// Everything is attached to the plate's object or placed under it, so destroying that one object
// takes the whole row away. The view is kept as a plain pointer and has to outlive the row.
OnlineClubCell& OnlineClubCell::Build(engine::Application& app, engine::GameObject& list,
                                      const OnlineClub& club, OnlineClubView& view, bool showOnline) {
    // A wooden plate that is one big button.
    engine::Image& plate = Ui::Panel(app, list, "Table" + std::to_string(club.fee), {0, 0}, {960, 300});
    plate.color = engine::Color::Rgb(0x6a, 0x44, 0x28);
    engine::Button& row = plate.gameObject().AddComponent<engine::Button>();
    auto* rt = row.gameObject().GetComponent<engine::RectTransform>();
    // The anchors span the list's width while the height is fixed: a size delta of {0, 300} makes
    // the row exactly as wide as the list and 300 high.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->sizeDelta = {0, 300};
    OnlineClubCell& cell = row.gameObject().AddComponent<OnlineClubCell>();
    cell.onlineClub = club;
    cell.onlineClubView = &view;
    engine::GameObject& r = row.gameObject();

    // The table's name is also its picture's; a name that is not clean text shows nothing.
    const std::string name =
        Utf8Text::IsCleanText(club.clubName) ? std::string(Utf8Text::Prefix(club.clubName, 20)) : "";
    cell.clubImage = &Ui::Icon(app, r, "ClubImage", "UISprite/OnlineClubSprites/" + name, {0, 0.5f}, {30, 0},
                               {230, 230}, Ui::kGold);
    Ui::Label(r, "ClubName", name, {0, 0}, {290, 20}, {420, 70}, 50, Ui::kGold).alignment =
        engine::TextAnchor::MiddleLeft;

    engine::Text& prizeLabel = Ui::Label(r, "PrizeLabel", "Prize : ", {0, 0}, {290, 95}, {170, 80}, 44);
    prizeLabel.alignment = engine::TextAnchor::MiddleLeft;
    cell.prizeText = &Ui::Label(r, "Prize", std::to_string(club.TotalPrize()), {0, 0}, {450, 90}, {260, 90},
                                62, Ui::kGold);
    cell.prizeText->alignment = engine::TextAnchor::MiddleLeft;
    cell.prizeText->bold = true;

    engine::Text& feeLabel = Ui::Label(r, "EntryFeeLabel", "Entry Fee : ", {0, 0}, {290, 180}, {230, 70}, 40);
    feeLabel.alignment = engine::TextAnchor::MiddleLeft;
    cell.entryFeeText =
        &Ui::Label(r, "EntryFee", std::to_string(club.fee), {0, 0}, {520, 180}, {200, 70}, 44, Ui::kGold);
    cell.entryFeeText->alignment = engine::TextAnchor::MiddleLeft;

    engine::RectTransform& online = engine::UiFactory::CreateElement(r, "OnlinePanel");
    Ui::Place(online.gameObject(), {1, 0.5f}, {-30, 0}, {230, 200});
    cell.onliePanel = &online.gameObject();
    Ui::Icon(app, online.gameObject(), "Dot", "Icons/Friends", {0.5f, 0}, {0, 10}, {90, 90});
    cell.onlinePlayerCountText = &Ui::Label(online.gameObject(), "Players",
                                            "Players Online : " + std::to_string(club.totalOnlinePlayer),
                                            {0.5f, 1}, {0, -10}, {230, 90}, 32);
    // Only the panel is switched on or off; its count label is filled either way.
    cell.onliePanel->SetActive(showOnline);

    OnlineClubCell* self = &cell;
    row.onClick.AddListener([self] { self->OnClubSelected(); });
    return cell;
}

void OnlineClubCell::OnClubSelected() {
    if (onlineClubView) onlineClubView->OnScrollItemSeclected(*this);
}

}  // namespace Carrom
