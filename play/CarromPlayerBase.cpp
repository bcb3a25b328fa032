/*
 * Shows one seat's record from the match table in the scene and moves the collected pieces to and
 * from its tray. Attach binds the board, slider and striker that turns and flights rely on; Init
 * then resets the seat's record, chooses the active tray by style and facing, and fills its
 * labels. Adding, returning and penalising a man each recount the labels from the table, so the
 * table must be changed before they are called. Shots run through the shot source, started once
 * the striker is shown and ended before it is hidden.
 */
#include "play/CarromPlayerBase.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSounds.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Carrom {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Each frame advances a flight by its share of this time: a 0.1 s frame adds 0.25, so four such
// frames cover the whole way.
constexpr double kFlightSeconds = 0.4;
// In world units, measured over x and y only. A man this close is set on the goal at once, so a
// flight can end a little before its full time.
constexpr float kFlightArrivalDistance = 0.5f;
// The trays are laid out in board centimetres so they keep their size next to the board.
constexpr float kCm = Carrom::BoardDimensions::kUnitsPerCm;

// Sizes the text in board centimetres, and its order of 20 draws it over the slot pictures at 19.
engine::TextMesh& Label(engine::Application& app, GameObject& parent, const char* name, Vec3 local) {
    GameObject& o = app.world().CreateObject(name, &parent);
    o.transform().localPosition = local;
    auto& text = o.AddComponent<engine::TextMesh>();
    text.characterSize = 3.2f * kCm;
    text.sortingOrder = 20;
    return text;
}

}  // namespace

// The slots are children of the root, so turning the root half round also mirrors their places for
// the far seat. The returned pointers refer to objects in the world, and copying the struct copies
// only those pointers.
MenCollectionPoint BuildMenCollectionPoint(engine::Application& app, GameObject& parent, std::string name,
                                           Vec3 position, bool facingFar) {
    MenCollectionPoint tray;
    GameObject& root = app.world().CreateObject(std::move(name), &parent);
    root.transform().SetPosition(position);
    root.transform().localRotation = facingFar ? 180.f : 0.f;
    tray.root = &root;
    // Each row carries the addresses of the tray fields it fills, so one loop builds all three
    // slots.
    const struct {
        const char* name;
        float x;
        GameObject** point;
        engine::TextMesh** label;
    } slots[] = {{"Queen", -16 * kCm, &tray.queenCollectionPoint, &tray.queenCountText},
                 {"Black", -5 * kCm, &tray.blackCollectionPoint, &tray.blackCountText},
                 {"White", 6 * kCm, &tray.whiteCollectionPoint, &tray.whiteCountText}};
    // Headless runs have no pictures; the slots and labels are still built, so scores can be read
    // there.
    auto* resources = app.config().headless ? nullptr : app.Find<engine::Resources>();
    for (const auto& s : slots) {
        GameObject& point = app.world().CreateObject(s.name, &root);
        point.transform().localPosition = Vec3{s.x, 0, 0};
        *s.point = &point;
        *s.label = &Label(app, point, "Count", Vec3{4.5f * kCm, 0, 0});
        // The kind's picture marks the slot the men fly into; the count stands beside it.
        if (resources) {
            GameObject& mark = app.world().CreateObject("Mark", &point);
            // The picture is chosen by the slot's x: -16 cm is left of -10 and gives the queen, -5
            // is below 0 and gives black, and 6 gives white. Moving a slot across those bounds
            // would change its picture.
            auto& sprite = mark.AddComponent<engine::SpriteRenderer>(
                resources->LoadPicture(std::string("Men/") + (s.x < -10 * kCm ? "Queen"
                                                              : s.x < 0       ? "Black"
                                                                              : "White")));
            sprite.size = engine::Vec2{3.6f * kCm, 3.6f * kCm};
            sprite.sortingOrder = 19;
        }
    }
    tray.totalScoreText = &Label(app, root, "TotalScore", Vec3{19 * kCm, 0, 0});
    // Built hidden; Init switches on the one tray the game uses.
    root.SetActive(false);
    return tray;
}

