/*
 * Runs the leaderboard screen: two tabs with separate lists, a row for the player's own rank and a
 * countdown to the next ranking. Selecting a tab draws the list already held, if there is one, and
 * asks the server for a new one through Request; OnAnswer files the reply by its rank type and
 * redraws if that tab is still selected. ShowList fills pooled rows, finds the player's own entry
 * and restarts the countdown. Show prepares the player's data before the first tab is drawn, and
 * Dismiss drops the lists and rows.
 */
#include "account/LeaderBoardController.h"

#include "account/LeaderBoardCell.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "server/DateUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "shell/AudioManager.h"
#include "shell/HomeController.h"
#include "shell/HomeUi.h"
#include "shell/Placeholder.h"
#include "shell/PopUpHeader.h"

namespace Carrom {

using engine::Color;

LeaderBoardController& LeaderBoardController::Build(engine::Application& app, engine::GameObject& pages,
                                                    HomeController& controller) {
    engine::GameObject& root = HomeUi::Page(pages, "LeaderBoard");
    root.GetComponent<engine::RectTransform>()->Stretch(0, 170, 0, 190);
    LeaderBoardController& board = root.AddComponent<LeaderBoardController>();
    board.homeController = &controller;
    // Both clocks are replaceable functions, so the countdown can be computed for another time or
    // zone.
    board.nowMs = [] { return DateUtility::DeviceNowMs(); };
    board.offsetMinutes = [] { return DateUtility::DeviceOffsetMinutes(); };
    HomeUi::Rect(root, "LeaderBoardBackground", HomeUi::kFelt.WithAlpha(0.94f), {0.5f, 0.5f}, {0, 0},
                 {1080, 1560})
        .gameObject()
        .GetComponent<engine::RectTransform>()
        ->Stretch();
    board.countryTab =
        &HomeUi::Button(app, root, "CountryRankTab", "Country", {0, 0}, {40, 30}, {490, 110}, 44);
    board.countryTab->onClick.AddListener([b = &board] { b->OnCountrySelected(true); });
    board.stateTab = &HomeUi::Button(app, root, "StateRankTab", "State", {1, 0}, {-40, 30}, {490, 110}, 44);
    board.stateTab->onClick.AddListener([b = &board] { b->OnStateSelected(); });
    board.timerText =
        &HomeUi::Label(root, "RankTimerText", "", {0.5f, 0}, {0, 160}, {1000, 60}, 38, HomeUi::kGold);
    board.selfCell = &LeaderBoardCell::Build(app, root, "SelfRankRow");
    // This row stands outside the scroll list and the pool, so it gets its own place and size, and
    // Dismiss does not destroy it.
    HomeUi::Place(board.selfCell->gameObject(), {0.5f, 1}, {0, -20}, {1040, 140});
    board.selfCell->gameObject().GetComponent<engine::Image>()->color = Color::Rgb(0x3f, 0x7a, 0x3c);
    board.listContent = &HomeUi::ScrollList(root, "RankList", {0.5f, 0}, {0, 240}, {1040, 1120}, 12);
    board.placeholder = &Placeholder::Build(app, root, "RankPlaceholder");
    board.progressBar =
        &HomeUi::Label(root, "RankProgress", "Loading...", {0.5f, 0}, {0, 700}, {600, 70}, 46, HomeUi::kGold)
             .gameObject();
    root.SetActive(false);
    return board;
}

void LeaderBoardController::Show() {
    // Badges are kept after the first load. If the first one is missing, the next Show tries all
    // three again. Index 0 holds picture 1, so rank r is found at r - 1.
    if (!badges[0])
        if (auto* resources = app().Find<engine::Resources>())
            for (int i = 0; i < 3; ++i)
                badges[i] = resources->LoadPicture("UISprite/Crown/" + std::to_string(i + 1));
    auto* prefs = app().Find<PreferenceManager>();
    // Clears the rank and coins of the last opening before the player's identity is filled in;
    // ShowList needs the userId to find the player's entry.
    selfLeaderBoard = {};
    if (prefs) {
        selfLeaderBoard.userId = prefs->UserId();
        selfLeaderBoard.name = prefs->UserName();
        selfLeaderBoard.imageId = prefs->UserImageId();
    }
    isShow = true;
    gameObject().SetActive(true);
    OnCountrySelected(false);
    homeController->popUpHeader->Show("Leader Board");
}

void LeaderBoardController::Dismiss() {
    // Returns when already closed, so the shared header is not dismissed on another screen's
    // behalf.
    if (!isShow && !gameObject().activeSelf()) return;
    isShow = false;
    for (LeaderBoardCell* row : rows) row->gameObject().Destroy();
    rows.clear();
    countryLeaderBoards.reset();
    stateLeaderBoards.reset();
    // Otherwise a request cut off by closing could keep the next opening from asking again.
    isGlobleRequestInProgress = isStateRequestInProgress = false;
    countDown_ = {};
    homeController->popUpHeader->Dismiss();
    gameObject().SetActive(false);
}

// Sends a request on each selection unless one is running, so a held list shows at once and is
// then refreshed.
void LeaderBoardController::OnCountrySelected(bool isManual) {
    if (isManual)
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::SelectionClick);
    isCountryTabSelected = true;
    countryTab->gameObject().GetComponent<engine::Image>()->color = Color::White();
    stateTab->gameObject().GetComponent<engine::Image>()->color = Color::Rgb(0x8a, 0x70, 0x5a);
    if (!isGlobleRequestInProgress) {
        progressBar->SetActive(!countryLeaderBoards);
        // Set before Request, because a failed send calls OnAnswer at once and clears the flag.
        // Set afterwards, it would stay true and block this tab until Dismiss.
        isGlobleRequestInProgress = true;
        auto* prefs = app().Find<PreferenceManager>();
        // The world and country rankings share this tab, its list and its progress flag. Without
        // preferences the country ranking is asked for.
        Request(prefs && prefs->countryName() == "World" ? "GLOBAL" : "COUNTRY");
    }
    // ShowList sets the rank only if the player is in the list. Without this reset, a player
    // ranked 12 by state but absent from the country list would show 12 instead of "-".
    selfLeaderBoard.rank = 0;
    ShowList(countryLeaderBoards, true);
}

