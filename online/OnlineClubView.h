#pragma once
// The tables screen of the "Home" scene, for random online play ("ONLINE") and for play with a
// friend ("FRIEND"). Before it lists the tables it asks the server about a match the user may still
// have running in a stored room and sends the user back into it (a person's match through the
// matching screen's resume, a bot match after a short wait); a finished one is announced and
// forgotten. Otherwise it lists the tables of the last sync with fee, prize and players online, lets
// the user pick the game style, checks the balance against a table's fee and opens the matching
// screen. The fee itself is charged by the server when the match is created.
//
// Main thread only; one per "Home" scene.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "server/records/MatchRecords.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace CarromOnline {
class MatchingView;
}

namespace Carrom {

class NotenoughCoin;
class OnlineClubCell;

class OnlineClubView : public engine::Component {
public:
    static constexpr double kResumeCountdownSeconds = 35;
    static constexpr int kBotResumeMinSeconds = 3, kBotResumeMaxSeconds = 8;  // a whole number of s in [3, 8)
    static constexpr const char* kCheckingText = "Looking for your last match...";

    CarromOnline::MatchingView* matchingView = nullptr;
    engine::GameObject* background = nullptr;
    engine::GameObject* contentView = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* coinBalanceText = nullptr;
    engine::Button* gameStyleBlackAndWhiteImage = nullptr;
    engine::Button* gameStyleFreeImage = nullptr;
    engine::GameObject* scrollViewContent = nullptr;
    NotenoughCoin* notEnoughCoin = nullptr;
    std::vector<OnlineClubCell*> onlineClubCells;
    std::vector<OnlineClub> onlineClubs;
    bool isShow = false;
    engine::GameObject* ResumingPanel = nullptr;
    engine::GameObject* onlineViewButton = nullptr;
    engine::Text* resumingTimeText = nullptr;

    // The tables, the matching screen, the flying coins and the not-enough-coins dialog on a canvas
    // of their own in the current scene (built on first use; later calls find them).
    static OnlineClubView& Open(engine::Application& app);
    static OnlineClubView* Of(engine::Application& app);

    void Show();
    void Dismiss();
    void ShowCarromClub();
    void SetData();
    void OnGameStyleSelected(int gameStyle, bool manual = true);
    void OnScrollItemSeclected(OnlineClubCell& cell);
    void OnAddMoreCoin();
    void GetRoomDetails(const std::string& roomName, bool isOnlineRoomId, bool isManual, bool isBotPlayerGame,
                        const std::string& botGamePlayData, const std::string& lastBotGamePlayTime);
    void ClearBotgameData();
    void LoadGameBoard(const std::string& sceneName);

    // Each alert the screen raised, in order (tests and tools).
    const std::vector<std::string>& Alerts() const { return alerts_; }
    // The bot match resume is counting down.
    bool ResumingBotMatch() const { return static_cast<bool>(botResume_); }
    // Replaces the scene load of a bot resume (tests).
    std::function<void(const std::string&)> loadScene;

private:
    void OnRoomDetailsAnswer(const std::string& room, bool online, int code,
                             const std::optional<std::string>& result);
    void Alert(const std::string& message, std::function<void()> then = {});
    engine::Routine WaitingToConnection();
    bool StoredStyleSelected() const;

    engine::RoutineHandle botResume_;
    std::vector<std::string> alerts_;
    int generation_ = 0;
};

}  // namespace Carrom