void BuildPlayerTrays(engine::Application& app, CarromPlayerBase& player, int seat) {
    // Trays sit beyond each slider: player 1's below the board, player 2's above it.
    constexpr float kTrayY = BoardDimensions::kSliderY + 7.5f * BoardDimensions::kUnitsPerCm;
    GameObject& o = player.gameObject();
    const engine::Vec3 at{0, (seat == 0 ? -1.f : 1.f) * kTrayY, 0};
    player.bWCollectionPoint = BuildMenCollectionPoint(app, o, "BWCollectionPoint", at, false);
    player.freeCollectionPoint = BuildMenCollectionPoint(app, o, "FreeCollectionPoint", at, false);
    // Seat 0 keeps null roots in its turned trays, and Init tests for that before choosing one.
    if (seat == 1) {
        player.bWCollectionPointRevers = BuildMenCollectionPoint(app, o, "BWCollectionPointRevers", at, true);
        player.freeCollectionPointRevers =
            BuildMenCollectionPoint(app, o, "FreeCollectionPointRevers", at, true);
    }
}

// Goes through the slider, so it may be called only after Attach has set it.
Striker& CarromPlayerBase::striker() const {
    return *strickerSlider->stricker;
}

// The table stores indices into the board's men; they are turned into pointers here in the same
// order.
std::vector<CarromMen*> CarromPlayerBase::CollectedCarromMens() const {
    std::vector<CarromMen*> out;
    for (int m : Core().CollectedCarromMens) out.push_back(board_->carromMens[m]);
    return out;
}

// table is not needed yet, but seat must be set, as it picks the slider and striker. A shot source
// given after this call would not be attached to the board.
void CarromPlayerBase::Attach(Board& board) {
    board_ = &board;
    strickerSlider = board.sliders[seat];
    executor.Bind(*board.strikers[seat], *strickerSlider);
    if (shotSource) shotSource->Attach(board);
    // The handler is looked up when the striker stops, so it can be set or replaced after Attach.
    // The test is needed because calling an empty std::function throws.
    strickerSlider->OnStrikerMovementStop = [this] {
        if (OnStrikerMovementStop) OnStrikerMovementStop();
    };
    // A new board brings a new slider, which has to take over the facing chosen by the last Init.
    SeatFacing();
}

// The seat's record is written first, because the labels filled at the end read the style, the
// men's colour and the counts from the table.
void CarromPlayerBase::Init(const ::Carrom::PlayerDetail& playerDetail) {
    table->players[seat].CollectedCarromMens.clear();
    table->players[seat].PlayerDetail = playerDetail;
    if (playerNameText) playerNameText->text = playerDetail.name;
    ShowProfilePicture(playerDetail);
    // All four are hidden first, since the previous game may have used another style or facing.
    for (MenCollectionPoint* tray :
         {&bWCollectionPoint, &freeCollectionPoint, &bWCollectionPointRevers, &freeCollectionPointRevers})
        if (tray->root) tray->root->SetActive(false);
    const bool free = table->style == Constant::GameStyle::FREE;
    facingFar_ = FacesFar(playerDetail);
    MenCollectionPoint* tray = free ? &freeCollectionPoint : &bWCollectionPoint;
    // If no turned tray was built, the upright one of the same style is used.
    if (facingFar_) {
        MenCollectionPoint* reversed = free ? &freeCollectionPointRevers : &bWCollectionPointRevers;
        if (reversed->root) tray = reversed;
    }
    SeatFacing();
    // Null when the scene has no tray for this style; the counters and flights are then skipped
    // and the game goes on without them.
    ActiveMenCollectionPoint = tray->root ? tray : nullptr;
    if (ActiveMenCollectionPoint) ActiveMenCollectionPoint->root->SetActive(true);
    SetMenCollectionCount();
}

// Leaves the current picture in place when there is no image, no resources or no picture for the
// id. An imageId of 3 loads the entry "3" in the avatar folder.
void CarromPlayerBase::ShowProfilePicture(const ::Carrom::PlayerDetail& playerDetail) {
    if (!playerProfileImage) return;
    auto* resources = app().Find<engine::Resources>();
    if (!resources) return;
    if (auto picture = resources->LoadPicture(std::string(Constant::AvatarFolder) + "/" +
                                              std::to_string(playerDetail.imageId)))
        playerProfileImage->picture = std::move(picture);
}

void CarromPlayerBase::SeatFacing() {
    // Relative to the scene's orientation (0), never turned twice over replays.
    const float rotation = facingFar_ ? 180.f : 0.f;
    if (playerProfile) playerProfile->transform().localRotation = rotation;
    if (strickerSlider) strickerSlider->transform().localRotation = rotation;
}

// Outside free style only men of the player's own kind count, so a queen is not part of this
// number.
std::string CarromPlayerBase::ScoreLabel() const {
    if (table->style == Constant::GameStyle::FREE)
        return std::to_string(Core().TotalScore()) + "/" + std::to_string(maxFreeStylePoint);
    return std::to_string(Core().TotalOf(Core().PlayerDetail.menType));
}