void LeaderBoardController::OnStateSelected() {
    if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::SelectionClick);
    isCountryTabSelected = false;
    countryTab->gameObject().GetComponent<engine::Image>()->color = Color::Rgb(0x8a, 0x70, 0x5a);
    stateTab->gameObject().GetComponent<engine::Image>()->color = Color::White();
    if (!isStateRequestInProgress) {
        progressBar->SetActive(!stateLeaderBoards);
        isStateRequestInProgress = true;
        Request("STATE");
    }
    selfLeaderBoard.rank = 0;
    ShowList(stateLeaderBoards, true);
}

void LeaderBoardController::Request(std::string_view rankType) {
    // Copied into a string because the answer comes later, when the view may point to text that is
    // gone. The callback uses it to tell which list was asked for.
    const std::string type(rankType);
    const bool sent = SendAction(
        *this, "getUserRank", ServerActions::GetUserRank(ClientFields::Of(app()), type),
        [this, type](const std::string&, const Payload&, int code, const std::optional<std::string>& result,
                     const std::string&) { OnAnswer(type, code, result); });
    // No callback follows a failed send, so the failure is reported here to end the request.
    if (!sent) OnAnswer(type, 0, std::nullopt);
}

// Files the answer by the rank type it was asked with, not by the open tab, as the player may have
// switched since. A list for the other tab is stored without drawing and appears when that tab is
// selected. A failed answer keeps the older list.
void LeaderBoardController::OnAnswer(const std::string& rankType, int resultCode,
                                     const std::optional<std::string>& result) {
    const auto answer = DecodeAnswer<LeaderBoardResponse>("getUserRank", resultCode, result);
    if (rankType == "STATE") {
        isStateRequestInProgress = false;
        if (!answer.answered) progressBar->SetActive(false);
        if (!answer.IsOk()) return;
        progressBar->SetActive(false);
        stateLeaderBoards = answer.record.leaderBoards;
        if (!isCountryTabSelected) ShowList(stateLeaderBoards, false);
        return;
    }
    isGlobleRequestInProgress = false;
    progressBar->SetActive(false);
    if (!answer.IsOk()) return;
    countryLeaderBoards = answer.record.leaderBoards;
    // Stored before ShowList, whose countdown reads it. State answers do not set it, so both tabs
    // count down to the day given by the last country or world answer.
    nextRankingDay = answer.record.nextRankingDay;
    if (isCountryTabSelected) ShowList(countryLeaderBoards, false);
}

