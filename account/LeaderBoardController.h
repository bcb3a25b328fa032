#pragma once
// The LEADERBOARD tab: the player's country ranking (the world's for "World"), the state ranking,
// the player's own row, and the count-down to the next ranking day. It shows what the server ranks,
// in the server's order, and keeps the lists only while open. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Picture.h"
#include "server/records/ServerRecords.h"
#include "shell/HomePanel.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace Carrom {

class HomeController;
class LeaderBoardCell;
class Placeholder;

class LeaderBoardController : public engine::Component, public HomePanel {
public:
    static constexpr std::string_view kNoRanking = "No ranking yet.";
    static constexpr std::string_view kWaitNewRank = "Wait the process to complete the new rank";

    HomeController* homeController = nullptr;
    std::optional<std::vector<LeaderBoard>> countryLeaderBoards, stateLeaderBoards;
    std::string nextRankingDay;
    bool isCountryTabSelected = true;
    bool isGlobleRequestInProgress = false;
    bool isStateRequestInProgress = false;
    bool isShow = false;
    LeaderBoard selfLeaderBoard;
    LeaderBoardCell* selfCell = nullptr;
    std::vector<LeaderBoardCell*> rows;
    std::array<std::shared_ptr<const engine::Picture>, 3> badges{};
    engine::Button* countryTab = nullptr;
    engine::Button* stateTab = nullptr;
    engine::RectTransform* listContent = nullptr;
    engine::Text* timerText = nullptr;
    Placeholder* placeholder = nullptr;
    engine::GameObject* progressBar = nullptr;
    // The device's time (milliseconds since 1970 UTC) and its UTC offset in minutes.
    std::function<std::int64_t()> nowMs;
    std::function<int()> offsetMinutes;

    static LeaderBoardController& Build(engine::Application& app, engine::GameObject& pages,
                                        HomeController& controller);

    void Show() override;
    void Dismiss() override;
    void OnCountrySelected(bool isManual);
    void OnStateSelected();
    std::vector<LeaderBoardCell*> ShownRows() const;
    // The count-down's text for an end `endMs` at `now`; nullopt once the end has passed.
    static std::optional<std::string> CountDownText(std::int64_t endMs, std::int64_t now);

private:
    void Request(std::string_view rankType);
    void OnAnswer(const std::string& rankType, int resultCode, const std::optional<std::string>& result);
    void ShowList(const std::optional<std::vector<LeaderBoard>>& list, bool isCallDirect);
    void StartCountDown();
    engine::Routine CountDown(std::int64_t endMs);
    engine::RoutineHandle countDown_{};
};

}  // namespace Carrom
