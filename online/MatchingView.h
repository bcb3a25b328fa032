#pragma once
// The matching screen of the "Home" scene: everything between the choice of a table and the start
// of a match. For a random table it searches the room service for an opponent (never accepting one
// in the first 5 s, giving up at the search deadline), and a user left alone locks and leaves the
// room and gets a bot from the server; for a friend it sets up a private room on the server, waits
// there for the friend and starts once both are in; it also joins a friend's room by its code and
// resumes an interrupted match. Both devices of a room ask the server for the same match
// ("createMatchHistory"), which charges the entry fee there, and the answer decides the scene:
// "Online" against a person, "OnlineWithBot" against a bot.
//
// The room service side (lobby, random join, room creation, rejoin, reconnection) is MatchSearch;
// this screen drives it, listens to the finder itself only for the friend room's start, and owns the
// deadlines, the server requests, the alerts and what the screen shows.
//
// Waits run on real time (a paused game does not stop them). Main thread only; one per "Home" scene.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/PlayerDetail.h"
#include "engine/core/Component.h"
#include "online/MatchSearch.h"
#include "server/ServerActions.h"
#include "server/records/MatchRecords.h"

namespace engine {
class Random;
class Button;
class FrameAnimation;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace Carrom {
class CoinAnimation;
class PreferenceManager;
}  // namespace Carrom

namespace CarromOnline {

class MatchingView : public engine::Component, public IMatchFinderCallbacks {
public:
    // Seconds, on real time.
    static constexpr double kMaxWaitSeconds = 45;     // the countdown of a random search
    static constexpr double kEarliestAccept = 5;      // an opponent is not taken before this
    static constexpr double kSearchSeconds = 25;      // the search deadline without a server setting
    static constexpr double kResumeSeconds = 35;      // waiting for the room to be complete again
    static constexpr double kLobbyPollSeconds = 0.2;  // while leaving the lobby after giving up
    static constexpr int kMatchingCoins = 10;         // coins of each side's animation
    static constexpr std::size_t kMaxShownName = 16;  // code points of a name from the server or room
    static constexpr const char* kBotNotAvailable =
        "Playing against the computer opponent online is not available yet.";
    static constexpr const char* kSearchingText = "Searching...";
    static constexpr const char* kMatchStartingText = "Match Starting...";

    // What the screen is doing, for tests and the window tools.
    enum class Phase {
        Closed,
        WaitingForAnimation,  // random: the searching animation's first run
        Searching,            // random: in the room service, waiting for an opponent
        WaitingForBot,        // random without the room service
        LeavingLobby,         // a lone user gave up and leaves the lobby
        AskingServer,         // "createMatchHistory" sent
        CreatingPrivateRoom,  // "createMatchHistoryWithoutPlayerIds" sent
        WaitingForFriend,     // in the private room
        JoiningByCode,        // the join-by-code panel, or its "getMatchDetailsByRoomId" on its way
        Resuming,             // waiting for the stored room to be complete again
        CoinAnimation,        // the match is made; coins fly, then the scene loads
        SceneLoading,
    };

    // Screen parts (the remaining widgets are built and owned by the screen's tree).
    engine::GameObject* background = nullptr;
    engine::GameObject* matchingContent = nullptr;
    engine::GameObject* randomPanel = nullptr;
    engine::GameObject* friendPanel = nullptr;
    engine::GameObject* joinRoomContent = nullptr;
    engine::GameObject* ResumingPanel = nullptr;
    engine::Text* resumingTimeText = nullptr;
    engine::Text* timerText = nullptr;
    engine::Text* livePlayerText = nullptr;
    engine::Text* searchingText = nullptr;
    engine::Text* roomCodeText = nullptr;
    engine::Text* entryText = nullptr;
    engine::Text* styleText = nullptr;
    engine::Text* tableText = nullptr;
    engine::Text* playerName1 = nullptr;
    engine::Text* playerName2 = nullptr;
    engine::Image* playerImage1 = nullptr;
    engine::Image* playerImage2 = nullptr;
    engine::Image* musicIcon = nullptr;
    engine::Image* soundIcon = nullptr;
    engine::Button* backButton = nullptr;
    engine::InputField* roomCodeInput = nullptr;
    engine::FrameAnimation* imageAnimation = nullptr;
    engine::GameObject* searchingSpinner = nullptr;

    bool isShow = false;
    double MaxWaitTime = kMaxWaitSeconds;
    Carrom::PlayerDetail carromPlayerDetail1, carromPlayerDetail2;
    bool hasOpponent = false;  // carromPlayerDetail2 is a member of the room
    Carrom::OnlineClub onlineClub;

