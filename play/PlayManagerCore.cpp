/*
 * Runs a match as a chain of coroutines. BuildMatch wires board, table and players together;
 * SetTurn opens a turn after a pause; a stopped striker or a dropped man starts IsEveryThingsStop,
 * which waits for the pieces to rest and has the shot judged. AfterJudgement then either calls
 * SetTurn again or ends the game. The judge changes table first and the scene's pieces are brought
 * into line afterwards. Both player pointers and mode must be set before a match is built.
 */
#include "play/PlayManagerCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "board/Board.h"
#include "board/BoardSetup.h"
#include "board/BoardSounds.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "common/MatchMessages.h"
#include "engine/core/Application.h"
#include "play/CarromPlayerBase.h"

namespace Carrom {

// ---- Set-up --------------------------------------------------------------------------------------

void PlayManagerCore::SetUpBoard(const std::string& design, Constant::GameStyle style,
                                 const PlayerDetail& player1, const PlayerDetail& player2) {
    BoardOptions options;
    options.design = design;
    BuildMatch(std::move(options), style, player1, player2);
    ShowMessage(MessagePopUpId::GAME_START);
    StartCoroutine(StartGame());
}

void PlayManagerCore::BuildMatch(BoardOptions options, Constant::GameStyle style, const PlayerDetail& player1,
                                 const PlayerDetail& player2) {
    // Routines of the previous match are stopped first, so that an old turn, clock or check cannot
    // act on the new board.
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) p->StopAllCoroutines();
    StopAllCoroutines();
    if (boardRoot_) {
        // Off at once, so the old men stop colliding before the flush removes them.
        boardRoot_->SetActive(false);
        boardRoot_->Destroy();
    }
    judge_ = ShotJudge(mode.rules);
    options.menPolicy = mode.men;
    options.strikerPolicy = mode.striker;
    options.withPictures = !app().config().headless;
    options.strikerName1 = player1.strikerName.empty() ? "Common" : player1.strikerName;
    options.strikerName2 = player2.strikerName.empty() ? "Common" : player2.strikerName;
    carromBoard = &BuildBoard(app(), options);
    boardRoot_ = &carromBoard->gameObject();
    carromBoard->OnCarromMenPocked = [this](CarromMen& m) { OnCarromMenPocked(m); };

    // Kinds are read in carromMens order, so table.men[i] and carromMens[i] are the same man.
    // Judging and ApplyJudgement both rely on that shared index.
    std::vector<MenType> kinds;
    for (CarromMen* m : carromBoard->carromMens) kinds.push_back(m->menType);
    table.Reset(kinds, style);
    pockedCarromMens.clear();
    gameOver_ = false;
    shotCount_ = 0;
    isCheckingInProgress = false;

    // Seats follow the order of the loop, player 1 in seat 0 and player 2 in seat 1. Each player
    // keeps a pointer to this manager's own table, not a copy.
    int seat = 0;
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) {
        p->table = &table;
        p->seat = seat++;
        p->maxFreeStylePoint = mode.rules.maxFreeStylePoint;
        p->Attach(*carromBoard);
        p->OnStrikerMovementStop = [this] { CheckEveryThingsStop(); };
        p->executor.onShot = [this](const Shot& shot) {
            // Set before OnShotPlayed, and read by TurnClock to leave a turn alone once its shot
            // is away.
            shotPlayed_ = true;
            OnShotPlayed(shot);
        };
    }
    CarromPlayer1->Init(player1);
    CarromPlayer2->Init(player2);
}

void PlayManagerCore::ClearBoard() {
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) p->StopAllCoroutines();
    if (boardRoot_) {
        boardRoot_->SetActive(false);
        boardRoot_->Destroy();
    }
    // Cleared so that a later BuildMatch does not destroy the same root again.
    boardRoot_ = nullptr;
    carromBoard = nullptr;
}

