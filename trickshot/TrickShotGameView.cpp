/*
 * Shows the level picker and starts the chosen level. Show turns the panel on and calls SetData,
 * which gets the levels and the star total from the session or from stored text; SetProductList
 * then turns them into a grid of cells. A tapped cell calls back into OnScrollItemSeclected, which
 * writes the game type, the player and the level into shared objects and then loads the play
 * scene. Dismiss destroys the cells, so a later Show rebuilds them from current data.
 */
#include "trickshot/TrickShotGameView.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalSounds.h"
#include "local/LocalUi.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/records/RecordParse.h"
#include "shell/AudioManager.h"
#include "trickshot/TrickShotCell.h"
#include "trickshot/TrickShotProgress.h"
#include "trickshot/TrickShotRules.h"

namespace CarromTrickShot {

namespace Ui = CarromLocal::Ui;
using Carrom::Constant;

namespace {
constexpr float kPanelWidth = 1000, kPanelHeight = 1500;
constexpr float kGap = 20;
}  // namespace

TrickShotGameView& TrickShotGameView::Build(engine::Application& app, engine::GameObject& homeCanvas) {
    engine::RectTransform& root = engine::UiFactory::CreateElement(homeCanvas, "TrickShotGameView");
    root.Stretch();
    auto& view = root.gameObject().AddComponent<TrickShotGameView>();
    view.background = &Ui::Dimmer(root.gameObject(), "Background").gameObject();
    engine::GameObject& content =
        Ui::Panel(app, root.gameObject(), "ContentView", {0, 0}, {kPanelWidth, kPanelHeight}).gameObject();
    view.contentView = &content;
    Ui::Label(content, "Title", "TRICK SHOTS", {0.5f, 0}, {0, 40}, {640, 100}, 60, Ui::kGold).bold = true;
    Ui::Icon(app, content, "TotalStarIcon", "Icons/Star", {0.5f, 0}, {-60, 150}, {70, 70}, Ui::kGold);
    view.totalStarText = &Ui::Label(content, "TotalStar", "0", {0.5f, 0}, {50, 150}, {200, 70}, 52);
    TrickShotGameView* self = &view;
    Ui::IconButton(app, content, "CloseButton", "Icons/Close", {1, 0}, {-40, 40}, 110)
        .onClick.AddListener([self] { self->Dismiss(); });

    engine::Image& viewportImage = engine::UiFactory::CreateImage(content, "Viewport", nullptr,
                                                                  engine::Color::Rgb(0, 0, 0).WithAlpha(0));
    // Three cells of 300 with two gaps of 20 make 940, which fits the 1000 wide panel. The
    // viewport is 300 shorter than the panel, which leaves room for the title, the star total and
    // the margins.
    const float listWidth = kColumns * kCellSide + (kColumns - 1) * kGap;
    Ui::Place(viewportImage.gameObject(), {0.5f, 0}, {0, 250}, {listWidth, kPanelHeight - 300});
    viewportImage.gameObject().AddComponent<engine::RectMask>();
    auto& scroll = viewportImage.gameObject().AddComponent<engine::ScrollRect>();
    engine::RectTransform& list = engine::UiFactory::CreateElement(viewportImage.gameObject(), "Content");
    // The height starts at 0 because it depends on the number of rows; SetProductList sets it once
    // the cells are placed.
    list.Place({0, 0}, {0, 0}, {listWidth, 0});
    list.pivot = {0, 0};
    scroll.content = &list;
    view.scrollContent = &list;
    // Hides the parts just built and sets isShow to match, so the list stays closed until Show.
    view.Dismiss();
    return view;
}

void TrickShotGameView::Show() {
    gameObject().SetActive(true);
    if (background) background->SetActive(true);
    if (contentView) contentView->SetActive(true);
    isShow = true;
    SetData();
}

void TrickShotGameView::Dismiss() {
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    isShow = false;
    ClearCells();
}

void TrickShotGameView::ClearCells() {
    // The cells belong to the scene and this vector holds plain pointers to them, so it is emptied
    // at once and no pointer to a destroyed cell is kept.
    for (TrickShotCell* c : cells) c->gameObject().Destroy();
    cells.clear();
}

void TrickShotGameView::SetData() {
    Carrom::PlaySound(app(), Carrom::AudioKey::ButtonClick, false);
    if (Carrom::ServerSession* session = Carrom::ServerSession::Instance(app())) {
        SetProductList(PlayableLevels(session->TrickShots), session->TotalTrickStar());
        return;
    }
    // Without the server's session, the stored levels (or the built-in ones).
    std::vector<Carrom::TrickShot> levels;
    // With no preferences, or a text that does not parse, the list stays empty and the total shows
    // 0.
    if (auto* prefs = app().Find<Carrom::PreferenceManager>())
        if (auto parsed = Carrom::ParseRecord<Carrom::TrickShotResponse>(prefs->TrickShotData());
            parsed.value)
            levels = std::move(parsed.value->trickShots);
    // The total is taken over the unfiltered levels: stars held on a level that PlayableLevels
    // leaves out still count towards opening others.
    SetProductList(PlayableLevels(levels), TotalStars(levels));
}

void TrickShotGameView::SetProductList(const std::vector<Carrom::TrickShot>& trickShots,
                                       int totalStarCollected) {
    // Old cells go first, so calling this again replaces the grid instead of adding to it.
    ClearCells();
    if (totalStarText) totalStarText->text = std::to_string(totalStarCollected);
    if (!scrollContent) return;
    for (size_t i = 0; i < trickShots.size(); ++i) {
        TrickShotCell& cell = TrickShotCell::Build(app(), scrollContent->gameObject(), static_cast<int>(i));
        // Cells fill row by row. Index 4 gives column 1 and row 1, placed at (320, 320), since a
        // step is 300 plus the gap of 20.
        const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        Ui::Place(cell.gameObject(), {0, 0}, {column * (kCellSide + kGap), row * (kCellSide + kGap)},
                  {kCellSide, kCellSide})
            .pivot = {0, 0};
        cell.SetData(*this, trickShots[i], totalStarCollected);
        cells.push_back(&cell);
    }
    // Rounds up to whole rows: 7 levels give (7 + 2) / 3 = 3 rows, 940 high. An empty list is
    // handled apart, because the gap term would otherwise make the height -20.
    const int rows = (static_cast<int>(trickShots.size()) + kColumns - 1) / kColumns;
    scrollContent->sizeDelta.y = rows > 0 ? rows * kCellSide + (rows - 1) * kGap : 0;
}

void TrickShotGameView::OnScrollItemSeclected(const Carrom::TrickShot& trickShot, bool isLocked) {
    // Returns before the music stops or anything is written, so a tap on a locked level leaves no
    // trace.
    if (isLocked) return;
    if (auto* audio = Carrom::AudioManager::Of(app())) audio->Stop(Carrom::AudioKey::Background);
    Carrom::PlaySound(app(), Carrom::AudioKey::SelectionClick, false);
    Carrom::PreferenceManager* prefs = app().Find<Carrom::PreferenceManager>();
    Carrom::GameUtility* session = Carrom::GameUtility::Instance(app());
    if (!prefs || !session) return;
    prefs->GameType(Constant::GameType::TRICK_SHOT);
    prefs->GameStyle(1);
    session->CarromPlayerDetail1 =
        Carrom::PlayerDetail(prefs->UserId(), prefs->UserName(), prefs->UserImageId(), Carrom::MenType::WHITE,
                             Carrom::PlayerType::USER, 0, "0", std::nullopt, prefs->countryName(), 4,
                             prefs->strikerSelectedName());
    // The play scene is registered without a level and reads it from the session, so the level and
    // the player must be stored before LoadScene.
    session->TrickShot = trickShot;
    session->IsTakeActionToChangeScene = true;
    session->LoadScene(Constant::SceneName::TrickShot);
}

}  // namespace CarromTrickShot
