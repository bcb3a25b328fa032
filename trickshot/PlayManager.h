#pragma once
// The controller of the "TrickShot" scene: one level against the clock, as the trick-shot policy over
// the shared play core. The level's men are laid out, the lone player shoots until the board is clear
// (won, with the stars the clock still gives) or the time is up (lost); fouls return men, the queen
// may not be left alone and must be covered (the core's judge with TrickShotMode's rules).
//
// Stars: every attempt starts at three; the clock lowers them once a second (StarsAfter). A result
// never lowers the stars the device holds for a level. A won level is recorded as pending with the
// shots that won it and sent to the server, which credits stars and coins only as its replay of
// those shots earns them.
//
// One per scene: registers itself as the scene's PlayManager (Instance) on Awake. Main thread only;
// every wait is a routine of this component, in game time.
#include <functional>
#include <optional>
#include <vector>

#include "ads/AdController.h"
#include "common/Types.h"
#include "play/PlayManagerCore.h"
#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotLog.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace CarromLocal {
class GameBackAlert;
}

namespace CarromTrickShot {

class WinLosePopUp;

// How one attempt ended.
struct AttemptResult {
    int levelId = 0;
    bool cleared = false;
    int stars = 0;
    double seconds = 0;  // on the level clock when the result was declared
    int shots = 0;
};

// The scene's drawn header; every part may be null (headless).
struct TrickShotHeader {
    engine::Text* levelText = nullptr;
    engine::Text* timerText = nullptr;
    engine::GameObject* coins = nullptr;
    engine::Text* coinText = nullptr;
    engine::Image* stars[3] = {nullptr, nullptr, nullptr};
    engine::RectTransform* timeBarFill = nullptr;  // its width follows the time left
    float timeBarWidth = 0;
};

class PlayManager final : public Carrom::PlayManagerCore {
public:
    static constexpr double kStartDelaySeconds = 2;
    static constexpr double kClockDelaySeconds = 1;

    static PlayManager* Instance(engine::Application& app);

    // The level being played. Read from the session object at scene start when `readFromSession`.
    Carrom::TrickShot level;
    bool readFromSession = false;
    // The level list when the app has no server session (replays, tests); else the session's.
    std::vector<Carrom::TrickShot> levels;
    Carrom::PlayerDetail player;
    int currentStar = 3;
    bool isResultDeclared = false;
    TrickShotHeader header;
    WinLosePopUp* winLosePopUp = nullptr;
    CarromLocal::GameBackAlert* gameBackAlert = nullptr;
    // Raised when an attempt ends (won or lost), after the result card is shown.
    std::function<void(const AttemptResult&)> onAttemptEnded;

    // Lays out `level` and starts an attempt (scene start, replay, next level). A level that fails
    // CheckLevel is logged and not laid out; the scene goes back to the level list.
    void InitGameView();
    // The leave-game dialog: leaving records nothing.
    void OnBack();
    // The result card's buttons: 0 home, 1 replay, 2 the level list, 3 the next level (or 2 without one).
    void OnResultClick(int buttonId);
    void GoToHome(Carrom::ViewId viewId);

    // Whole seconds the running clock has counted, and the seconds since it started.
    double ClockSeconds() const;
    bool ClockRunning() const { return clockStart_.has_value(); }
    // The shots of this attempt, as the server's log keeps them.
    const Carrom::GameServer::ShotLog& shotLog() const { return shotLog_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void AfterJudgement(const Carrom::JudgedShot& record) override;
    void OnShotPlayed(const Carrom::Shot& shot) override;

private:
    Carrom::MatchExit exit_ = Carrom::MatchExit::Back;  // how the declared result ended it, for the ads
    engine::Routine StartGame();
    engine::Routine IStartTimer();
    void StopTimer();
    void ShowStars(int stars);
    void ShowTime(int remainingSeconds);
    void OnWin();
    void OnLose();
    void EndAttempt(bool cleared);
    // Stores the result in the session's level list (never lowering a level's stars).
    void StoreResult(int stars);
    void RecordCompletion();
    std::vector<Carrom::TrickShot>& Levels();
    bool HasNextLevel();
    std::optional<Carrom::TrickShot> NextLevel();

    engine::RoutineHandle timerRoutine_;
    std::optional<double> clockStart_;
    double declaredAt_ = 0;
    Carrom::GameServer::ShotLog shotLog_;
};

}  // namespace CarromTrickShot