// Rewrites every visible label from the table instead of adding to the old text, so repeated calls
// do no harm.
void CarromPlayerBase::SetMenCollectionCount() {
    if (!ActiveMenCollectionPoint) return;
    MenCollectionPoint& tray = *ActiveMenCollectionPoint;
    const CarromPlayerCore& core = Core();
    if (tray.queenCountText) tray.queenCountText->text = std::to_string(core.TotalQueen());
    // Free style scores both colours, so both slots are shown and the total is shown if the mode
    // wants it.
    if (table->style == Constant::GameStyle::FREE) {
        tray.blackCollectionPoint->SetActive(true);
        tray.whiteCollectionPoint->SetActive(true);
        tray.blackCountText->text = std::to_string(core.TotalBlackMen());
        tray.whiteCountText->text = std::to_string(core.TotalWhiteMen());
        tray.totalScoreText->text = ScoreLabel();
        tray.totalScoreText->gameObject().SetActive(ShowsTotalScore());
        return;
    }
    // Only the player's own colour keeps its slot; any kind other than BLACK uses the white one.
    const bool black = core.PlayerDetail.menType == MenType::BLACK;
    tray.blackCollectionPoint->SetActive(black);
    tray.whiteCollectionPoint->SetActive(!black);
    (black ? tray.blackCountText : tray.whiteCountText)->text = ScoreLabel();
    tray.totalScoreText->gameObject().SetActive(false);
}

// The labels change at once, while the man is still flying. Without a tray, the man's object is
// neither moved nor hidden here.
void CarromPlayerBase::AddCarromMen(CarromMen& carromMen) {
    // Set before the flight starts, because the flight stops as soon as it finds the man
    // NOT_POCKED.
    carromMen.menStatus = MenStatus::POCKED;
    PlayBoardSound(app(), BoardSound::Collect);
    if (ActiveMenCollectionPoint) {
        MenCollectionPoint& tray = *ActiveMenCollectionPoint;
        GameObject* target = carromMen.menType == MenType::QUEEN   ? tray.queenCollectionPoint
                             : carromMen.menType == MenType::BLACK ? tray.blackCollectionPoint
                                                                   : tray.whiteCollectionPoint;
        StartCoroutine(CollectToCarromplayer(target, &carromMen));
    }
    SetMenCollectionCount();
}

// Runs one step per frame until the man arrives or is put back. The man is made visible for the
// flight and hidden on arrival, where the tray's count stands for it.
engine::Routine CarromPlayerBase::CollectToCarromplayer(GameObject* target, CarromMen* carromMen) {
    carromMen->gameObject().SetActive(true);
    float t = 0;
    const Vec3 start = carromMen->transform().position();
    for (;;) {
        // A man put back on the board meanwhile stops flying.
        if (carromMen->menStatus == MenStatus::NOT_POCKED) co_return;
        // The start is fixed but the goal is read again each frame, so a tray that moves is still
        // reached. At t = 1 the man is on the goal, and the next check ends the flight.
        const Vec3 goal = target->transform().position();
        if (Vec2::Distance(carromMen->transform().position().xy(), goal.xy()) < kFlightArrivalDistance) {
            carromMen->transform().SetPosition(goal);
            carromMen->gameObject().SetActive(false);
            co_return;
        }
        // Clamped so that a long frame cannot carry the man past the tray.
        t = engine::Clamp01(t + static_cast<float>(app().time().deltaTime / kFlightSeconds));
        carromMen->transform().SetPosition(Vec3::Lerp(start, goal, t));
        co_await engine::WaitForNextFrame{};
    }
}

// Does the same as Penalty but without its sound.
void CarromPlayerBase::RemoveCarromMen(CarromMen& carromMen) {
    carromMen.BroughBack();
    SetMenCollectionCount();
}

void CarromPlayerBase::Penalty(CarromMen& carromMen) {
    PlayBoardSound(app(), BoardSound::Penalty);
    carromMen.BroughBack();
    SetMenCollectionCount();
}

void CarromPlayerBase::OnTurnBegin() {
    Striker& s = striker();
    // The turn starts from the callback, after the striker reports being shown, and the flag it
    // passes is not used. With no shot source, nothing starts.
    s.Show([this](bool) {
        if (shotSource) StartCoroutine(shotSource->PlayTurn(executor));
    });
}

// A shot source ends its turn through the executor; without one, the slider is switched off
// directly. Either way the striker is hidden last.
void CarromPlayerBase::OnTurnEnd() {
    if (shotSource)
        shotSource->EndTurn(executor);
    else
        strickerSlider->Deactivate();
    striker().Hide();
}

}  // namespace Carrom
