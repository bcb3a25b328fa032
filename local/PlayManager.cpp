#include "local/PlayManager.h"

#include <algorithm>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "local/CarromPlayer.h"
#include "local/GameBackAlert.h"
#include "local/LocalPlayerRecords.h"
#include "local/LocalSounds.h"
#include "local/MatchHistoryReport.h"
#include "local/WinLosePopUp.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "shell/MessageManager.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

// ---- Set-up --------------------------------------------------------------------------------------

void PlayManagerCore::SetUpBoard(const std::string& design) {
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) p->StopAllCoroutines();
    StopAllCoroutines();
    if (boardRoot_) {
        // Off at once, so the old men stop colliding before the flush removes them.
        boardRoot_->SetActive(false);
        boardRoot_->Destroy();
    }
    BoardOptions options;
    options.design = design;
    options.withPictures = app().config().headless ? false : true;
    options.strikerName1 = settings.player1.strikerName.empty() ? "Common" : settings.player1.strikerName;
    options.strikerName2 = settings.player2.strikerName.empty() ? "Common" : settings.player2.strikerName;
    carromBoard = &BuildBoard(app(), options);
    boardRoot_ = &carromBoard->gameObject();
    carromBoard->OnCarromMenPocked = [this](CarromMen& m) { OnCarromMenPocked(m); };

    // Aiming points a little inside each pocket, towards its corner (hole1ForHardAndVeryHard..4).
    std::array<engine::GameObject*, 4> hard{};
    for (int h = 0; h < 4; ++h) {
        engine::GameObject& point = app().world().CreateObject(
            "Hole" + std::to_string(h + 1) + "ForHardAndVeryHard", carromBoard->holes[h]);
        const Vec2 corner = carromBoard->holes[h]->transform().position().xy().Normalized();
        point.transform().SetPosition(Vec3{
            carromBoard->holes[h]->transform().position().xy() + corner * 0.6f * BoardDimensions::kUnitsPerCm,
            0});
        hard[h] = &point;
    }

    std::vector<MenType> kinds;
    for (CarromMen* m : carromBoard->carromMens) kinds.push_back(m->menType);
    table.Reset(kinds, settings.style);
    pockedCarromMens.clear();
    gameOver_ = false;
    shotCount_ = 0;
    isCheckingInProgress = false;

    int seat = 0;
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) {
        p->table = &table;
        p->seat = seat++;
        p->hardAimPoints = hard;
        p->Attach(*carromBoard);
        p->forward.OnKnobMoveStart = [this](Vec2 at) {
            GetCurrentCarromPlayer().strickerSlider->SetKnobPosition(at);
        };
        p->forward.OnKnobMoveStop = [this](Vec2 at) {
            GetCurrentCarromPlayer().strickerSlider->SetKnobPosition(at);
        };
        p->forward.OnStrikerDrag = [this](Vec3 d, float pull) {
            GetCurrentCarromPlayer().striker().DragStriker(d, pull, false);
        };
        p->forward.OnStrikerRelease = [this](Vec3 d, float pull) {
            GetCurrentCarromPlayer().striker().MoveStriker(d, pull);
        };
        p->forward.OnStrikerMovementStop = [this] { CheckEveryThingsStop(); };
    }
    CarromPlayer1->difficulty = settings.player1Difficulty.value_or(settings.difficulty);
    CarromPlayer2->difficulty = settings.difficulty;
    CarromPlayer1->Init(settings.player1);
    CarromPlayer2->Init(settings.player2);
    ShowMessage(MessagePopUpId::GAME_START);
    StartCoroutine(StartGame());
}

engine::Routine PlayManagerCore::StartGame() {
    co_await engine::WaitForSeconds{2};
    SetTurn(std::min(CarromPlayer1->Core().PlayerDetail.id, CarromPlayer2->Core().PlayerDetail.id));
}

// ---- Turn loop -----------------------------------------------------------------------------------

void PlayManagerCore::SetTurn(int turnId) {
    StartCoroutine(OnTurnChanged(turnId));
}

