#pragma once
// The controller of the "Online" scene: online play's policy over the shared play core. Each of the
// two devices runs one; through the room (TurnExtensions) they start the match, hand the turn back
// and forth under the turn clock, let the shooter's device run and judge each shot and publish the
// board, survive pauses and drops, and end with a result popup and a report to the game server.
//
// Division of work: the room's master client sets up the board, names the first player, starts
// every turn and runs the clock; the device whose player has the turn simulates the shot, streams
// it, judges it and ends the turn with a snapshot (or declares the winner); both load every snapshot
// and apply every event. The device's own user is CarromPlayer1 (near side), the opponent
// CarromPlayer2. Main thread only; every wait is a routine of this component.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "board/BoardSetup.h"
#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "online/OnlineMatchFinder.h"
#include "online/TurnExtensions.h"
#include "play/PlayManagerCore.h"

namespace CarromLocal {
class GameBackAlert;
class WinLosePopUp;
}  // namespace CarromLocal

namespace CarromOnline {

class CarromMen;
class CarromPlayer;

// What a match is played with; the matching screen leaves it in the session object, tests and the
// simulator give it directly.
struct OnlineMatchSettings {
    Carrom::Constant::GameStyle style = Carrom::Constant::GameStyle::BLACK_OR_WHITE;
    Carrom::PlayerDetail player1, player2;  // this device's user, the opponent
    std::string gameType = "ONLINE";
    std::string matchId;  // the game server's match, for the report; empty: not reported
    int entryFee = 0;
    // Seconds of a turn (`playerTurnTime`).
    double playerTurnTime = 15.0;
    // Count what the stream costs and what one message a frame would (the simulator's figures).
    bool measureStream = false;
    // The device's own shots: a person's input, or the computer at this level (tools and tests).
    std::optional<Carrom::Constant::GameDifficulty> computer;
    // The master client's arrangement: -1 one of the four at random, 0..2 a design, 3 the ring.
    int arrangement = -1;
};

// What one device saw after a turn's snapshot was loaded: every man's place in its own frame and
// status, and the two collections (by user id), for comparing the two devices.
struct BoardRecord {
    std::size_t key = 0;  // the snapshot's identity (a hash of its text), equal on both devices
    int turn = 0;         // snapshots loaded so far
    int nextTurn = 0;
    std::vector<engine::Vec3> positions;  // by viewId, this device's frame
    std::vector<int> statuses;
    std::vector<int> collectorIds;
    int ownId = 0;
};

// Online play's rules and pieces, as the core plays them.
Carrom::PlayMode OnlinePlayMode();

class PlayManager final : public Carrom::PlayManagerCore, public IMatchFinderCallbacks {
public:
    static constexpr int TotalQueenMen = 1;
    static constexpr int TotalBlackMen = 6;
    static constexpr int TotalWhiteMen = 6;
    static constexpr int MaxFreeStylePoint = 120;
    static constexpr int kMen = 13;

    // The scene's manager, or null when no "Online" scene runs.
    static PlayManager* Instance(engine::Application& app);

    OnlineMatchSettings settings;
    CarromLocal::GameBackAlert* gameBackAlert = nullptr;  // the leave-game dialog, when the scene has one
    CarromLocal::WinLosePopUp* winLosePopUp = nullptr;    // the result popup, when the scene has one
    engine::GameObject* reconnectingView = nullptr;       // the overlay shown while reconnecting

    class Chats* chats = nullptr;  // the chat panel and bubbles, when drawn
    // Whether a tap may open a panel over the match (the chat, a profile): false while one is open.
    bool isDirectClick = true;

    std::vector<CarromMen*> carromMens;  // by viewId
    bool isWinnerDeclared = false;
    bool IsManualExit = false;
    bool IsOverCallProcessed = false;
    bool IsGameInProgress = false;
    bool isReJoiningInProgress = false;
    bool isSwitchingOrDisconnectInProgress = false;

    // Raised when a result is shown on this device (winner and loser user ids; left: the opponent
    // left), and after every snapshot this device loads.
    std::function<void(int winnerId, int loserId, bool left)> onResult;
    std::function<void(const BoardRecord&)> onBoardLoaded;
    // A man's streamed position sent (shooter) and shown (watcher), by view id and message id.
    std::function<void(int viewId, int messageId)> onStreamSent, onStreamShown;
    std::function<void(int chatPlayerId, const std::string& message, bool isText)> onChat;
    // The game server's answer to this device's result report (HTTP code, body or error).
    std::function<void(int code, const std::string& answer)> onReported;

