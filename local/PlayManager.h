#pragma once
// The controller of the "Local" scene (same-device and computer games): local play's policy over the
// shared play core — the arrangement chosen at random, the players from the preferences or the
// session object, the computer's level, the offline counters, the server report and the result popup.
//
// One per scene: it registers itself as the scene's PlayManager (PlayManager::Instance(app)) on
// Awake and withdraws on destroy. Main thread only.
#include <optional>
#include <string>

#include "ads/AdController.h"
#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "play/MasterShotSource.h"
#include "play/PlayManagerCore.h"

namespace CarromLocal {

// What a game is played with; read from the preferences and the session object by the scene, or
// given directly (simulator, tests).
struct LocalGameSettings {
    std::string gameType = "COMPUTER";  // Constant::GameType LOCAL or COMPUTER
    Carrom::Constant::GameStyle style = Carrom::Constant::GameStyle::BLACK_OR_WHITE;
    Carrom::Constant::GameDifficulty difficulty = Carrom::Constant::GameDifficulty::MEDIUM;  // the computer's
    // Player 1's level when the program plays it too (only the simulator does).
    std::optional<Carrom::Constant::GameDifficulty> player1Difficulty;
    Carrom::PlayerDetail player1, player2;
    int userId = 0;  // the stored UserId
    // The Master level's planning budget and threads.
    Carrom::MasterSettings master;
    // Fixed arrangement: -1 picks one of the three at random, 0 "Carrom1", 1 "Carrom", 2 the ring.
    int arrangement = -1;
};

class PlayManager final : public Carrom::PlayManagerCore {
public:
    // The scene's manager, or null when no "Local" scene is running.
    static PlayManager* Instance(engine::Application& app);

    // The leave-game dialog and the result popup, when the scene has them.
    class GameBackAlert* gameBackAlert = nullptr;
    class WinLosePopUp* winLosePopUp = nullptr;
    LocalGameSettings settings;
    // Read the settings from the preferences and the session object at every InitGamePlay.
    bool readSettingsFromPreferences = false;

    // A new game with one of the three arrangements, each one time in three.
    void InitGamePlay();
    void InitGamePlay(const std::string& designName);
    void InitGamePlayDefault();
    // The back button: asks before leaving.
    void OnBack();
    // The result popup's buttons: 0 home, any other play again.
    void OnResultClick(int buttonId);

protected:
    void Awake() override;
    // Scene start: the first game.
    void Start() override { InitGamePlay(); }
    void OnDestroy() override;
    void OnGameEnded(const Carrom::GameResult& result) override;

private:
    void ReadSettings();
    // Each seat's shots: a person's input, or the computer at its level.
    void SeatShotSources();
    void ReportMatchHistory();
    // Back to the home screen, through the session object when there is one; the ads are told how
    // the match ended.
    void GoHome(Carrom::MatchExit exit);
    Carrom::MatchExit exit_ = Carrom::MatchExit::Back;  // the last game's end, for its result card
};

}  // namespace CarromLocal
