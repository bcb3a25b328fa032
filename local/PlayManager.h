#pragma once
// The controller of the "Local" scene (same-device and computer games): sets up the board and the
// two players, runs the turn loop (show the striker, wait for the shot, wait until every piece is
// still, judge, hand the turn on), ends the game and starts the next one.
//
// The turn loop and the judging are shared by the modes (Carrom::PlayManagerCore); what is local
// play's own (the arrangement chosen at random, the offline counters, the server report, the result
// popup) is CarromLocal::PlayManager.
//
// One per scene: it registers itself as the scene's PlayManager (PlayManager::Instance(app)) on
// Awake and withdraws on destroy. Main thread only; every wait is a routine of this component.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "engine/core/Component.h"
#include "local/MatchTable.h"
#include "local/ShotJudge.h"

namespace engine {
class GameObject;
}

namespace Carrom {

class Board;
class CarromMen;
class CarromPlayerBase;
class MessageManager;

// What a game is played with; read from the preferences and the session object by the scene, or
// given directly (simulator, tests).
struct LocalGameSettings {
    std::string gameType = "COMPUTER";  // Constant::GameType LOCAL or COMPUTER
    Constant::GameStyle style = Constant::GameStyle::BLACK_OR_WHITE;
    Constant::GameDifficulty difficulty = Constant::GameDifficulty::MEDIUM;  // the computer player's
    // Player 1's level when the program plays it too (only the simulator does).
    std::optional<Constant::GameDifficulty> player1Difficulty;
    PlayerDetail player1, player2;
    int userId = 0;  // the stored UserId
    // Fixed arrangement: -1 picks one of the three at random, 0 "Carrom1", 1 "Carrom", 2 the ring.
    int arrangement = -1;
};

// One judged shot, as the simulator's log and the tests see it.
struct JudgedShot {
    int shot = 0;              // 1-based within the game
    MatchTable before, after;  // before: without this shot's men applied
    ShotFacts facts;
    ShotJudgement judgement;
};

class PlayManagerCore : public engine::Component {
public:
    static constexpr int TotalQueenMen = 1;
    static constexpr int TotalBlackMen = 9;
    static constexpr int TotalWhiteMen = 9;
    static constexpr int BlackMenPoint = 10;
    static constexpr int WhiteMenPoint = 20;
    static constexpr int QueenPoint = 50;
    static constexpr int MaxFreeStylePoint = 170;

    CarromPlayerBase* CarromPlayer1 = nullptr;
    CarromPlayerBase* CarromPlayer2 = nullptr;
    Board* carromBoard = nullptr;
    std::vector<CarromMen*> pockedCarromMens;
    int CurrentTurnId = 0;
    bool isCheckingInProgress = false;
    MatchTable table;
    LocalGameSettings settings;
    // Seconds between polls of the stop check (`IsEveryThingsStopTime`).
    double isEveryThingsStopTime = 0.03;

    // Raised after every judged shot, before the next turn starts; and when a game ends.
    std::function<void(const JudgedShot&)> onShotJudged;
    std::function<void(std::optional<int> winnerId, bool draw)> onGameOver;

    // Turn loop.
    void SetTurn(int turnId);
    CarromPlayerBase& GetCarromPlayer(int carromPlayerId) const;
    CarromPlayerBase& GetCurrentCarromPlayer() const;
    CarromPlayerBase& GetNextCarromPlayer() const;
    bool IsAllCarromMenStoped() const;
    void CheckEveryThingsStop();
    void OnCarromMenPocked(CarromMen& carromMen);
    // The judging of the shot just played, then rule 13 (DeclaredWinner).
    void ValidateAllCarromPockedCarromMen();
    virtual void DeclaredWinner(bool IsCalculate, int nextCarromPlayerId) = 0;

    // Queries of the computer opponent.
    std::vector<CarromMen*> GetUnPockedCarromMen() const;
    std::vector<CarromMen*> GetUnPockedCarromMen(MenType carromMenType) const;
    bool IsQueenPocked() const;
    bool IsQueenCovered() const;
    int TotalPockedBlackMen() const;
    int TotalPockedWhiteMen() const;

    bool IsGameOver() const { return gameOver_; }
    int ShotCount() const { return shotCount_; }

protected:
    // Builds a fresh board with `design` (empty: the computed ring) and seats the players on it.
    void SetUpBoard(const std::string& design);
    engine::Routine StartGame();
    engine::Routine OnTurnChanged(int turnId);
    engine::Routine IsEveryThingsStop();
    void ApplyJudgement(const ShotJudgement& judgement);
    void ShowMessage(MessagePopUpId id);

    virtual const ShotJudge& Judge() const = 0;

    bool gameOver_ = false;
    int shotCount_ = 0;

private:
    engine::GameObject* boardRoot_ = nullptr;
    std::vector<engine::GameObject*> hardAimPoints_;
};

}  // namespace Carrom

namespace CarromLocal {

class CarromPlayer;

class PlayManager final : public Carrom::PlayManagerCore {
public:
    // The scene's manager, or null when no "Local" scene is running.
    static PlayManager* Instance(engine::Application& app);

    // The leave-game dialog and the result popup, when the scene has them.
    class GameBackAlert* gameBackAlert = nullptr;
    class WinLosePopUp* winLosePopUp = nullptr;
    // Read the settings from the preferences and the session object at every InitGamePlay.
    bool readSettingsFromPreferences = false;

    // A new game with one of the three arrangements, each one time in three.
    void InitGamePlay();
    void InitGamePlay(const std::string& designName);
    void InitGamePlayDefault();
    void RemoveAllCarromMens();
    // The back button: asks before leaving.
    void OnBack();
    // The result popup's buttons: 0 home, any other play again.
    void OnResultClick(int buttonId);
    void DeclaredWinner(bool IsCalculate, int nextCarromPlayerId) override;

protected:
    void Awake() override;
    // Scene start: the first game.
    void Start() override { InitGamePlay(); }
    void OnDestroy() override;
    const Carrom::ShotJudge& Judge() const override { return judge_; }

private:
    void ReadSettings();
    void ReportMatchHistory();
    // Back to the home screen, through the session object when there is one.
    void GoHome();

    Carrom::ShotJudge judge_;
};

}  // namespace CarromLocal