engine::Routine PlayManagerCore::OnTurnChanged(int turnId) {
    co_await engine::WaitForSecondsRealtime{0.05};
    CurrentTurnId = turnId;
    pockedCarromMens.clear();
    PlaySound(app(), AudioKey::OnTurn, true);
    if (turnId == CarromPlayer1->Core().PlayerDetail.id) {
        CarromPlayer1->OnTurnBegin();
        CarromPlayer2->OnTurnEnd();
    } else {
        CarromPlayer2->OnTurnBegin();
        CarromPlayer1->OnTurnEnd();
    }
}

CarromPlayerBase& PlayManagerCore::GetCarromPlayer(int carromPlayerId) const {
    return carromPlayerId == CarromPlayer1->Core().PlayerDetail.id ? *CarromPlayer1 : *CarromPlayer2;
}

CarromPlayerBase& PlayManagerCore::GetCurrentCarromPlayer() const {
    return CarromPlayer1->Core().PlayerDetail.id == CurrentTurnId ? *CarromPlayer1 : *CarromPlayer2;
}

CarromPlayerBase& PlayManagerCore::GetNextCarromPlayer() const {
    return &GetCurrentCarromPlayer() == CarromPlayer1 ? *CarromPlayer2 : *CarromPlayer1;
}

bool PlayManagerCore::IsAllCarromMenStoped() const {
    return std::none_of(carromBoard->carromMens.begin(), carromBoard->carromMens.end(),
                        [](const CarromMen* m) { return m->IsMoving; });
}

void PlayManagerCore::OnCarromMenPocked(CarromMen& carromMen) {
    pockedCarromMens.push_back(&carromMen);
    PlaySound(app(), AudioKey::OnPocket, true);
    CheckEveryThingsStop();
}

void PlayManagerCore::CheckEveryThingsStop() {
    if (isCheckingInProgress || gameOver_) return;
    StartCoroutine(IsEveryThingsStop());
}

engine::Routine PlayManagerCore::IsEveryThingsStop() {
    isCheckingInProgress = true;
    Striker& striker = GetCurrentCarromPlayer().striker();
    auto moving = [&] { return striker.IsMoving || !IsAllCarromMenStoped(); };
    while (moving()) co_await engine::WaitForSeconds{isEveryThingsStopTime};
    ValidateAllCarromPockedCarromMen();
    carromBoard->HidePocketHighlights();
    isCheckingInProgress = false;
}

// ---- Judging -------------------------------------------------------------------------------------

void PlayManagerCore::ValidateAllCarromPockedCarromMen() {
    CarromPlayerBase& current = GetCurrentCarromPlayer();
    ShotFacts facts;
    facts.shooter = current.seat;
    for (CarromMen* m : pockedCarromMens) {
        const auto it = std::find(carromBoard->carromMens.begin(), carromBoard->carromMens.end(), m);
        if (it != carromBoard->carromMens.end())
            facts.pocked.push_back(static_cast<int>(it - carromBoard->carromMens.begin()));
    }
    facts.strikerPocked = current.striker().IsPocked;
    facts.strikerTouched = current.striker().IsTouchedWithCarromMen;

    JudgedShot record;
    record.shot = ++shotCount_;
    record.before = table;
    record.facts = facts;
    record.judgement = Judge().Judge(table, facts, JudgeContext{settings.gameType, settings.userId});
    record.after = table;
    ApplyJudgement(record.judgement);
    if (onShotJudged) onShotJudged(record);

    const ShotJudgement& j = record.judgement;
    DeclaredWinner(true, table.players[j.nextPlayer].PlayerDetail.id);
}

void PlayManagerCore::ApplyJudgement(const ShotJudgement& judgement) {
    const auto player = [this](int seat) -> CarromPlayerBase& {
        return seat == 0 ? *CarromPlayer1 : *CarromPlayer2;
    };
    for (const JudgeEffect& e : judgement.effects) {
        CarromMen* man = e.man >= 0 ? carromBoard->carromMens[e.man] : nullptr;
        switch (e.kind) {
            case JudgeEffectKind::Foul:
                PlaySound(app(), AudioKey::OnFoul, true);
                break;
            case JudgeEffectKind::Credit:
                player(e.player).AddCarromMen(*man);
                break;
            case JudgeEffectKind::BackOnBoard:
                man->BroughBack();
                break;
            case JudgeEffectKind::Penalty:
                player(e.player).Penalty(*man);
                break;
            case JudgeEffectKind::QueenRemoved:
                player(e.player).RemoveCarromMen(*man);
                break;
            case JudgeEffectKind::QueenCovered:
                man->menStatus = MenStatus::COVERED;
                player(e.player).SetMenCollectionCount();
                break;
            case JudgeEffectKind::Message:
                ShowMessage(e.message);
                break;
        }
    }
    // The pieces follow the rules' record.
    for (size_t i = 0; i < table.men.size(); ++i)
        carromBoard->carromMens[i]->menStatus = table.men[i].menStatus;
}

