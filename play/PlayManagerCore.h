#pragma once
// The play core every mode shares: sets up the board and seats the two players on it, runs the turn
// loop (the striker shown, the shot from the player's ShotSource, the wait until the pieces are still,
// the judging), replays each judgement on the pieces and ends the game from the judgement's winner
// or draw. What a mode changes is its PlayMode value and the hooks below; everything else is here.
//
// Lifecycle: a mode's manager derives from this component, sets CarromPlayer1/2 (players built by its
// scene), `mode`, `gameType` and `userId`, and calls SetUpBoard for every new game. Main thread only;
// every wait is a routine of this component.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/Shot.h"
#include "common/Constant.h"
#include "common/MessagePopUpId.h"
#include "common/PlayerDetail.h"
#include "engine/core/Component.h"
#include "play/MatchTable.h"
#include "play/PlayMode.h"
#include "play/ShotJudge.h"

namespace engine {
class GameObject;
}

namespace Carrom {

class Board;
class CarromMen;
class CarromPlayerBase;

// One judged shot, as the simulator's log and the tests see it.
struct JudgedShot {
    int shot = 0;              // 1-based within the game
    MatchTable before, after;  // before: without this shot's men applied
    ShotFacts facts;
    ShotJudgement judgement;
};

// How a game ended.
struct GameResult {
    std::optional<int> winnerSeat;  // none for a draw
    bool draw = false;
    // The game ended because the player in `leaverSeat` left it.
    bool left = false;
    int leaverSeat = -1;
};

class PlayManagerCore : public engine::Component {
public:
    CarromPlayerBase* CarromPlayer1 = nullptr;
    CarromPlayerBase* CarromPlayer2 = nullptr;
    Board* carromBoard = nullptr;
    std::vector<CarromMen*> pockedCarromMens;
    int CurrentTurnId = 0;
    bool isCheckingInProgress = false;
    MatchTable table;
    PlayMode mode;
    // What the judge is told of the match (Constant::GameType, the device's stored UserId).
    std::string gameType = std::string(Constant::GameType::LOCAL);
    int userId = 0;

    // Raised after every judged shot, before the next turn starts; and when a game ends.
    std::function<void(const JudgedShot&)> onShotJudged;
    std::function<void(std::optional<int> winnerId, bool draw)> onGameOver;

    // Turn loop.
    void SetTurn(int turnId);
    CarromPlayerBase& GetCarromPlayer(int carromPlayerId) const;
    CarromPlayerBase& GetCurrentCarromPlayer() const;
    CarromPlayerBase& GetNextCarromPlayer() const;
    CarromPlayerBase& PlayerInSeat(int seat) const { return seat == 0 ? *CarromPlayer1 : *CarromPlayer2; }
    void CheckEveryThingsStop();
    void OnCarromMenPocked(CarromMen& carromMen);
    // Judges the shot just played, then ends the game or hands the turn on.
    void ValidateAllCarromPockedCarromMen();
    // The player in `seat` leaves: the other one wins.
    void Leave(int seat);
    // The game ends with `seat` as the winner, decided outside a shot (the other ran out of turns).
    void DeclareWinner(int seat);

    bool IsGameOver() const { return gameOver_; }
    int ShotCount() const { return shotCount_; }
    const ShotJudge& Judge() const { return judge_; }

protected:
    // Builds a fresh board with `design` (empty: the computed ring), seats the players on it with
    // their details and starts the game.
    void SetUpBoard(const std::string& design, Constant::GameStyle style, const PlayerDetail& player1,
                    const PlayerDetail& player2);
    // SetUpBoard without starting the turn loop: for modes whose turns are started from outside
    // (SetTurn). `options` gives the design or layout; the mode's piece policies are filled in.
    void BuildMatch(struct BoardOptions options, Constant::GameStyle style, const PlayerDetail& player1,
                    const PlayerDetail& player2);
    void ShowMessage(MessagePopUpId id);
    // Takes the board away (its objects go at the end of the frame); a later BuildMatch makes a new one.
    void ClearBoard();
    // Replays one of the judge's decisions on the pieces; with `onTable` also on the table (a
    // decision made on another device).
    void ApplyEffect(const JudgeEffect& effect, bool onTable);

    // Whether this device judges the shot being played (a watcher of a peer's shot does not).
    virtual bool JudgesShot() const { return true; }
    // After a judged shot, once its effects are on the pieces: by default the game ends or the turn
    // passes to the judgement's next player.
    virtual void AfterJudgement(const JudgedShot& record);
    // A shot has just launched the current player's striker.
    virtual void OnShotPlayed(const Shot& /*shot*/) {}
    // A turn has begun for `turnId` (its player's striker is being shown).
    virtual void OnTurnBegun(int /*turnId*/) {}

    // The game is over; the core has stopped the turn loop. The mode reports and shows the result.
    virtual void OnGameEnded(const GameResult&) {}
    // The turn clock ran out before `seat` shot. The default passes the turn.
    virtual void OnTurnTimedOut(int seat);

private:
    engine::Routine StartGame();
    engine::Routine OnTurnChanged(int turnId);
    engine::Routine IsEveryThingsStop();
    engine::Routine TurnClock(int turnId);
    bool IsShotOver() const;
    void ApplyJudgement(const ShotJudgement& judgement);
    void EndGame(const GameResult& result);

    ShotJudge judge_;
    bool gameOver_ = false;
    int shotCount_ = 0;
    bool shotPlayed_ = false;
    engine::GameObject* boardRoot_ = nullptr;
};

}  // namespace Carrom
