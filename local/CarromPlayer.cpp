#include "local/CarromPlayer.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "local/LocalSounds.h"
#include "server/GameUtility.h"

namespace Carrom {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Level = Constant::GameDifficulty;

namespace {

constexpr double kFlightSeconds = 0.4;
constexpr float kFlightArrivalDistance = 0.5f;
// The trays are laid out in board centimetres so they keep their size next to the board.
constexpr float kCm = Carrom::BoardDimensions::kUnitsPerCm;

engine::TextMesh& Label(engine::Application& app, GameObject& parent, const char* name, Vec3 local) {
    GameObject& o = app.world().CreateObject(name, &parent);
    o.transform().localPosition = local;
    auto& text = o.AddComponent<engine::TextMesh>();
    text.characterSize = 3.2f * kCm;
    text.sortingOrder = 20;
    return text;
}

}  // namespace

MenCollectionPoint BuildMenCollectionPoint(engine::Application& app, GameObject& parent, std::string name,
                                           Vec3 position, bool facingFar) {
    MenCollectionPoint tray;
    GameObject& root = app.world().CreateObject(std::move(name), &parent);
    root.transform().SetPosition(position);
    root.transform().localRotation = facingFar ? 180.f : 0.f;
    tray.root = &root;
    const struct {
        const char* name;
        float x;
        GameObject** point;
        engine::TextMesh** label;
    } slots[] = {{"Queen", -16 * kCm, &tray.queenCollectionPoint, &tray.queenCountText},
                 {"Black", -5 * kCm, &tray.blackCollectionPoint, &tray.blackCountText},
                 {"White", 6 * kCm, &tray.whiteCollectionPoint, &tray.whiteCountText}};
    auto* resources = app.config().headless ? nullptr : app.Find<engine::Resources>();
    for (const auto& s : slots) {
        GameObject& point = app.world().CreateObject(s.name, &root);
        point.transform().localPosition = Vec3{s.x, 0, 0};
        *s.point = &point;
        *s.label = &Label(app, point, "Count", Vec3{4.5f * kCm, 0, 0});
        // The kind's picture marks the slot the men fly into; the count stands beside it.
        if (resources) {
            GameObject& mark = app.world().CreateObject("Mark", &point);
            auto& sprite = mark.AddComponent<engine::SpriteRenderer>(
                resources->LoadPicture(std::string("Men/") + (s.x < -10 * kCm ? "Queen"
                                                              : s.x < 0       ? "Black"
                                                                              : "White")));
            sprite.size = engine::Vec2{3.6f * kCm, 3.6f * kCm};
            sprite.sortingOrder = 19;
        }
    }
    tray.totalScoreText = &Label(app, root, "TotalScore", Vec3{19 * kCm, 0, 0});
    root.SetActive(false);
    return tray;
}

Striker& CarromPlayerBase::striker() const {
    return *strickerSlider->stricker;
}

std::vector<CarromMen*> CarromPlayerBase::CollectedCarromMens() const {
    std::vector<CarromMen*> out;
    for (int m : Core().CollectedCarromMens) out.push_back(board_->carromMens[m]);
    return out;
}

void CarromPlayerBase::Attach(Board& board) {
    board_ = &board;
    strickerSlider = board.sliders[seat];
    StrickerSlider& slider = *strickerSlider;
    slider.OnKnobMoveStart = [this](Vec2 p) {
        if (forward.OnKnobMoveStart) forward.OnKnobMoveStart(p);
    };
    slider.OnKnobMoveStop = [this](Vec2 p) {
        if (forward.OnKnobMoveStop) forward.OnKnobMoveStop(p);
    };
    slider.OnStrikerDrag = [this](Vec3 d, float pull) {
        if (forward.OnStrikerDrag) forward.OnStrikerDrag(d, pull);
    };
    slider.OnStrikerRelease = [this](Vec3 d, float pull) {
        if (forward.OnStrikerRelease) forward.OnStrikerRelease(d, pull);
    };
    slider.OnStrikerMovementStop = [this] {
        if (forward.OnStrikerMovementStop) forward.OnStrikerMovementStop();
    };
    SeatFacing();
}

void CarromPlayerBase::Init(const ::Carrom::PlayerDetail& playerDetail) {
    table->players[seat].CollectedCarromMens.clear();
    table->players[seat].PlayerDetail = playerDetail;
    if (playerNameText) playerNameText->text = playerDetail.name;
    ShowProfilePicture(playerDetail);
    for (MenCollectionPoint* tray :
         {&bWCollectionPoint, &freeCollectionPoint, &bWCollectionPointRevers, &freeCollectionPointRevers})
        if (tray->root) tray->root->SetActive(false);
    const bool free = table->style == Constant::GameStyle::FREE;
    // A second person on the same device sits across the board: profile, slider and tray face them.
    facingFar_ = playerDetail.id != 1 && playerDetail.playerType == PlayerType::USER;
    MenCollectionPoint* tray = free ? &freeCollectionPoint : &bWCollectionPoint;
    if (facingFar_) {
        MenCollectionPoint* reversed = free ? &freeCollectionPointRevers : &bWCollectionPointRevers;
        if (reversed->root) tray = reversed;
    }
    SeatFacing();
    ActiveMenCollectionPoint = tray->root ? tray : nullptr;
    if (ActiveMenCollectionPoint) ActiveMenCollectionPoint->root->SetActive(true);
    SetMenCollectionCount();
}

void CarromPlayerBase::ShowProfilePicture(const ::Carrom::PlayerDetail& playerDetail) {
    if (!playerProfileImage) return;
    const bool computer = playerDetail.id != 1 && playerDetail.playerType == PlayerType::BOT;
    if (!computer) {
        if (GameUtility* session = GameUtility::Instance(app())) {
            engine::Image* image = playerProfileImage;
            session->SetSprite(playerDetail.imageId, image->LifetimeToken(),
                               [image](Sprite s) { image->picture = std::move(s); });
            return;
        }
    }
    auto* resources = app().Find<engine::Resources>();
    if (!resources) return;
    const std::string name =
        computer ? std::string("Bot")
                 : std::string(GameUtility::kAvatarFolder) + "/" + std::to_string(playerDetail.imageId);
    if (auto picture = resources->LoadPicture(name)) playerProfileImage->picture = std::move(picture);
}

void CarromPlayerBase::SeatFacing() {
    // Relative to the scene's orientation (0), never turned twice over replays.
    const float rotation = facingFar_ ? 180.f : 0.f;
    if (playerProfile) playerProfile->transform().localRotation = rotation;
    if (strickerSlider) strickerSlider->transform().localRotation = rotation;
}

std::string CarromPlayerBase::ScoreLabel() const {
    if (table->style == Constant::GameStyle::FREE)
        return std::to_string(Core().TotalScore()) + "/" + std::to_string(170);
    return std::to_string(Core().TotalOf(Core().PlayerDetail.menType));
}

void CarromPlayerBase::SetMenCollectionCount() {
    if (!ActiveMenCollectionPoint) return;
    MenCollectionPoint& tray = *ActiveMenCollectionPoint;
    const CarromPlayerCore& core = Core();
    if (tray.queenCountText) tray.queenCountText->text = std::to_string(core.TotalQueen());
    if (table->style == Constant::GameStyle::FREE) {
        tray.blackCollectionPoint->SetActive(true);
        tray.whiteCollectionPoint->SetActive(true);
        tray.blackCountText->text = std::to_string(core.TotalBlackMen());
        tray.whiteCountText->text = std::to_string(core.TotalWhiteMen());
        tray.totalScoreText->text = ScoreLabel();
        tray.totalScoreText->gameObject().SetActive(true);
        return;
    }
    const bool black = core.PlayerDetail.menType == MenType::BLACK;
    tray.blackCollectionPoint->SetActive(black);
    tray.whiteCollectionPoint->SetActive(!black);
    (black ? tray.blackCountText : tray.whiteCountText)->text = ScoreLabel();
    tray.totalScoreText->gameObject().SetActive(false);
}

void CarromPlayerBase::AddCarromMen(CarromMen& carromMen) {
    carromMen.menStatus = MenStatus::POCKED;
    PlaySound(app(), AudioKey::Collect, true);
    if (ActiveMenCollectionPoint) {
        MenCollectionPoint& tray = *ActiveMenCollectionPoint;
        GameObject* target = carromMen.menType == MenType::QUEEN   ? tray.queenCollectionPoint
                             : carromMen.menType == MenType::BLACK ? tray.blackCollectionPoint
                                                                   : tray.whiteCollectionPoint;
        StartCoroutine(CollectToCarromplayer(target, &carromMen));
    }
    SetMenCollectionCount();
}

engine::Routine CarromPlayerBase::CollectToCarromplayer(GameObject* target, CarromMen* carromMen) {
    carromMen->gameObject().SetActive(true);
    float t = 0;
    const Vec3 start = carromMen->transform().position();
    for (;;) {
        // A man put back on the board meanwhile stops flying.
        if (carromMen->menStatus == MenStatus::NOT_POCKED) co_return;
        const Vec3 goal = target->transform().position();
        if (Vec2::Distance(carromMen->transform().position().xy(), goal.xy()) < kFlightArrivalDistance) {
            carromMen->transform().SetPosition(goal);
            carromMen->gameObject().SetActive(false);
            co_return;
        }
        t = engine::Clamp01(t + static_cast<float>(app().time().deltaTime / kFlightSeconds));
        carromMen->transform().SetPosition(Vec3::Lerp(start, goal, t));
        co_await engine::WaitForNextFrame{};
    }
}

void CarromPlayerBase::RemoveCarromMen(CarromMen& carromMen) {
    carromMen.BroughBack();
    SetMenCollectionCount();
}

void CarromPlayerBase::Penalty(CarromMen& carromMen) {
    PlaySound(app(), AudioKey::Penalty, true);
    carromMen.BroughBack();
    SetMenCollectionCount();
}

void CarromPlayerBase::OnTurnBegin() {
    Striker& s = striker();
    if (!IsBot()) {
        s.Show([this, &s](bool) {
            s.StrikerCirclesShow();
            strickerSlider->Activate();
            s.SetSelectedStriker(selectedStrikerName ? selectedStrikerName() : std::string("Common"));
        });
        return;
    }
    s.Show([this, &s](bool) {
        strickerSlider->ResetKnob();
        s.StrikerCirclesDismiss();
        s.SetSelectedStriker("Common");
        BotPlay(false);
    });
}

void CarromPlayerBase::OnTurnEnd() {
    strickerSlider->Deactivate();
    if (IsBot()) strickerSlider->Hide();
    striker().Hide();
}

void CarromPlayerBase::BotPlay(bool /*isAuto*/) {
    const int level = static_cast<int>(difficulty);
    if (level < 0 || level > 4) return;
    StartCoroutine(ComputerTurnRoutine(difficulty));
}

ComputerBoard CarromPlayerBase::Snapshot() const {
    ComputerBoard b;
    for (size_t i = 0; i < board_->carromMens.size(); ++i) {
        const CarromMen& m = *board_->carromMens[i];
        ComputerMan cm;
        cm.index = static_cast<int>(i);
        cm.menType = m.menType;
        cm.menStatus = m.menStatus;
        const Vec3 p = m.transform().position();
        cm.position = p.xy();
        cm.radius = m.Radius();
        cm.solid = m.gameObject().activeInHierarchy() && m.collider() && m.collider()->enabled();
        b.men.push_back(cm);
    }
    for (int h = 0; h < 4; ++h) {
        b.targets[h] = board_->holes[h]->transform().position().xy();
        b.targets[4 + h] = hardAimPoints[h] ? hardAimPoints[h]->transform().position().xy() : b.targets[h];
    }
    const Striker& s = striker();
    b.baselineY = s.DefaultPosition.y;
    b.strikerPosition = s.transform().position().xy();
    b.strikerRadius = s.Radius();
    b.minX = strickerSlider->MinPositionX;
    b.maxX = strickerSlider->MaxPositionX;
    b.colour = Core().PlayerDetail.menType;
    b.collectedMen = Core().TotalMen();
    b.style = table->style;
    return b;
}

engine::Routine CarromPlayerBase::ComputerTurnRoutine(Level level) {
    const LevelParameters waits = ComputerOpponent::Parameters(level);
    const ComputerBoard snapshot = Snapshot();
    const ComputerTurn turn = ComputerOpponent::PlanTurn(level, snapshot, app().random());
    for (const ManPlan& plan : turn.plans) {
        PuckedProperty* property = board_->carromMens[plan.man]->GetPuckedProperty();
        if (!property) continue;
        property->targetHole = plan.targetHole < 0   ? nullptr
                               : plan.targetHole < 4 ? board_->holes[plan.targetHole]
                                                     : hardAimPoints[plan.targetHole - 4];
        property->distanceFromTargetHole = plan.distanceFromTargetHole;
        property->hitPosition = plan.hitPosition;
        property->strickerPosition = plan.strickerPosition;
        property->angle = plan.angle;
        property->priority = plan.priority;
    }
    co_await engine::WaitForSeconds{waits.thinkWaitSeconds};

    StrickerSlider& slider = *strickerSlider;
    const Vec3 knob = slider.SliderKnob ? slider.SliderKnob->transform().position() : Vec3{};
    const float x = std::clamp(turn.knobX, slider.MinPositionX, slider.MaxPositionX);
    co_await slider.ISetNewKnobPosition(Vec3{x, knob.y, 0});
    co_await engine::WaitForSeconds{waits.shortWaitSeconds};

    Striker& s = striker();
    const ComputerAim aim =
        ComputerOpponent::Aim(turn, snapshot, s.transform().position().xy(), app().random());
    s.DragStriker(aim.direction, aim.pull, false);
    co_await engine::WaitForSeconds{waits.longWaitSeconds};
    s.MoveStriker(aim.direction, aim.pull);
    // A planned pull can come out below the shortest shot (a man a hair beyond 0.15 on VERY_EASY):
    // nothing is shot, and a person would simply aim again, so the computer does.
    const bool launched = s.IsMoving;
    co_await engine::WaitForSeconds{waits.longWaitSeconds};
    if (!launched) {
        BotPlay(false);
        co_return;
    }
    // A zero direction launches nothing and the striker would wait for a stop that never comes.
    if (s.IsMoving && s.body() && s.body()->velocity().SqrLength() == 0 && s.previousVelocity == 0)
        s.StopStriker();
}

}  // namespace Carrom