    // The match's phase and turn, as this device accepted them from the room.
    RoomStatus GetRoomStatus() const;
    int CurrentTurnIdInRoom() const;
    bool IsMyTurn() const;
    bool IsMasterClient() const;
    double SecondsLeft() const;
    CarromPlayer& Player1() const;
    CarromPlayer& Player2() const;
    CarromPlayer& PlayerOfId(int id) const;

    // Board set-up and snapshots.
    std::string CreateGameData(int nextTurn) const;
    // `key` names the snapshot for onBoardLoaded; 0 for a reload (a resume), which is not reported.
    void ResetCarromMens(const RoomData& data, std::size_t key = 0);

    // Resumes the turn after a pause or a rejoin.
    void ChangeTurn();
    // Chat (shown by the chat panel when the scene has one).
    void SendMessages(const std::string& message);
    void SendEmoji(int emoji);
    // The back button: asks before leaving; leaving reports a loss.
    void OnBack();
    void ConfirmExit();
    void OnApplicationPause(bool pause);
    void ReconnectAndRejoin();
    void SwitchMasterPlayer();

    // Peer traffic refused at the door, for the logs and tests.
    int RefusedEvents() const { return refusedEvents_; }
    // Turns whose clock ran out on this device.
    int TimeOuts() const { return timeOuts_; }
    std::uint64_t StreamEvents() const { return streamEvents_; }
    // With settings.measureStream: the men's stream as sent, and the same positions as one message
    // per frame.
    struct StreamCost {
        std::uint64_t manEvents = 0, manBytes = 0;
        std::uint64_t frames = 0, batchedBytes = 0;
    };
    const StreamCost& Cost() const { return cost_; }
    TurnExtensions& Turns() { return *turns_; }

    // IMatchFinderCallbacks.
    void OnEvent(const RoomNotification& note) override;
    void OnRoomPropertiesUpdate(const RoomNotification& note) override;
    void OnPlayerLeftRoom(const RoomMember& member) override;
    void OnMasterClientSwitched(std::int32_t newMaster) override;
    void OnDisconnected(std::int32_t cause) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    bool JudgesShot() const override;
    void AfterJudgement(const Carrom::JudgedShot& record) override;
    void OnTurnBegun(int turnId) override;

private:
    Carrom::MatchExit exit_ = Carrom::MatchExit::Back;  // how the declared result ended it, for the ads
    engine::Routine StartGame();
    engine::Routine IReconnectAndRejoin();
    engine::Routine SwitchMasterPlayerAsync();
    void GenerateCarromMens(bool asMaster);
    std::vector<Carrom::ManPlacement> Arrangement(int which) const;
    void ProcessEvent(const CarromEvent& e, bool echo);
    bool MayRaise(const RoomNotification& note) const;
    void OnRoomStatusChanged(RoomStatus status, const RoomTable& changed, std::int32_t writerUserId);
    void OnTurnChanged(int turnId);
    void OnTimeEnd();
    void DeclareResult(int winnerId, int loserId, bool left);
    void ShowResult(int winnerId, int loserId, bool left);
    void ShowLeaveDialog();
    void OnGameEnd(int winnerId, int loserId);
    void Stream();
    void Watchdog();
    bool BothReady() const;
    bool ShooterAway() const;
    // Takes the phase and the turn from the room's properties (coming back to a running match).
    void SyncFromRoom();
    int OwnerSeat(int viewId) const;
    void RebuildCollections(const RoomData& data);
    void SetMenKinds();
    void TurnSetUp(int turnId);

    RoomClient* room_ = nullptr;
    OnlineMatchFinder* finder_ = nullptr;
    std::optional<TurnExtensions> turns_;
    RoomStatus status_ = RoomStatus::None;  // as accepted by this device
    int turn_ = -1;
    int refusedEvents_ = 0;
    int timeOuts_ = 0;
    StreamCost cost_;
    std::uint64_t costFrame_ = ~0ull;
    std::uint64_t streamEvents_ = 0;
    int snapshotsLoaded_ = 0;
    bool boardBuilt_ = false;
    bool reportedResult_ = false;
    bool wroteContinue_ = false;
    bool shotJudged_ = false;
    engine::Vec3 lastKnob_{};
    bool knobSent_ = false;
    std::int32_t lastAckTime_ = 0;
    double lastAckSeen_ = 0;
    bool resumeOnJoin_ = false;
};

// Registers "Online" with the app's scene manager: the match in the room the finder holds, with the
// settings the session object left (or `settings` when given).
void RegisterOnlineScene(engine::Application& app);
// The match the menus handed over: both players and the match id from the session object, the game
// type, style and fee from the preferences.
OnlineMatchSettings SessionSettings(engine::Application& app);
// Builds the scene's objects into the running scene (tests, the simulator).
PlayManager& BuildOnlineScene(engine::Application& app, const OnlineMatchSettings& settings, bool withView);

}  // namespace CarromOnline