// Hides all rows, then refills them from the front of the pool. isCallDirect marks a draw from
// held data, where a missing or empty list shows no message because an answer may still come. An
// empty list also hides the player's own row and leaves the countdown as it is.
void LeaderBoardController::ShowList(const std::optional<std::vector<LeaderBoard>>& list, bool isCallDirect) {
    for (LeaderBoardCell* row : rows) row->gameObject().SetActive(false);
    if (!list || list->empty()) {
        selfCell->gameObject().SetActive(false);
        if (!isCallDirect) {
            placeholder->SetMessage(std::string(kNoRanking));
            placeholder->ShowEmptyDataPlaceholder();
        }
        return;
    }
    placeholder->Dismiss();
    // A separate pass before any row is drawn, so the player's own row has its rank and coins
    // first. If the player is not listed, the rank stays 0.
    for (const LeaderBoard& entry : *list)
        if (entry.userId == selfLeaderBoard.userId) {
            selfLeaderBoard.coin = entry.coin;
            selfLeaderBoard.rank = entry.rank;
        }
    selfCell->gameObject().SetActive(true);
    // No badge is passed, so the player's own row shows a number even for ranks 1 to 3.
    selfCell->SetData(selfLeaderBoard, nullptr);
    size_t used = 0;
    for (const LeaderBoard& entry : *list) {
        if (!isShow) break;
        if (used == rows.size())
            rows.push_back(&LeaderBoardCell::Build(app(), listContent->gameObject(), "RankRow"));
        rows[used]->gameObject().SetActive(true);
        // Keeps the index within the three badges: rank 1 uses badges[0], rank 3 uses badges[2],
        // and ranks 0 and 4 get none.
        const bool badge = entry.rank >= 1 && entry.rank <= 3;
        rows[used]->SetData(entry, badge ? badges[entry.rank - 1] : nullptr);
        ++used;
    }
    StartCountDown();
}

std::vector<LeaderBoardCell*> LeaderBoardController::ShownRows() const {
    std::vector<LeaderBoardCell*> shown;
    for (LeaderBoardCell* row : rows)
        if (row->gameObject().activeSelf()) shown.push_back(row);
    return shown;
}

// The end itself still counts: with endMs 5000, now 5000 gives a text and now 5001 gives none,
// which ends the loop in CountDown.
std::optional<std::string> LeaderBoardController::CountDownText(std::int64_t endMs, std::int64_t now) {
    if (endMs < now) return std::nullopt;
    return "Ends in : " + DateUtility::TimmerCountTONextRankDayCalculate(now, endMs);
}

void LeaderBoardController::StartCountDown() {
    // Stops the running countdown first, since each redraw with entries comes through here and two
    // loops would write to the same text.
    if (countDown_) StopCoroutine(countDown_);
    countDown_ = {};
    DateTime end;
    if (!DateUtility::ConvertToDateTime(nextRankingDay, "yyyy-MM-dd HH:mm:ss", end)) {
        timerText->text = std::string(kWaitNewRank);
        return;
    }
    // The day is written in the device's local time without an offset.
    const std::int64_t endMs =
        end.utcMs - static_cast<std::int64_t>(offsetMinutes ? offsetMinutes() : 0) * 60000;
    countDown_ = StartCoroutine(CountDown(endMs));
}

// Writes the text about once a second and works it out from the clock each time, so late wake-ups
// do not add up. endMs is taken by value because the coroutine outlives the call that started it.
// After the end, the last text stays on screen.
engine::Routine LeaderBoardController::CountDown(std::int64_t endMs) {
    for (;;) {
        const auto text = CountDownText(endMs, nowMs ? nowMs() : DateUtility::DeviceNowMs());
        if (!text) break;
        timerText->text = *text;
        co_await engine::WaitForSecondsRealtime{1};
    }
    // The routine is over, so the handle is emptied and StartCountDown will not try to stop it.
    countDown_ = {};
}

}  // namespace Carrom