engine::Routine PlayManagerCore::StartGame() {
    co_await engine::WaitForSeconds{mode.startDelaySeconds};
    // A mode's own choice is clamped to 0 or 1. Without one the lower id starts and a tie goes to
    // player 1: ids 12 and 7 give seat 1.
    const int seat = mode.firstTurnSeat ? std::clamp(mode.firstTurnSeat(table), 0, 1)
                     : CarromPlayer1->Core().PlayerDetail.id <= CarromPlayer2->Core().PlayerDetail.id ? 0
                                                                                                      : 1;
    SetTurn(PlayerInSeat(seat).Core().PlayerDetail.id);
}

// ---- Turn loop -----------------------------------------------------------------------------------

void PlayManagerCore::SetTurn(int turnId) {
    StartCoroutine(OnTurnChanged(turnId));
}

engine::Routine PlayManagerCore::OnTurnChanged(int turnId) {
    if (mode.judgesInSteps)
        co_await PieceWait(app(), mode.turnChangeSeconds, true);
    else
        co_await engine::WaitForSecondsRealtime{mode.turnChangeSeconds};
    // Changed only after the pause, so until then GetCurrentCarromPlayer still names the player of
    // the turn before.
    CurrentTurnId = turnId;
    pockedCarromMens.clear();
    shotPlayed_ = false;
    PlayBoardSound(app(), BoardSound::OnTurn);
    if (turnId == CarromPlayer1->Core().PlayerDetail.id) {
        CarromPlayer1->OnTurnBegin();
        CarromPlayer2->OnTurnEnd();
    } else {
        CarromPlayer2->OnTurnBegin();
        CarromPlayer1->OnTurnEnd();
    }
    if (mode.turnClockSeconds > 0) StartCoroutine(TurnClock(turnId));
    OnTurnBegun(turnId);
}

engine::Routine PlayManagerCore::TurnClock(int turnId) {
    // Tells two turns of the same player apart. If a clock starts at 4 and the judged shot makes
    // it 5, the old clock ends quietly, although CurrentTurnId may be unchanged and shotPlayed_ is
    // false again.
    const int shot = shotCount_;
    co_await engine::WaitForSeconds{mode.turnClockSeconds};
    // Still the same turn, and nothing shot in it.
    if (gameOver_ || shotPlayed_ || shot != shotCount_ || CurrentTurnId != turnId) co_return;
    OnTurnTimedOut(GetCurrentCarromPlayer().seat);
}

// The idle player's routines are stopped so that they cannot shoot into the next turn, which goes
// to the other seat. Nothing is judged and shotCount_ stays as it is.
void PlayManagerCore::OnTurnTimedOut(int seat) {
    GetCurrentCarromPlayer().StopAllCoroutines();
    SetTurn(PlayerInSeat(1 - seat).Core().PlayerDetail.id);
}

// An id other than player 1's is taken as player 2's, so the two ids must differ for player 2 to
// be reached. GetCurrentCarromPlayer works the same way.
CarromPlayerBase& PlayManagerCore::GetCarromPlayer(int carromPlayerId) const {
    return carromPlayerId == CarromPlayer1->Core().PlayerDetail.id ? *CarromPlayer1 : *CarromPlayer2;
}

CarromPlayerBase& PlayManagerCore::GetCurrentCarromPlayer() const {
    return CarromPlayer1->Core().PlayerDetail.id == CurrentTurnId ? *CarromPlayer1 : *CarromPlayer2;
}

CarromPlayerBase& PlayManagerCore::GetNextCarromPlayer() const {
    return &GetCurrentCarromPlayer() == CarromPlayer1 ? *CarromPlayer2 : *CarromPlayer1;
}

bool IsShotOver(const Board& board, const Striker& shooter, StillCheck check) {
    if (check == StillCheck::EveryPiece) return board.IsEveryPieceStill();
    // This narrower check looks at the shooter's striker and the men only. A pending drop on an
    // inactive man does not hold the shot open.
    return !shooter.IsMoving && !shooter.DropPending() &&
           std::none_of(board.carromMens.begin(), board.carromMens.end(), [](const CarromMen* m) {
               return m->IsMoving || (m->DropPending() && m->gameObject().activeInHierarchy());
           });
}

bool PlayManagerCore::IsShotOver() const {
    return Carrom::IsShotOver(*carromBoard, GetCurrentCarromPlayer().striker(), mode.stillCheck);
}