    // Seconds from the start of a random search to its deadline: 25, or with the server's setting
    // "a,b" 5 plus a whole number from a to b - 1 (a when b is not above a; a part that is not a whole
    // number counts as 0).
    static double SearchSeconds(std::string_view range, engine::Random& random);
    // The answer's "matchInfo" as the server wrote it, keys the record does not know included (the
    // bot match reads its seed from there); the record's own encoding when the body has none.
    static std::string MatchInfoText(const std::string& answerBody, const Carrom::MatchInfo& info);
    // A countdown label: "00:SS" with the whole seconds left, never below zero.
    static std::string Countdown(double secondsLeft);

    // Builds the screen, closed, on `canvasRoot` (stretched over it).
    static MatchingView& Build(engine::Application& app, engine::GameObject& canvasRoot);
    // The screen of the current scene, or null.
    static MatchingView* Of(engine::Application& app);

    // Opens the screen for a table and starts matching (random or friend, by the stored GameType).
    void Show(const Carrom::OnlineClub& club);
    // Rejoins the stored room of the game type and goes back into the match once it is complete.
    void ResumeGame();
    // The join-by-code panel and its button.
    void ShowJoinRoomView();
    void JoinPrivateRoom();
    // Asks the server about a room ("getMatchDetailsByRoomId"); `isManual`: typed by the user.
    void GetRoomDetails(const std::string& roomName, bool isManual);
    void CreatePrivateMatch(int entryFee, const std::string& roomName);
    void GetPlayerList(const std::string& ids, const std::string& roomName);
    void SendRoomNotification(int inviteFriendId, const std::string& roomId, int gameStyle);

    // Buttons.
    void OnShare();
    void OnWhatsAppShare();
    void CopyCode();
    void OnInvite() {}
    void OnBackPressed();
    void Dismiss();
    void OnMusicOnOff(bool willChangeValue);
    void OnSoundOnOff(bool willChangeValue);

    Phase phase() const { return phase_; }
    // The room code shown in a friend room (empty otherwise).
    const std::string& RoomCode() const { return roomCode_; }
    MatchSearch& Search() { return *search_; }
    // A scene load is replaced by this call when set (tests and the simulator build their own
    // match scene from the hand-over).
    std::function<void(const std::string& sceneName)> loadScene;
    // Called whenever the screen leaves (back, an alert, a finished resume wait): tests.
    std::function<void()> onLeft;
    // Each alert the screen raised, in order (tests and tools).
    const std::vector<std::string>& Alerts() const { return alerts_; }

    // IMatchFinderCallbacks (the friend room's start only; the rest is MatchSearch's).
    void OnRoomPropertiesUpdate(const RoomNotification& note) override;

protected:
    void OnDestroy() override;

private:
    Carrom::PreferenceManager* Prefs() const;
    bool InGameType(std::string_view type) const;
    std::string ShownName(std::string_view name) const;
    Carrom::PlayerDetail UserRecord(int botIntelligencyType) const;
    Carrom::PlayerDetail OpponentRecord(const Carrom::PlayerInfo& player, Carrom::PlayerType type) const;
    const Carrom::PlayerInfo* Opponent(const Carrom::MatchInfo& info) const;

    void Open(bool joinByCode, float opacity);
    void StartSearch(const std::string& roomName);
    void ShowCountdown(double deadline);
    void SetPlayerInfo(const std::vector<RoomMember>& members);
    void ShowOpponent(const std::string& name, int imageId);
    void ClearOpponent();
    void RequestPlayerData();
    void OnCreateMatchAnswer(int code, const std::optional<std::string>& result);
    void OnPrivateMatchAnswer(const std::string& roomSent, int code,
                              const std::optional<std::string>& result);
    void OnRoomDetailsAnswer(const std::string& room, bool isManual, int code,
                             const std::optional<std::string>& result);
    void OnFriendRoomJoined(const std::string& roomName);
    void StopRoutines();
    // An alert with "OK"; `leave`: its button leaves the screen.
    void Alert(const std::string& message, bool leave, std::function<void()> then = {});
    void LoadScene(const std::string& sceneName);
    void RefreshSwitches();
    // The server's share text with the room code in place of "<room_code>".
    std::string ShareMessage() const;

    engine::Routine StartOnlineMatching();
    engine::Routine CheckInLobby(bool found, std::string ids);
    engine::Routine Setplayers(Carrom::MatchInfo info, bool isBotGame);
    engine::Routine StartFriendMatching(std::string roomCode);
    engine::Routine WaitingToResumingGame();

    std::unique_ptr<MatchSearch> search_;
    Phase phase_ = Phase::Closed;
    engine::RoutineHandle matchingCoroutine_, resumeCoroutine_, friendCoroutine_, playersCoroutine_;
    bool listening_ = false;  // registered with the finder for room properties
    bool animationFinished_ = false;
    int animationLastIndex_ = -1;
    std::string roomCode_;
    std::vector<std::string> alerts_;
    // Each request carries the screen's generation: an answer to an older opening is dropped.
    int generation_ = 0;

    void Update() override;
};

}  // namespace CarromOnline