void PlayManagerCore::ShowMessage(MessagePopUpId id) {
    if (MessageManager* messages = MessageManager::Of(app())) messages->Show(id, true);
}

std::vector<CarromMen*> PlayManagerCore::GetUnPockedCarromMen() const {
    std::vector<CarromMen*> out;
    for (CarromMen* m : carromBoard->carromMens)
        if (m->menStatus != MenStatus::POCKED) out.push_back(m);
    return out;
}

std::vector<CarromMen*> PlayManagerCore::GetUnPockedCarromMen(MenType carromMenType) const {
    std::vector<CarromMen*> out;
    for (CarromMen* m : carromBoard->carromMens)
        if (m->menType == carromMenType && m->menStatus != MenStatus::POCKED) out.push_back(m);
    return out;
}

bool PlayManagerCore::IsQueenPocked() const {
    return carromBoard->Queen && carromBoard->Queen->menStatus == MenStatus::POCKED;
}
bool PlayManagerCore::IsQueenCovered() const {
    return carromBoard->Queen && carromBoard->Queen->menStatus == MenStatus::COVERED;
}

int PlayManagerCore::TotalPockedBlackMen() const {
    return static_cast<int>(
        std::count_if(carromBoard->carromMens.begin(), carromBoard->carromMens.end(), [](const CarromMen* m) {
            return m->menType == MenType::BLACK && m->menStatus == MenStatus::POCKED;
        }));
}

int PlayManagerCore::TotalPockedWhiteMen() const {
    return static_cast<int>(
        std::count_if(carromBoard->carromMens.begin(), carromBoard->carromMens.end(), [](const CarromMen* m) {
            return m->menType == MenType::WHITE && m->menStatus == MenStatus::POCKED;
        }));
}

}  // namespace Carrom