void PlayManagerCore::OnCarromMenPocked(CarromMen& carromMen) {
    if (!JudgesShot()) return;
    // Kept in the order of dropping, which becomes the order of facts.pocked for the judge.
    pockedCarromMens.push_back(&carromMen);
    PlayBoardSound(app(), BoardSound::OnPocket);
    CheckEveryThingsStop();
}

void PlayManagerCore::CheckEveryThingsStop() {
    // The striker and each dropped man can ask for a check during one shot; the flag lets only one
    // waiting routine run at a time.
    if (isCheckingInProgress || gameOver_ || !JudgesShot()) return;
    StartCoroutine(IsEveryThingsStop());
}

engine::Routine PlayManagerCore::IsEveryThingsStop() {
    isCheckingInProgress = true;
    if (mode.judgesInSteps) {
        // The limit is counted in fixed steps, so it does not depend on the frame rate: 10 s at
        // 0.02 s a step is 500 steps. Rounding keeps a quotient just under a whole number from
        // losing a step.
        const std::uint64_t bound =
            app().time().fixedStepCount +
            static_cast<std::uint64_t>(std::lround(mode.stillBoundSeconds / app().time().fixedDeltaTime));
        // A bound of zero or less waits without limit. When a positive bound runs out, the shot is
        // judged even if pieces still move.
        while (!IsShotOver() && (mode.stillBoundSeconds <= 0 || app().time().fixedStepCount < bound))
            co_await engine::WaitForFixedStep{};
        if (mode.judgeDelaySeconds > 0) co_await PieceWait(app(), mode.judgeDelaySeconds, true);
    } else {
        // The same limit in game time, looked at once per poll, so the wait may run past it by
        // about one poll.
        const double bound = app().time().time + mode.stillBoundSeconds;
        while (!IsShotOver() && (mode.stillBoundSeconds <= 0 || app().time().time < bound))
            co_await engine::WaitForSeconds{mode.stillPollSeconds};
        if (mode.judgeDelaySeconds > 0) co_await engine::WaitForSeconds{mode.judgeDelaySeconds};
    }
    // The shot may have been taken away meanwhile (the turn abandoned, the match decided).
    if (!JudgesShot()) {
        // Released on this exit too; otherwise CheckEveryThingsStop would turn away every later
        // shot.
        isCheckingInProgress = false;
        co_return;
    }
    // The flag stays set during judging, so a stop reported from inside it cannot start a second
    // check of the same shot.
    ValidateAllCarromPockedCarromMen();
    carromBoard->HidePocketHighlights();
    isCheckingInProgress = false;
}

// ---- Judging and the end of a game ---------------------------------------------------------------

void PlayManagerCore::ValidateAllCarromPockedCarromMen() {
    CarromPlayerBase& current = GetCurrentCarromPlayer();
    ShotFacts facts;
    facts.shooter = current.seat;
    // Turns pieces into the indices the rules use. A piece that is not in the board's list is
    // skipped.
    for (CarromMen* m : pockedCarromMens) {
        const auto it = std::find(carromBoard->carromMens.begin(), carromBoard->carromMens.end(), m);
        if (it != carromBoard->carromMens.end())
            facts.pocked.push_back(static_cast<int>(it - carromBoard->carromMens.begin()));
    }
    facts.strikerPocked = current.striker().IsPocked;
    facts.strikerTouched = current.striker().IsTouchedWithCarromMen;

    JudgedShot record;
    // Numbers shots from 1 within a match, and also makes any clock started before this shot out
    // of date.
    record.shot = ++shotCount_;
    // Copied before Judge changes table, and again after it, so the record holds both sides of the
    // judgement. MatchTable's copy rebinds its players, so each copy reads its own men.
    record.before = table;
    record.facts = facts;
    record.judgement = judge_.Judge(table, facts, JudgeContext{gameType, userId});
    record.after = table;
    // The pieces are updated before onShotJudged is called and before the next turn or the end of
    // the game is set off.
    ApplyJudgement(record.judgement);
    if (onShotJudged) onShotJudged(record);
    AfterJudgement(record);
}

