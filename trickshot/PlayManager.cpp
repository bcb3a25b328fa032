/*
 * Runs one level from layout to result. InitGameView clears the last attempt and builds the board;
 * StartGame then opens the turn and starts the clock. From there a win can come from
 * AfterJudgement and a loss from IStartTimer, and whichever is first goes through EndAttempt,
 * where isResultDeclared shuts out the other. The clock also sets currentStar, which the result
 * card, the level list and the pending win all read. OnResultClick either starts another attempt
 * or leaves the scene.
 */
#include "trickshot/PlayManager.h"

#include <cmath>
#include <cstdio>

#include "board/Board.h"
#include "board/BoardSetup.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "local/GameBackAlert.h"
#include "local/LocalSounds.h"
#include "play/CarromPlayerBase.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "trickshot/TrickShotProgress.h"
#include "trickshot/TrickShotRules.h"
#include "trickshot/WinLosePopUp.h"

namespace CarromTrickShot {

using namespace Carrom;

namespace {
constexpr engine::Color kStarLit = engine::Color::Rgb(0xf5, 0xc5, 0x2b);
constexpr engine::Color kStarDark = engine::Color::Rgb(0x4a, 0x40, 0x36);

// The seat across the board that never plays: the core seats two players, a level has one.
PlayerDetail EmptySeat(const PlayerDetail& player) {
    // The id must differ from the player's own: it is -1, or -2 when the player already has -1.
    return PlayerDetail(player.id == -1 ? -2 : -1, "", 0, MenType::BLACK, PlayerType::BOT, 0, "0",
                        std::nullopt, "World", 0, "Common");
}
}  // namespace

PlayManager* PlayManager::Instance(engine::Application& app) {
    return app.Find<PlayManager>();
}

void PlayManager::Awake() {
    app().services().Provide<PlayManager>(this);
    mode = TrickShotMode();
    gameType = std::string(Constant::GameType::TRICK_SHOT);
}

void PlayManager::OnDestroy() {
    app().services().Withdraw<PlayManager>(this);
}

void PlayManager::Start() {
    // Without a session, the level and player already set on the component are used.
    if (readFromSession)
        if (GameUtility* session = GameUtility::Instance(app())) {
            level = session->TrickShot;
            player = session->CarromPlayerDetail1;
        }
    InitGameView();
}

std::vector<TrickShot>& PlayManager::Levels() {
    // Returned by reference, so StoreResult works on the list itself and not on a copy.
    if (ServerSession* session = ServerSession::Instance(app())) return session->TrickShots;
    return levels;
}

std::optional<TrickShot> PlayManager::NextLevel() {
    return CarromTrickShot::NextLevel(Levels(), level.id);
}

bool PlayManager::HasNextLevel() {
    // A next level that cannot be played is not offered.
    const auto next = NextLevel();
    // CheckLevel returns an error text or nothing, so an empty answer means the level can be
    // played.
    return next && !CheckLevel(*next) && CarromTrickShot::HasNextLevel(Levels(), level.id);
}

double PlayManager::ClockSeconds() const {
    if (!clockStart_) return 0;
    // Once a result is declared the time stands still at declaredAt_, however long the card stays
    // open.
    return (isResultDeclared ? declaredAt_ : app().time().time) - *clockStart_;
}

// ---- An attempt ------------------------------------------------------------------------------

void PlayManager::InitGameView() {
    isResultDeclared = false;
    if (gameBackAlert) gameBackAlert->Dismiss();
    if (winLosePopUp) winLosePopUp->Dismiss();
    // A StartGame or timer routine left waiting from the last attempt would open a turn or count
    // down on the new board.
    StopTimer();
    StopAllCoroutines();
    // Every attempt starts from three stars, whatever the last one ended with.
    currentStar = 3;
    shotLog_ = {};
    // Checked after the old routines are stopped and before anything is built, so a bad level
    // leaves no turn or clock running.
    if (const auto error = CheckLevel(level)) {
        engine::LogWarning("trick shots: " + *error + "; back to the level list");
        GoToHome(ViewId::TRICK_SHOT);
        return;
    }

    if (header.levelText) header.levelText->text = "Level : " + std::to_string(level.id);
    if (header.coins) header.coins->SetActive(level.winCoin > 0);
    if (header.coinText) header.coinText->text = std::to_string(level.winCoin);
    ShowStars(3);
    ShowTime(level.maxTime);
    if (header.timeBarFill) header.timeBarFill->sizeDelta.x = header.timeBarWidth;

    BoardOptions options;
    for (size_t i = 0; i < level.trickShotMens.size(); ++i) {
        const TrickShotMen& m = level.trickShotMens[i];
        const auto type = static_cast<MenType>(m.menType);
        // The number is the place in the level's list, counted across all types: a queen listed
        // third is "Queen2", and a white man after her "White3".
        const char* kind = type == MenType::QUEEN ? "Queen" : type == MenType::WHITE ? "White" : "Black";
        options.layout.push_back({type, kind + std::to_string(i), engine::Vec3{m.xPosition, m.yPosition, 1}});
    }
    PlayerDetail empty = EmptySeat(player);
    BuildMatch(std::move(options), Constant::GameStyle::FREE, player, empty);
    carromBoard->safePointsLeftHalf = true;
    // The seat across shows nothing: no tray, no profile.
    if (CarromPlayer2->ActiveMenCollectionPoint)
        CarromPlayer2->ActiveMenCollectionPoint->root->SetActive(false);
    if (CarromPlayer2->playerProfile) CarromPlayer2->playerProfile->SetActive(false);
    CarromPlayer1->SetMenCollectionCount();
    CarromPlayer2->striker().Hide();
    CarromPlayer2->strickerSlider->Deactivate();
    ShowMessage(MessagePopUpId::GAME_START);
    StartCoroutine(StartGame());
}

engine::Routine PlayManager::StartGame() {
    co_await engine::WaitForSeconds{kStartDelaySeconds};
    CarromPlayer1->striker().Hide();
    SetTurn(player.id);
    timerRoutine_ = StartCoroutine(IStartTimer());
}

engine::Routine PlayManager::IStartTimer() {
    co_await engine::WaitForSeconds{kClockDelaySeconds};
    // Rounding down puts the clock's start on a whole second of game time, slightly in the past,
    // so the first tick is usually shorter than a second.
    const double t0 = std::floor(app().time().time);
    clockStart_ = t0;
    // Tick n falls on second n of the clock: each waits for the next whole second, so neither the
    // frames' length nor the clock's rounding adds up over a long level.
    for (int tick = 0; tick < level.maxTime && !isResultDeclared; ++tick) {
        // With maxTime 60, tick 15 shows 45 seconds and three quarters of the bar. The last tick,
        // 59, shows 1; zero appears only after the loop, together with the loss.
        const int remaining = level.maxTime - tick;
        ShowTime(remaining);
        if (header.timeBarFill)
            header.timeBarFill->sizeDelta.x =
                header.timeBarWidth * static_cast<float>(remaining) / static_cast<float>(level.maxTime);
        currentStar = StarsAfter(level.maxTime, tick);
        ShowStars(currentStar);
        // A hair early rather than a frame late when the clock's sum drifts below the whole second.
        co_await engine::WaitForSeconds{t0 + tick + 1 - 1e-6 - app().time().time};
    }
    // The loop also ends when a result is declared, and that result must keep its stars.
    if (isResultDeclared) co_return;
    currentStar = 0;
    ShowStars(0);
    ShowTime(0);
    if (header.timeBarFill) header.timeBarFill->sizeDelta.x = 0;
    OnLose();
}

void PlayManager::StopTimer() {
    StopCoroutine(timerRoutine_);
    timerRoutine_ = {};
}

void PlayManager::ShowStars(int stars) {
    // Two stars light the first two images and darken the third; zero darkens all three.
    for (int i = 0; i < 3; ++i)
        if (header.stars[i]) header.stars[i]->color = i < stars ? kStarLit : kStarDark;
}

void PlayManager::ShowTime(int remainingSeconds) {
    if (!header.timerText) return;
    char text[32];
    // 75 seconds reads "01 : 15".
    std::snprintf(text, sizeof text, "%02d : %02d", remainingSeconds / 60, remainingSeconds % 60);
    header.timerText->text = text;
}

void PlayManager::OnShotPlayed(const Shot& shot) {
    const StrickerSlider& slider = *CarromPlayer1->strickerSlider;
    // The knob is logged against this slider's range, just as LoggedShotSource passes its own
    // slider's range when it turns the value back into a shot.
    shotLog_.shots.push_back(
        ToShotValue(shot, KnobLine{slider.MinPositionX, slider.MaxPositionX}, ClockSeconds()));
}

void PlayManager::AfterJudgement(const JudgedShot&) {
    // The time can run out while a shot is still moving; its judgement then neither wins the level
    // nor opens another turn.
    if (isResultDeclared) return;
    // Each man must be pocketed or covered, so a queen still waiting for her cover keeps the level
    // open. A table without men would count as cleared.
    const bool cleared = std::all_of(table.men.begin(), table.men.end(), [](const TableMan& m) {
        return m.menStatus == MenStatus::POCKED || m.menStatus == MenStatus::COVERED;
    });
    if (cleared) {
        OnWin();
        return;
    }
    // There is no opponent to pass to, so the same player shoots again whatever the shot did.
    SetTurn(player.id);
}

// ---- The result ------------------------------------------------------------------------------

void PlayManager::EndAttempt(bool cleared) {
    // Set before anything else, so that later calls to OnWin, OnLose or AfterJudgement return at
    // once.
    isResultDeclared = true;
    exit_ = cleared ? Carrom::MatchExit::Win : Carrom::MatchExit::Loss;
    declaredAt_ = app().time().time;
    // A win before the clock has ever started counts as zero seconds.
    if (!clockStart_) clockStart_ = declaredAt_;
    // After a loss this stops the very routine that is calling. After a win it keeps later ticks
    // from lowering currentStar.
    StopTimer();
    CarromPlayer1->StopAllCoroutines();
    CarromPlayer1->OnTurnEnd();
    StoreResult(currentStar);
    if (winLosePopUp)
        winLosePopUp->Show(cleared ? "CONGRATULATIONS!" : "Try Again", level.id, currentStar, HasNextLevel(),
                           [this](int id) { OnResultClick(id); });
    if (onAttemptEnded)
        onAttemptEnded(AttemptResult{level.id, cleared, currentStar, ClockSeconds(),
                                     static_cast<int>(shotLog_.shots.size())});
}

void PlayManager::OnWin() {
    if (isResultDeclared) return;
    EndAttempt(true);
    // Runs after onAttemptEnded and reads level, currentStar and shotLog_, so that callback must
    // not start a new attempt: InitGameView would reset the stars and empty the log.
    RecordCompletion();
}

void PlayManager::OnLose() {
    if (isResultDeclared) return;
    EndAttempt(false);
}

void PlayManager::StoreResult(int stars) {
    KeepBestStars(Levels(), level.id, stars);
    if (ServerSession* session = ServerSession::Instance(app())) session->UpdateTrickShotData();
}

void PlayManager::RecordCompletion() {
    ServerSession* session = ServerSession::Instance(app());
    PreferenceManager* prefs = app().Find<PreferenceManager>();
    if (!session || !prefs) return;
    TrickShot won = level;
    won.star = currentStar;
    // Read once, before this win is added, so that KeepShotLog sees the completions as they stood
    // and both new texts derive from the same state.
    const std::string before = prefs->TrickShotCompletedData();
    const std::string logs =
        KeepShotLog(prefs->TrickShotCompletedShotLogs(), before, level.id, won.star, shotLog_);
    const std::string pending = AppendCompletion(before, won);
    // The completions and their shot logs belong together, so they are written as one group; the
    // session is told only afterwards.
    prefs->WriteTogether([&] {
        prefs->TrickShotCompletedData(pending);
        prefs->TrickShotCompletedShotLogs(logs);
    });
    session->UpdateTrickShotData(pending);
}

void PlayManager::OnResultClick(int buttonId) {
    if (winLosePopUp) winLosePopUp->Dismiss();
    if (buttonId == 3) {
        // Looked up again at the click, since the card only holds the answer from when it was
        // shown.
        if (auto next = NextLevel(); next && HasNextLevel()) {
            level = *next;
            // The session's copy moves along too, because Start reads the level from there when
            // the scene is loaded again.
            if (GameUtility* session = GameUtility::Instance(app())) session->TrickShot = level;
            InitGameView();
            return;
        }
        buttonId = 2;
    }
    switch (buttonId) {
        case 0:
            GoToHome(ViewId::HOME);
            break;
        case 1:
            InitGameView();
            break;
        default:
            GoToHome(ViewId::TRICK_SHOT);
            break;
    }
}

void PlayManager::OnBack() {
    if (!gameBackAlert) return;
    gameBackAlert->Show([this](bool) { GoToHome(ViewId::HOME); }, {},
                        [this](bool) { gameBackAlert->Dismiss(); });
}

void PlayManager::GoToHome(ViewId viewId) {
    // Otherwise the time could run out while the home scene loads, and leaving would be stored as
    // a loss.
    StopTimer();
    // From the result card, the attempt's end; during one, a way back.
    if (Carrom::AdController* ads = Carrom::AdController::Of(app()))
        ads->NoteMatchExit(isResultDeclared ? exit_ : Carrom::MatchExit::Back);
    if (GameUtility* session = GameUtility::Instance(app()))
        session->LoadScene(Constant::SceneName::Home, true, viewId);
    else if (app().scenes().Has(std::string(Constant::SceneName::Home)))
        app().scenes().LoadSceneAsync(std::string(Constant::SceneName::Home));
}

}  // namespace CarromTrickShot