namespace CarromLocal {

using namespace Carrom;

PlayManager* PlayManager::Instance(engine::Application& app) {
    return app.Find<PlayManager>();
}

void PlayManager::Awake() {
    app().services().Provide<PlayManager>(this);
}
void PlayManager::OnDestroy() {
    app().services().Withdraw<PlayManager>(this);
}

void PlayManager::ReadSettings() {
    PreferenceManager* prefs = app().Find<PreferenceManager>();
    if (!prefs) return;
    settings.gameType = prefs->GameType();
    settings.style =
        prefs->GameStyle() == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE;
    settings.difficulty = static_cast<Constant::GameDifficulty>(std::clamp(prefs->GameDifficulty(), 0, 4));
    settings.userId = prefs->UserId();
    if (GameUtility* session = GameUtility::Instance(app())) {
        settings.player1 = session->CarromPlayerDetail1;
        settings.player2 = session->CarromPlayerDetail2;
    } else {
        const LocalPlayerRecords records = settings.gameType == Constant::GameType::LOCAL
                                               ? SameDevicePlayers(*prefs)
                                               : ComputerPlayers(*prefs);
        settings.player1 = records.player1;
        settings.player2 = records.player2;
    }
    if (CarromPlayer1) CarromPlayer1->selectedStrikerName = [prefs] { return prefs->strikerSelectedName(); };
    if (CarromPlayer2) CarromPlayer2->selectedStrikerName = [prefs] { return prefs->strikerSelectedName(); };
}

void PlayManager::InitGamePlay() {
    // The three arrangements, one time in three each.
    const int r = settings.arrangement >= 0 ? settings.arrangement : app().random().Range(0, 3);
    if (r == 1)
        InitGamePlay("CarromDesign/Local/Carrom");
    else if (r == 0)
        InitGamePlay("CarromDesign/Local/Carrom1");
    else
        InitGamePlayDefault();
}

void PlayManager::InitGamePlay(const std::string& designName) {
    if (gameBackAlert) gameBackAlert->Dismiss();
    if (winLosePopUp) winLosePopUp->Dismiss();
    if (readSettingsFromPreferences) ReadSettings();
    RemoveAllCarromMens();
    SetUpBoard(designName);
}

void PlayManager::InitGamePlayDefault() {
    InitGamePlay(std::string());
}

void PlayManager::RemoveAllCarromMens() {
    // The men belong to the board, which SetUpBoard replaces as a whole.
    pockedCarromMens.clear();
}

void PlayManager::OnBack() {
    if (!gameBackAlert) return;
    gameBackAlert->Show(
        [this](bool) {
            DeclaredWinner(false, 0);
            GoHome();
        },
        {}, [this](bool) { gameBackAlert->Dismiss(); });
}

void PlayManager::OnResultClick(int buttonId) {
    if (buttonId == 0) {
        GoHome();
        if (winLosePopUp) winLosePopUp->Dismiss();
        return;
    }
    if (PreferenceManager* prefs = app().Find<PreferenceManager>()) {
        if (settings.gameType == Constant::GameType::COMPUTER)
            prefs->TotalComputerMatch(prefs->TotalComputerMatch() + 1);
        else if (settings.gameType == Constant::GameType::LOCAL)
            prefs->TotalLocalMatch(prefs->TotalLocalMatch() + 1);
    }
    InitGamePlay();
}

void PlayManager::GoHome() {
    if (GameUtility* session = GameUtility::Instance(app()))
        session->LoadScene(Constant::SceneName::Home, true, ViewId::HOME);
    else
        app().scenes().LoadSceneAsync(std::string(Constant::SceneName::Home));
}

void PlayManager::ReportMatchHistory() {
    PreferenceManager* prefs = app().Find<PreferenceManager>();
    if (!prefs) return;
    if (settings.gameType == Constant::GameType::COMPUTER)
        UpdateMatchHistoryForLocalAndComputer(app(), *this, "COMPUTER", prefs->TotalComputerMatch(),
                                              prefs->TotalComputerWonMatch(),
                                              prefs->TotalComputerlossMatch());
    else if (settings.gameType == Constant::GameType::LOCAL)
        UpdateMatchHistoryForLocalAndComputer(app(), *this, "LOCAL", prefs->TotalLocalMatch(), 0, 0);
}

void PlayManager::DeclaredWinner(bool IsCalculate, int nextCarromPlayerId) {
    std::optional<int> winner;  // seat
    if (IsCalculate)
        winner = Judge().GetWinner(table, GetCurrentCarromPlayer().seat);
    else
        winner = 1;  // leaving hands the game to player 2

    if (!winner) {
        if (Judge().IsDraw(table)) {
            gameOver_ = true;
            ReportMatchHistory();
            if (IsCalculate && winLosePopUp)
                winLosePopUp->Show(
                    *CarromPlayer1, *CarromPlayer2, [this](int id) { OnResultClick(id); }, true);
            if (onGameOver) onGameOver(std::nullopt, true);
            return;
        }
        SetTurn(nextCarromPlayerId);
        return;
    }
    gameOver_ = true;
    CarromPlayerBase& won = *winner == 0 ? *CarromPlayer1 : *CarromPlayer2;
    CarromPlayerBase& lost = won.Core().PlayerDetail.id == 1 ? *CarromPlayer2 : *CarromPlayer1;
    if (settings.gameType == Constant::GameType::COMPUTER)
        if (PreferenceManager* prefs = app().Find<PreferenceManager>()) {
            if (won.Core().PlayerDetail.id == 1)
                prefs->TotalComputerWonMatch(prefs->TotalComputerWonMatch() + 1);
            else
                prefs->TotalComputerlossMatch(prefs->TotalComputerlossMatch() + 1);
        }
    ReportMatchHistory();
    if (IsCalculate && winLosePopUp)
        winLosePopUp->Show(
            won, lost, [this](int id) { OnResultClick(id); }, false);
    if (onGameOver) onGameOver(won.Core().PlayerDetail.id, false);
}

}  // namespace CarromLocal