void PlayManagerCore::AfterJudgement(const JudgedShot& record) {
    const ShotJudgement& j = record.judgement;
    if (j.IsOver())
        EndGame(GameResult{j.winner, j.draw});
    else
        SetTurn(table.players[j.nextPlayer].PlayerDetail.id);
}

void PlayManagerCore::Leave(int seat) {
    // A game that has ended keeps its first result; DeclareWinner has the same guard.
    if (gameOver_) return;
    EndGame(GameResult{1 - seat, false, true, seat});
}

void PlayManagerCore::DeclareWinner(int seat) {
    if (gameOver_) return;
    EndGame(GameResult{seat, false});
}

void PlayManagerCore::EndGame(const GameResult& result) {
    // Set before the callbacks, so a Leave or DeclareWinner made from inside them returns at once.
    // onGameOver is given the winner's id rather than the seat, or nothing when there is no
    // winner.
    gameOver_ = true;
    OnGameEnded(result);
    if (onGameOver)
        onGameOver(result.winnerSeat
                       ? std::optional<int>(PlayerInSeat(*result.winnerSeat).Core().PlayerDetail.id)
                       : std::nullopt,
                   result.draw);
}

void PlayManagerCore::ApplyJudgement(const ShotJudgement& judgement) {
    // The judge has already changed table, so the effects are applied to the scene only; passing
    // true would, for instance, add a credited man to the collection a second time.
    for (const JudgeEffect& e : judgement.effects) ApplyEffect(e, false);
    // The pieces follow the rules' record.
    for (size_t i = 0; i < table.men.size(); ++i)
        carromBoard->carromMens[i]->menStatus = table.men[i].menStatus;
}

void PlayManagerCore::ApplyEffect(const JudgeEffect& e, bool onTable) {
    // Effects such as Foul and Message need no man, so an index out of range only gives a null
    // pointer; the cases that need a man or a player test for it and do nothing without one.
    const bool hasMan = e.man >= 0 && e.man < static_cast<int>(carromBoard->carromMens.size());
    CarromMen* man = hasMan ? carromBoard->carromMens[e.man] : nullptr;
    const bool hasPlayer = e.player == 0 || e.player == 1;
    switch (e.kind) {
        case JudgeEffectKind::Foul:
            PlayBoardSound(app(), BoardSound::OnFoul);
            break;
        case JudgeEffectKind::Credit:
            if (!man || !hasPlayer) break;
            if (onTable) table.AddCarromMen(e.player, e.man);
            PlayerInSeat(e.player).AddCarromMen(*man);
            break;
        case JudgeEffectKind::BackOnBoard:
            if (!man) break;
            // Only the status changes, with no collection touched, whereas Penalty and
            // QueenRemoved go through RemoveCarromMen, which takes the man from the player and
            // resets his status.
            if (onTable) table.men[e.man].menStatus = MenStatus::NOT_POCKED;
            man->BroughBack();
            break;
        case JudgeEffectKind::Penalty:
            if (!man || !hasPlayer) break;
            if (onTable) table.RemoveCarromMen(e.player, e.man);
            PlayerInSeat(e.player).Penalty(*man);
            break;
        case JudgeEffectKind::QueenRemoved:
            if (!man || !hasPlayer) break;
            if (onTable) table.RemoveCarromMen(e.player, e.man);
            PlayerInSeat(e.player).RemoveCarromMen(*man);
            break;
        case JudgeEffectKind::QueenCovered:
            if (!man || !hasPlayer) break;
            if (onTable) table.men[e.man].menStatus = MenStatus::COVERED;
            man->menStatus = MenStatus::COVERED;
            PlayerInSeat(e.player).SetMenCollectionCount();
            break;
        case JudgeEffectKind::Message:
            ShowMessage(e.message);
            break;
    }
    // Copies the one man's status when the table was changed here; otherwise ApplyJudgement copies
    // all of them after its last effect.
    if (onTable && man) man->menStatus = table.men[e.man].menStatus;
}

void PlayManagerCore::ShowMessage(MessagePopUpId id) {
    // Without a MatchMessages object the message is dropped and play goes on.
    if (MatchMessages* messages = app().Find<MatchMessages>()) messages->Show(id, true);
}

}  // namespace Carrom
