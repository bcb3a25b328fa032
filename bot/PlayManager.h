#pragma once
// The controller of the "OnlineWithBot" scene: a table match presented like an online one, against
// a bot user the game server supplied, played on this device. A thin policy over the shared play
// core: the bot board's thirteen men, both players' turns under a 15-second clock with three
// allowances each, the bot's shots (BotShotSource), the snapshot kept at every turn so that an
// interrupted match goes on where it stood, the watch over the network, and the result reported to
// the game server with the user's shots so that the server can replay the match before it pays.
//
// Time: the turn clock and the pause and outage lengths are read from `clock` (seconds on a
// monotonic clock; the engine's real time by default), never from the wall clock.
//
// One per scene, registered as the scene's PlayManager on Awake. Main thread only; every wait is a
// routine of this component.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "board/Shot.h"
#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "engine/core/Random.h"
#include "play/PlayManagerCore.h"
#include "server/records/MatchRecords.h"

namespace engine {
class Text;
}

namespace CarromLocal {
class GameBackAlert;
class WinLosePopUp;
}  // namespace CarromLocal

namespace CarromOnlineBot {

class CarromMen;
class CarromPlayer;

// The user's shot as the match log and the server's replay carry it.
struct LoggedShot {
    double position = 0.5;  // the knob on its line, 0 (left end) to 1
    double directionX = 0, directionY = 1;
    double pull = 0;     // 0 to 1 of the longest pull
    double seconds = 0;  // since the match began (device clock)
};

// What the user did, in turn order: shots, and the user's turns (counted from 0 over shots and
// time-outs) that ran out of time.
struct MatchLog {
    std::vector<LoggedShot> shots;
    std::vector<int> timeouts;
    std::string ToJson() const;
    // Nullopt with `error` when the text is not a log of this shape.
    static std::optional<MatchLog> FromJson(const std::string& text, std::string& error);
};

// The longest pull of a shot (the slider's full drag), which a logged pull of 1 stands for.
inline constexpr float kMaxPull = 2.3f;

struct BotMatchSettings {
    Carrom::Constant::GameStyle style = Carrom::Constant::GameStyle::BLACK_OR_WHITE;
    Carrom::PlayerDetail player1, player2;  // the user, the bot
    std::string gameType = "ONLINE";
    std::string matchId;   // empty: nothing is reported
    std::string roomName;  // "Bt-..." (the server's room of the match)
    int prize = 0;         // `currentMatchWinningCoins`
    // The seed the game server issued with the match: the bot's outcome draws come from it.
    std::int64_t seed = 1;
    double playerTurnTime = 15.0;
    // Whether the opponent's panel and card say it is the computer (the server's setting).
    bool presentBotAsComputer = true;
    // The snapshot to go on from (a resumed match); none: a new match.
    std::optional<Carrom::PlayingMatchData> resume;
    // What the user had done before the resume (kept on the device beside the snapshot).
    MatchLog resumeLog;
    int resumeBotTurns = 0, resumeNextLeaveDraw = 0;

    // Tools and tests: the user's seat played by the computer at this level, or by these shots and
    // time-outs (the server's replay); the bot without pauses and feints; departures off.
    std::optional<Carrom::Constant::GameDifficulty> userComputer;
    std::optional<MatchLog> userShots;
    bool instant = false;
    bool botMayLeave = true;
};

// Bot play's rules and pieces, as the core plays them.
Carrom::PlayMode BotPlayMode();

class PlayManager final : public Carrom::PlayManagerCore {
public:
    static constexpr int TotalQueenMen = 1;
    static constexpr int TotalBlackMen = 6;
    static constexpr int TotalWhiteMen = 6;
    static constexpr int MaxFreeStylePoint = 120;
    static constexpr int kMen = 13;
    static constexpr double playerTurnOffset = 0.5;
    // A pause longer than this asks the server whether the match still runs.
    static constexpr double kLongPauseSeconds = 17;
    // An outage longer than this asks the server too; a shorter one resumes the clock.
    static constexpr double kLongOutageSeconds = 20;
    static constexpr double kReconnectSeconds = 60;

    static PlayManager* Instance(engine::Application& app);

    BotMatchSettings settings;
    CarromLocal::GameBackAlert* gameBackAlert = nullptr;
    CarromLocal::WinLosePopUp* winLosePopUp = nullptr;
    engine::GameObject* gameLoader = nullptr;  // the "Reconnecting..." overlay, when drawn
    engine::Text* gameLoaderText = nullptr;

