/*
 * Builds and fills one leaderboard row, used both in the ranking list and for the player's own
 * rank. Build lays out the elements once; SetData can then be called again and again to show
 * another entry. The badge and the rank number share one place, and the badge passed to SetData
 * decides which is visible.
 */
#include "account/LeaderBoardCell.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/Utility.h"
#include "shell/HomeUi.h"

namespace Carrom {

LeaderBoardCell& LeaderBoardCell::Build(engine::Application& app, engine::GameObject& list,
                                        std::string name) {
    engine::Image& row = HomeUi::Panel(app, list, std::move(name), {0, 0}, {0, 140});
    LeaderBoardCell& cell = row.gameObject().AddComponent<LeaderBoardCell>();
    engine::GameObject& o = row.gameObject();
    cell.rankBadge = &HomeUi::Icon(app, o, "RankBadge", "", {0, 0.5f}, {20, 0}, {100, 100}, HomeUi::kGold);
    cell.rankText = &HomeUi::Label(o, "RankText", "", {0, 0.5f}, {20, 0}, {100, 80}, 46, HomeUi::kGold);
    cell.rankText->bold = true;
    cell.picture = &HomeUi::Icon(app, o, "RankPicture", "UISprite/Avatar/0", {0, 0.5f}, {140, 0}, {110, 110});
    cell.nameText = &HomeUi::Label(o, "RankName", "", {0, 0.5f}, {270, 0}, {480, 70}, 44);
    cell.nameText->alignment = engine::TextAnchor::MiddleLeft;
    HomeUi::Icon(app, o, "RankCoinIcon", "Icons/Coin", {1, 0.5f}, {-210, 0}, {56, 56}, HomeUi::kGold);
    cell.coinText = &HomeUi::Label(o, "RankCoins", "", {1, 0.5f}, {-20, 0}, {180, 70}, 42);
    cell.coinText->alignment = engine::TextAnchor::MiddleRight;
    return cell;
}

// Without a badge, rank 0 shows "-" and rank 12 shows "12". The number is also set under a badge,
// where it stays hidden.
void LeaderBoardCell::SetData(const LeaderBoard& entry, std::shared_ptr<const engine::Picture> rankSprite) {
    leaderBoard = entry;
    // Tested before the std::move below, which leaves rankSprite null.
    const bool badge = rankSprite != nullptr;
    rankBadge->gameObject().SetActive(badge);
    rankText->gameObject().SetActive(!badge);
    if (badge) rankBadge->picture = std::move(rankSprite);
    rankText->text = entry.rank == 0 ? "-" : std::to_string(entry.rank);
    HomeUi::ShowUserPicture(app(), entry.imageId, *picture);
    nameText->text = HomeUi::PlainName(entry.name, 20);
    coinText->text = Utility::GetCoinBalance(entry.coin);
}

}  // namespace Carrom
