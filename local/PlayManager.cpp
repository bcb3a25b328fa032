/*
 * Runs the offline match around the shared play core: it picks settings, seats a shot source for
 * each player, deals an arrangement and handles the end. Each new game, whether from Start or from
 * the result popup, goes through InitGamePlay, which clears the popups, refreshes the settings and
 * sets up the board last. When a game ends, OnGameEnded updates the stored counters, reports them
 * and shows the result. The way the match ended is kept in `exit_` until the player chooses to go
 * home.
 */
#include "local/PlayManager.h"

#include <algorithm>
#include <memory>

#include "board/PersonShotSource.h"
#include "engine/core/Application.h"
#include "local/CarromPlayer.h"
#include "local/GameBackAlert.h"
#include "local/LocalPlayerRecords.h"
#include "local/MatchHistoryReport.h"
#include "local/WinLosePopUp.h"
#include "play/ComputerShotSource.h"
#include "play/MasterShotSource.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"

namespace CarromLocal {

using namespace Carrom;

PlayManager* PlayManager::Instance(engine::Application& app) {
    return app.Find<PlayManager>();
}

// Instance finds the manager through this registration, so it works from Awake until OnDestroy
// withdraws it.
void PlayManager::Awake() {
    app().services().Provide<PlayManager>(this);
}
void PlayManager::OnDestroy() {
    app().services().Withdraw<PlayManager>(this);
}

void PlayManager::ReadSettings() {
    PreferenceManager* prefs = app().Find<PreferenceManager>();
    // Without preferences the settings already held stay in force, which at first are the struct's
    // defaults.
    if (!prefs) return;
    settings.gameType = prefs->GameType();
    // Only a stored 1 selects free style; any other number falls back to black and white.
    settings.style =
        prefs->GameStyle() == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE;
    // Clamping keeps the cast inside the range from 0 to MASTER: a stored -2 becomes 0, and a
    // number above MASTER becomes MASTER.
    settings.difficulty = static_cast<Constant::GameDifficulty>(
        std::clamp(prefs->GameDifficulty(), 0, static_cast<int>(Constant::GameDifficulty::MASTER)));
    settings.userId = prefs->UserId();
    // The session's records win because StartPanel::Launch puts the chosen players there before
    // loading the scene. Without a session they are rebuilt from the preferences, and any game
    // type other than LOCAL gets the computer's pair.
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
}

void PlayManager::SeatShotSources() {
    // Stays null when the settings were given directly, so such a game does not take its striker
    // design from the stored preferences.
    PreferenceManager* prefs = readSettingsFromPreferences ? app().Find<PreferenceManager>() : nullptr;
    // Levels matter only for BOT seats. Player 1 uses `player1Difficulty` if set, else the shared
    // level; with two BOTs, MASTER there and MEDIUM shared, seat 0 gets the master source and seat
    // 1 the ordinary computer source.
    const struct {
        CarromPlayerBase* player;
        const PlayerDetail& detail;
        Constant::GameDifficulty level;
    } seats[] = {{CarromPlayer1, settings.player1, settings.player1Difficulty.value_or(settings.difficulty)},
                 {CarromPlayer2, settings.player2, settings.difficulty}};
    for (const auto& seat : seats) {
        // Coroutines of the previous game must end before the assignments below replace the shot
        // source they may still be using.
        seat.player->StopAllCoroutines();
        if (seat.detail.playerType == PlayerType::BOT && seat.level == Constant::GameDifficulty::MASTER) {
            SimulationRules rules = SimulationRules::FromMode(mode);
            // Both values come from the manager's own members, so InitGamePlay has to assign them
            // before it seats the players.
            rules.gameType = gameType;
            rules.userId = userId;
            seat.player->shotSource =
                std::make_unique<MasterShotSource>(*seat.player, settings.master, rules);
            continue;
        }
        if (seat.detail.playerType == PlayerType::BOT) {
            seat.player->shotSource = std::make_unique<ComputerShotSource>(*seat.player, seat.level);
            continue;
        }
        auto person = std::make_unique<PersonShotSource>();
        // The name is looked up whenever the function is called, not fixed at seating; the
        // captured pointer requires the preferences to outlive this shot source.
        if (prefs) person->strikerDesign = [prefs] { return prefs->strikerSelectedName(); };
        seat.player->shotSource = std::move(person);
    }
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
    // Reading again for every game lets a replay pick up changed preferences. It must come before
    // the lines below, which copy from `settings` and seat players by it.
    if (readSettingsFromPreferences) ReadSettings();
    gameType = settings.gameType;
    userId = settings.userId;
    SeatShotSources();
    SetUpBoard(designName, settings.style, settings.player1, settings.player2);
}

void PlayManager::InitGamePlayDefault() {
    InitGamePlay(std::string());
}

void PlayManager::OnBack() {
    if (!gameBackAlert) return;
    gameBackAlert->Show(
        [this](bool) {
            // Leaving hands the game to player 2.
            Leave(0);
            // Passes Back explicitly instead of `exit_`, so the ads hear of a departure and not of
            // a win or loss.
            GoHome(Carrom::MatchExit::Back);
        },
        {}, [this](bool) { gameBackAlert->Dismiss(); });
}

void PlayManager::OnResultClick(int buttonId) {
    if (buttonId == 0) {
        GoHome(exit_);
        if (winLosePopUp) winLosePopUp->Dismiss();
        return;
    }
    // Playing again counts the new match before it starts, so the report at its end already
    // includes it.
    if (PreferenceManager* prefs = app().Find<PreferenceManager>()) {
        if (settings.gameType == Constant::GameType::COMPUTER)
            prefs->TotalComputerMatch(prefs->TotalComputerMatch() + 1);
        else if (settings.gameType == Constant::GameType::LOCAL)
            prefs->TotalLocalMatch(prefs->TotalLocalMatch() + 1);
    }
    InitGamePlay();
}

void PlayManager::GoHome(Carrom::MatchExit exit) {
    // Noted before the scene change begins, while this scene's manager is still running.
    if (Carrom::AdController* ads = Carrom::AdController::Of(app())) ads->NoteMatchExit(exit);
    if (GameUtility* session = GameUtility::Instance(app()))
        session->LoadScene(Constant::SceneName::Home, true, ViewId::HOME);
    else
        app().scenes().LoadSceneAsync(std::string(Constant::SceneName::Home));
}

// Reports running totals, not a single result, so any counter for the finished game must be raised
// first. Same-device games send zero wins and losses, as no stored device-wide winner exists for
// them.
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

void PlayManager::OnGameEnded(const GameResult& result) {
    // The popup is skipped when the game ended by leaving, since the player is then on the way
    // home. Capturing `result` by reference is fine because the lambda is used only within this
    // call.
    const auto showResult = [this, &result](CarromPlayerBase& first, CarromPlayerBase& second, bool draw) {
        if (!result.left && winLosePopUp)
            winLosePopUp->Show(
                first, second, [this](int id) { OnResultClick(id); }, draw);
    };
    // A draw raises neither the won nor the lost counter, but the totals are still reported and
    // the popup shows the players in seat order.
    if (!result.winnerSeat) {
        exit_ = Carrom::MatchExit::Loss;  // a draw is no win
        ReportMatchHistory();
        showResult(*CarromPlayer1, *CarromPlayer2, true);
        return;
    }
    // Seats are 0 and 1, so `1 - seat` gives the other one: winner 1 means loser 0.
    CarromPlayerBase& won = PlayerInSeat(*result.winnerSeat);
    CarromPlayerBase& lost = PlayerInSeat(1 - *result.winnerSeat);
    // Against the computer the player (id 1) won or lost; two players at one device: a game played out.
    exit_ = settings.gameType != Constant::GameType::COMPUTER || won.Core().PlayerDetail.id == 1
                ? Carrom::MatchExit::Win
                : Carrom::MatchExit::Loss;
    if (settings.gameType == Constant::GameType::COMPUTER)
        if (PreferenceManager* prefs = app().Find<PreferenceManager>()) {
            if (won.Core().PlayerDetail.id == 1)
                prefs->TotalComputerWonMatch(prefs->TotalComputerWonMatch() + 1);
            else
                prefs->TotalComputerlossMatch(prefs->TotalComputerlossMatch() + 1);
        }
    ReportMatchHistory();
    showResult(won, lost, false);
}

}  // namespace CarromLocal