    std::vector<CarromMen*> carromMens;  // by viewId
    bool IsGameInProgress = false;
    bool isWinnerDeclared = false;
    bool IsOverCallProcessed = false;
    Carrom::RoomStatus lastRoomStatus = Carrom::RoomStatus::None;
    bool isDirectClick = true;

    // The monotonic clock in seconds; default: the engine's real time.
    std::function<double()> clock;
    // Whether the device reports a network (no traffic); default: the HTTP client's reachability.
    std::function<bool()> networkReported;
    // Whether the internet answers (one probe); default: a GET of the settings' probe address.
    // `done` is called once with the outcome.
    std::function<void(std::function<void(bool)> done)> probe;

    // Raised when the result card opens (winner and loser ids; draw), when the report is answered
    // (HTTP code and body), and for every chat line or emoji of the bot (text, or the emoji number).
    std::function<void(std::optional<int> winnerId, bool draw)> onResult;
    std::function<void(int code, const std::string& answer)> onReported;
    std::function<void(const std::string& text, bool isText)> onBotChat;

    CarromPlayer& Player1() const;
    CarromPlayer& Player2() const;
    // Whole seconds left in the turn, 0 once it expired.
    int RemainingSecondsInTurn() const;
    double SecondsLeft() const;
    // The snapshot of the match as it stands.
    Carrom::PlayingMatchData Snapshot() const;
    void UpdateGameData();
    const MatchLog& Log() const { return log_; }
    int Reports() const { return reports_; }
    bool Reconnecting() const { return reconnecting_; }
    // The card's texts: "Player2 turn exhausted", "Player2 out from game!" (or Player1's), or empty.
    const std::string& ResultLine() const { return resultLine_; }

    void OnBack();
    void ConfirmExit();
    // The result card's buttons: 1 collect with a video (none is offered without an ad network), 0 home.
    void OnResultClick(int buttonId);
    void OnApplicationPause(bool paused) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void AfterJudgement(const Carrom::JudgedShot& record) override;
    void OnTurnBegun(int turnId) override;
    void OnGameEnded(const Carrom::GameResult& result) override;

private:
    Carrom::MatchExit exit_ = Carrom::MatchExit::Back;  // how the declared result ended it, for the ads
    void InitializedGame();
    engine::Routine StartGame();
    void SeatShotSources();
    // Puts the board, the collections, the turn and the allowances where the snapshot says; false
    // (logged) when the snapshot does not describe this board, and then nothing is changed.
    bool ResetData(const Carrom::PlayingMatchData& data, std::string& error);
    void OnTimeEnd();
    void OnShot(int seat, const Carrom::Shot& shot);
    void OnGameEnd(std::optional<int> winnerSeat, bool draw);
    // The card and its lines for a finished match (played to its end, or restored finished).
    void DeclareOver(std::optional<int> winnerSeat, bool draw);
    void ShowResult(std::optional<int> winnerSeat, bool draw, bool left);
    void GetRoomDetails();
    void OnRoomDetails(const Carrom::MatchData& data);
    engine::Routine ReconnectAndRejoin();
    engine::Routine ReconnectAndRejoin1();
    engine::Routine DelayToChat();
    void DecisionToMessage(const std::string& action);
    void ClearStoredMatch();
    double Now() const;

    engine::Random match_;  // the outcome's draws, from the server's seed
    engine::Random looks_;  // pauses, feints and chat: nothing that moves a man
    MatchLog log_;
    double matchStart_ = 0;
    double turnWaitTime_ = 0;  // clock reading at which the turn expires
    double onPauseTime_ = 0;
    int userTurns_ = 0;  // the user's turns so far (shots and time-outs)
    int reports_ = 0;
    bool reconnecting_ = false;
    bool restoredFinished_ = false;
    std::string resultLine_;
    engine::RoutineHandle watch_{};
};

// Registers "OnlineWithBot": the match the session object's hand-over describes.
void RegisterBotScene(engine::Application& app);
// Builds the scene's objects into the running scene (tests, the simulator and the server's replay).
PlayManager& BuildBotScene(engine::Application& app, const BotMatchSettings& settings, bool withView);
// The hand-over's settings, read from the session object and the preferences; with `error` set when
// they cannot describe a match (no bot player, no match id).
std::optional<BotMatchSettings> SessionSettings(engine::Application& app, std::string& error);

}  // namespace CarromOnlineBot
