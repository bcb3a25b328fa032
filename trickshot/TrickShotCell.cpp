/*
 * Builds one tile of a level grid and fills it from a level record. Build makes an open face and a
 * locked face under a single button and keeps pointers to the parts that vary. SetData must
 * follow: it picks the face by comparing the collected stars with the level's requirement. A tap
 * goes from the button through OnClick to the view that SetData stored, together with the cell's
 * own copy of the level and its lock state.
 */
#include "trickshot/TrickShotCell.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalUi.h"
#include "trickshot/TrickShotGameView.h"
#include "trickshot/TrickShotProgress.h"

namespace CarromTrickShot {

namespace Ui = CarromLocal::Ui;

namespace {
constexpr engine::Color kStarLit = engine::Color::Rgb(0xf5, 0xc5, 0x2b);
constexpr engine::Color kStarDark = engine::Color::Rgb(0x4a, 0x40, 0x36);
}  // namespace

TrickShotCell& TrickShotCell::Build(engine::Application& app, engine::GameObject& parent, int index) {
    // The cell is made at the origin and SetProductList moves it to its column and row afterwards.
    // Object names count from 1, so index 0 becomes "Level1".
    engine::Button& button = Ui::Button(app, parent, "Level" + std::to_string(index + 1), "", {0, 0}, {0, 0},
                                        {TrickShotGameView::kCellSide, TrickShotGameView::kCellSide});
    engine::GameObject& root = button.gameObject();
    auto& cell = root.AddComponent<TrickShotCell>();
    TrickShotCell* self = &cell;
    button.onClick.AddListener([self] { self->OnClick(); });

    engine::RectTransform& open = engine::UiFactory::CreateElement(root, "OpenFace");
    open.Stretch();
    cell.openFace = &open.gameObject();
    cell.titleText = &Ui::Label(open.gameObject(), "Title", "", {0.5f, 0}, {0, 30}, {280, 60}, 40, Ui::kGold);
    cell.titleText->bold = true;
    // The stars stand 70 apart around the middle, at x -70, 0 and 70, and stay dark until SetData
    // lights them.
    for (int i = 0; i < 3; ++i)
        cell.stars[i] = &Ui::Icon(app, open.gameObject(), "Star" + std::to_string(i + 1), "Icons/Star",
                                  {0.5f, 0}, {-70.f + 70.f * i, 105}, {64, 64}, kStarDark);
    engine::RectTransform& coins = engine::UiFactory::CreateElement(open.gameObject(), "Coins");
    coins.Place({0.5f, 0}, {0, 190}, {240, 56});
    Ui::Icon(app, coins.gameObject(), "Coin", "Icons/Coin", {0, 0.5f}, {30, 0}, {48, 48}, Ui::kGold);
    cell.coinText = &Ui::Label(coins.gameObject(), "CoinText", "", {0, 0.5f}, {140, 0}, {150, 56}, 38);
    cell.coins = &coins.gameObject();

    engine::RectTransform& locked = engine::UiFactory::CreateElement(root, "LockedFace");
    locked.Stretch();
    cell.lockedFace = &locked.gameObject();
    Ui::Icon(app, locked.gameObject(), "Lock", "Icons/Lock", {0.5f, 0}, {0, 40}, {100, 100}, Ui::kUnselected);
    Ui::Icon(app, locked.gameObject(), "Star", "Icons/Star", {0.5f, 0}, {-50, 180}, {60, 60}, kStarLit);
    cell.requiredStarText =
        &Ui::Label(locked.gameObject(), "RequiredStar", "", {0.5f, 0}, {40, 180}, {120, 60}, 44);
    return cell;
}

void TrickShotCell::SetData(TrickShotGameView& view, const Carrom::TrickShot& level, int totalStarCollected) {
    trickShotGameView = &view;
    // Kept by value: the list handed to SetProductList can be a temporary that is gone long before
    // the tap.
    trickShot = level;
    isLocked = !IsUnlocked(level, totalStarCollected);
    if (auto* face = GetComponent<engine::Image>())
        face->color = isLocked ? Ui::kUnselected : engine::Color::White();
    if (openFace) openFace->SetActive(!isLocked);
    if (lockedFace) lockedFace->SetActive(isLocked);
    if (requiredStarText) requiredStarText->text = std::to_string(level.requiredStar);
    if (titleText) titleText->text = "LEVEL " + std::to_string(level.id);
    if (coins) coins->SetActive(level.winCoin > 0);
    if (coinText) coinText->text = std::to_string(level.winCoin);
    // A count outside 1 to 3 lights no star instead of being clamped, so 4 shows as 0. With 2, the
    // stars at index 0 and 1 are lit.
    const int lit = level.star >= 1 && level.star <= 3 ? level.star : 0;
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->color = i < lit ? kStarLit : kStarDark;
}

void TrickShotCell::OnClick() {
    // Before SetData has run there is no view to call, so the tap is dropped.
    if (trickShotGameView) trickShotGameView->OnScrollItemSeclected(trickShot, isLocked);
}

}  // namespace CarromTrickShot
