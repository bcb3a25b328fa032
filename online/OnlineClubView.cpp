/*
 * Runs the tables screen and, before showing it, settles what is left of an earlier match. Show
 * looks for a stored room of the current game type: without one the tables open, with one the
 * server is asked and OnRoomDetailsAnswer chooses between resuming, telling the result and opening
 * the tables. Choosing a row checks network and coins, then hands the table to the matching
 * screen. The stored preferences are the shared state, written before a match is resumed. A
 * generation counter, raised by each request and by Dismiss, drops answers that come too late.
 */
#include "online/OnlineClubView.h"

#include "common/Constant.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalSounds.h"
#include "local/LocalUi.h"
#include "online/MatchingView.h"
#include "online/OnlineClubCell.h"
#include "server/AlertDialog.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "server/Utility.h"
#include "server/records/RecordParse.h"
#include "shell/CoinAnimation.h"
#include "shell/NotenoughCoin.h"

namespace Carrom {

namespace Ui = CarromLocal::Ui;
using engine::Vec2;

namespace {

constexpr int kCanvasOrder = 200;  // over the home page, under alerts
constexpr float kRowHeight = 300;

}  // namespace

OnlineClubView* OnlineClubView::Of(engine::Application& app) {
    return app.world().FindObjectOfType<OnlineClubView>(true);
}

// Returns the existing screen or builds one with its parts hidden; Show decides what appears. The
// button listeners hold the view as a plain pointer, which fits because the buttons are its
// children.
OnlineClubView& OnlineClubView::Open(engine::Application& app) {
    if (OnlineClubView* existing = Of(app)) return *existing;
    engine::Canvas& canvas = engine::UiFactory::CreateCanvas(app, "OnlineMenus", kCanvasOrder);
    engine::GameObject& root = canvas.gameObject();

    engine::RectTransform& viewRt = engine::UiFactory::CreateElement(root, "OnlineClubView");
    viewRt.Stretch();
    OnlineClubView& view = viewRt.gameObject().AddComponent<OnlineClubView>();
    OnlineClubView* self = &view;
    engine::GameObject& v = viewRt.gameObject();

    view.background = &Ui::Dimmer(v, "Background").gameObject();
    engine::Image& panel = Ui::Panel(app, v, "ContentView", {0, 40}, {1020, 1760});
    view.contentView = &panel.gameObject();
    engine::GameObject& c = panel.gameObject();
    view.titleText =
        &Ui::Label(c, "Title", "ONLINE MULTIPLAYER", {0.5f, 0}, {0, 40}, {800, 100}, 56, Ui::kGold);
    view.titleText->bold = true;
    Ui::IconButton(app, c, "CloseButton", "Icons/Close", {1, 0}, {-30, 30}, 110).onClick.AddListener([self] {
        self->Dismiss();
    });
    Ui::Icon(app, c, "CoinIcon", "Icons/Coin", {0, 0}, {40, 170}, {80, 80});
    view.coinBalanceText = &Ui::Label(c, "CoinBalance", "0", {0, 0}, {140, 170}, {300, 80}, 52, Ui::kCream);
    view.coinBalanceText->alignment = engine::TextAnchor::MiddleLeft;
    Ui::Button(app, c, "AddCoinButton", "+", {0, 0}, {450, 170}, {90, 80}, 60).onClick.AddListener([self] {
        self->OnAddMoreCoin();
    });

    view.gameStyleBlackAndWhiteImage =
        &Ui::Button(app, c, "BlackAndWhite", "Black & White", {0.5f, 0}, {-230, 290}, {430, 120}, 46);
    view.gameStyleBlackAndWhiteImage->onClick.AddListener(
        [self] { self->OnGameStyleSelected(static_cast<int>(Constant::GameStyle::BLACK_OR_WHITE)); });
    view.gameStyleFreeImage =
        &Ui::Button(app, c, "FreeStyle", "Free Style", {0.5f, 0}, {230, 290}, {430, 120}, 46);
    view.gameStyleFreeImage->onClick.AddListener(
        [self] { self->OnGameStyleSelected(static_cast<int>(Constant::GameStyle::FREE)); });

    // The list of tables.
    engine::RectTransform& viewport = engine::UiFactory::CreateElement(c, "Viewport");
    viewport.Stretch(30, 450, 30, 40);
    viewport.gameObject().AddComponent<engine::RectMask>();
    engine::Image& catcher = viewport.gameObject().AddComponent<engine::Image>();
    catcher.color = engine::Color::Clear();  // drags anywhere in the list scroll it
    engine::RectTransform& list = engine::UiFactory::CreateElement(viewport.gameObject(), "Content");
    list.anchorMin = {0, 0};
    list.anchorMax = {1, 0};
    list.pivot = {0.5f, 0};
    list.sizeDelta = {0, 0};
    auto& layout = list.gameObject().AddComponent<engine::VerticalLayout>();
    layout.spacing = 24;
    auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
    scroll.content = &list;
    scroll.viewport = &viewport;
    view.scrollViewContent = &list.gameObject();

    // Shown while the server is asked about a stored room.
    engine::Image& checking = Ui::Panel(app, v, "OnlineViewButton", {0, 0}, {860, 300});
    Ui::Label(checking.gameObject(), "Text", kCheckingText, {0.5f, 0.5f}, {0, 0}, {800, 200}, 50);
    view.onlineViewButton = &checking.gameObject();

    // The bot match's resume countdown.
    engine::Image& resume = Ui::Panel(app, v, "ResumingPanel", {0, 0}, {860, 520});
    Ui::Label(resume.gameObject(), "Title", "Resuming your match...", {0.5f, 0}, {0, 80}, {780, 100}, 60,
              Ui::kGold)
        .bold = true;
    view.resumingTimeText =
        &Ui::Label(resume.gameObject(), "Countdown", "00:35", {0.5f, 0}, {0, 240}, {400, 110}, 90);
    view.ResumingPanel = &resume.gameObject();

    // The matching screen hangs on the canvas root beside this view, not under it, so hiding this
    // view's panels leaves it open and Dismiss closes it with a call of its own.
    view.matchingView = &CarromOnline::MatchingView::Build(app, root);
    CoinAnimation::Build(root);
    view.notEnoughCoin = &NotenoughCoin::Build(app, root);
    if (!view.notEnoughCoin->onPurchase) view.notEnoughCoin->onPurchase = [self] { self->Dismiss(); };

    view.onlineViewButton->SetActive(false);
    view.ResumingPanel->SetActive(false);
    view.background->SetActive(false);
    view.contentView->SetActive(false);
    return view;
}

// The dialog can outlast this view, so its button runs the follow-up only while the lifetime token
// says the view exists. The dialog is dismissed first, so a follow-up that opens the tables does
// not meet it. Without a session the dialog is shown directly.
void OnlineClubView::Alert(const std::string& message, std::function<void()> then) {
    alerts_.push_back(message);
    engine::LogInfo("tables: alert \"" + message + "\"");
    std::weak_ptr<const void> alive = LifetimeToken();
    auto done = [alive, then = std::move(then)](AlertDialog& dialog) {
        dialog.Dismiss();
        if (!alive.expired() && then) then();
    };
    if (ServerSession* session = ServerSession::Instance(app()))
        session->ShowAlert(message, "OK", "", done);
    else
        AlertDialog::Show(app(), std::nullopt, message, "OK", "", done, {});
}

// Entry point for both game types; with any other stored type nothing opens. It needs network, a
// session and at least one table, or it stops with an alert. OnRoomDetailsAnswer calls it again
// after erasing a room the server does not know, and that pass finds nothing stored and goes on to
// the tables.
void OnlineClubView::Show() {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    const ServerSession* session = ServerSession::Instance(app());
    if (!Utility::IsNetworkAvaliable(app()) || !session || session->OnlineClubs.empty()) {
        Alert(std::string(Constant::AlertMessage::NetworkErrorConnection));
        return;
    }
    const std::string type = prefs.GameType();
    if (type == Constant::GameType::ONLINE) {
        const auto stored = prefs.OnlineRoomName();
        if (!stored) {
            prefs.LastBotGamePlayInProgress(false);
            return ShowCarromClub();
        }
        onlineViewButton->SetActive(true);
        // Bot data left from an earlier game is blanked when the stored match is not a bot game,
        // so the request below carries empty strings instead of a stale state.
        if (!prefs.IsBotPlayerGame()) {
            prefs.BotGamePlayData("");
            prefs.LastBotGamePlayTime("");
        }
        GetRoomDetails(*stored, true, false, prefs.IsBotPlayerGame(), prefs.BotGamePlayData(),
                       prefs.LastBotGamePlayTime());
    } else if (type == Constant::GameType::FRIEND) {
        const auto stored = prefs.PrivateRoomName();
        if (!stored) return ShowCarromClub();
        onlineViewButton->SetActive(true);
        GetRoomDetails(*stored, false, false, false, "", "");
    }
}

// Opens the tables without asking about a stored room. isShow has to be true before SetData runs,
// because its loop stops at once otherwise and the list would stay empty.
void OnlineClubView::ShowCarromClub() {
    const ServerSession* session = ServerSession::Instance(app());
    isShow = true;
    const bool online = PreferenceManager::Of(app()).GameType() == Constant::GameType::ONLINE;
    titleText->text = online ? "ONLINE MULTIPLAYER" : "PLAY WITH FRIEND";
    onlineClubs = session ? session->OnlineClubs : std::vector<OnlineClub>{};
    gameObject().SetActive(true);
    background->SetActive(true);
    contentView->SetActive(true);
    SetData();
}

void OnlineClubView::SetData() {
    PlaySound(app(), AudioKey::ButtonClick, false);
    PreferenceManager& prefs = PreferenceManager::Of(app());
    coinBalanceText->text = Utility::GetCoinBalance(prefs.CoinBalance());
    // The stored style is normalised and written back: 1 stays 1, while 2 or -1 becomes 0, Black &
    // White. Passing false leaves out the selection sound, since no button was pressed.
    OnGameStyleSelected(prefs.GameStyle() == 1 ? 1 : 0, false);
    // The old rows go first, together with their pointers; without this each reopening would add
    // the tables again below those already there.
    for (OnlineClubCell* cell : onlineClubCells) cell->gameObject().Destroy();
    onlineClubCells.clear();
    const bool online = prefs.GameType() == Constant::GameType::ONLINE;
    for (const OnlineClub& club : onlineClubs) {
        if (!isShow) break;
        onlineClubCells.push_back(&OnlineClubCell::Build(app(), *scrollViewContent, club, *this, online));
    }
}

void OnlineClubView::OnGameStyleSelected(int gameStyle, bool manual) {
    if (manual) PlaySound(app(), AudioKey::SelectionClick, false);
    PreferenceManager::Of(app()).GameStyle(gameStyle);
    Ui::SetSelected(*gameStyleBlackAndWhiteImage, gameStyle == 0);
    Ui::SetSelected(*gameStyleFreeImage, gameStyle == 1);
}

void OnlineClubView::OnScrollItemSeclected(OnlineClubCell& cell) {
    if (!Utility::IsNetworkAvaliable(app())) {
        Alert(std::string(Constant::AlertMessage::NetworkErrorConnection));
        return;
    }
    const ServerSession* session = ServerSession::Instance(app());
    if (session && session->CalculateFee(cell.onlineClub.fee)) {
        // The table is copied out of the row, because SetData and Dismiss destroy rows and the
        // matching screen should not depend on one.
        const OnlineClub club = cell.onlineClub;
        matchingView->Show(club);
    } else {
        notEnoughCoin->Show();
    }
}

void OnlineClubView::OnAddMoreCoin() {
    Dismiss();
    if (notEnoughCoin && notEnoughCoin->onPurchase) notEnoughCoin->onPurchase();
}

// Raising the generation makes an answer still on its way count as old, so it cannot reopen the
// tables after the user has left. The row pointers are cleared along with the objects, so the next
// SetData does not destroy them twice.
void OnlineClubView::Dismiss() {
    ++generation_;
    isShow = false;
    if (background) background->SetActive(false);
    if (contentView) contentView->SetActive(false);
    if (onlineViewButton) onlineViewButton->SetActive(false);
    if (matchingView && matchingView->isShow) matchingView->Dismiss();
    for (OnlineClubCell* cell : onlineClubCells) cell->gameObject().Destroy();
    onlineClubCells.clear();
    onlineClubs.clear();
}

// Passes the four resets to the preferences as one group. The bot resume path does not call this,
// as it still needs the data, and code that tests IsBotPlayerGame has to do so before the call,
// which resets that flag.
void OnlineClubView::ClearBotgameData() {
    PreferenceManager& prefs = PreferenceManager::Of(app());
    prefs.WriteTogether([&] {
        prefs.LastBotGamePlayInProgress(false);
        prefs.LastBotGamePlayTime("");
        prefs.BotGamePlayData("");
        prefs.IsBotPlayerGame(false);
    });
}

// Each request takes a new generation, and its answer counts only while that is the latest:
// request 3 is dropped once Dismiss has raised the counter to 4. The two flags stand in the
// opposite order in the server call below, isManual first.
void OnlineClubView::GetRoomDetails(const std::string& roomName, bool isOnlineRoomId, bool isManual,
                                    bool isBotPlayerGame, const std::string& botGamePlayData,
                                    const std::string& lastBotGamePlayTime) {
    const int generation = ++generation_;
    OnlineClubView* self = this;
    const bool sent = SendAction(*this, "getMatchDetailsByRoomId",
                                 ServerActions::GetMatchDetailsByRoomIdForClub(
                                     ClientFields::Of(app()), roomName, isManual, isOnlineRoomId,
                                     isBotPlayerGame, lastBotGamePlayTime, botGamePlayData),
                                 [self, generation, roomName, isOnlineRoomId](
                                     const std::string&, const Payload&, int code,
                                     const std::optional<std::string>& result, const std::string&) {
                                     if (generation == self->generation_)
                                         self->OnRoomDetailsAnswer(roomName, isOnlineRoomId, code, result);
                                 });
    // When nothing was sent, no answer will come to hide the checking panel, so it is hidden here.
    if (!sent) {
        onlineViewButton->SetActive(false);
        Alert(std::string(Constant::AlertMessage::NetworkError));
    }
}

// Turns the server's word on the stored room into the next step. Failed answers and refusing
// statuses are dealt with first, so the match record is read only after an OK.
void OnlineClubView::OnRoomDetailsAnswer(const std::string& room, bool online, int code,
                                         const std::optional<std::string>& result) {
    onlineViewButton->SetActive(false);
    PreferenceManager& prefs = PreferenceManager::Of(app());
    GameUtility* session = GameUtility::Instance(app());
    const ServerAnswer<MatchData> answer = DecodeAnswer<MatchData>("getMatchDetailsByRoomId", code, result);
    OnlineClubView* self = this;
    const auto showTables = [self] { self->ShowCarromClub(); };
    // Without a usable answer the game type decides: an online room is forgotten and the tables
    // open, while a friend room stays stored behind an alert, so the next Show asks about it
    // again.
    if (!answer.answered || !answer.decoded) {
        if (online) {
            prefs.MatchDetailData(std::nullopt);
            prefs.OnlineRoomName(std::nullopt);
            ClearBotgameData();
            ShowCarromClub();
        } else {
            Alert(std::string(Constant::AlertMessage::NetworkError));
        }
        return;
    }
    const std::string& status = answer.Status();
    // The room is erased before Show runs again; left stored, it would be asked about over and
    // over.
    if (status == RequestStatusWord::ROOM_NOT_EXIST) {
        if (online) {
            prefs.OnlineRoomName(std::nullopt);
            ClearBotgameData();
        } else {
            prefs.JoinRoomCode("");
            prefs.PrivateRoomName(std::nullopt);
        }
        return Show();
    }
    if (status != RequestStatusWord::OK) {
        engine::LogWarning("tables: the server answered \"" + status + "\" about the stored room");
        return;
    }
    const MatchInfo& info = answer.record.matchInfo;
    if (session) session->matchId = info.matchId;
    const PlayerInfo* mine = nullptr;
    const PlayerInfo* other = nullptr;
    // Both pointers lead into the decoded answer, which lives until this method returns. The
    // opponent is the first entry with a positive id that is not the user's: for user 12 and the
    // ids 0, 12 and 57, mine is 12 and other is 57.
    for (const PlayerInfo& p : info.playerInfoList) {
        if (p.userId == prefs.UserId())
            mine = &p;
        else if (!other && p.userId > 0)
            other = &p;
    }
    const std::string won(Constant::AlertMessage::ResultWinMessage),
        lost(Constant::AlertMessage::ResultLosMessage);
    const int prize = info.prize.empty() ? 0 : info.prize.front().coin;
    // Fills the session's two player records for a resumed match, the user as white and the
    // opponent as black; without a session or an opponent it does nothing. Server values are
    // bounded: an empty country becomes World, and a bot level of 7 is cut to 4.
    const auto records = [&](int userSkill, PlayerType opponentType) {
        if (!session || !other) return;
        const ServerSession* s = ServerSession::Instance(app());
        session->CarromPlayerDetail1 =
            PlayerDetail(prefs.UserId(), prefs.UserName(), prefs.UserImageId(), MenType::WHITE,
                         PlayerType::USER, prefs.PlayeRank(), std::to_string(prefs.CoinBalance()),
                         s ? std::optional<MatchSummary>(s->Matches) : std::nullopt, prefs.countryName(),
                         userSkill, prefs.strikerSelectedName());
        session->CarromPlayerDetail2 =
            PlayerDetail(other->userId, other->nickName.substr(0, 64), other->imageId, MenType::BLACK,
                         opponentType, other->rank, other->coin, other->matches,
                         other->countryName.empty() ? "World" : other->countryName,
                         std::clamp(other->botIntelligencyType, 0, 4),
                         other->strikerName.empty() ? "Common" : other->strikerName);
        session->currentMatchWinningCoins = prize;
    };

    if (online) {
        prefs.MatchDetailData(std::nullopt);
        if (info.status == MatchStatusWord::NONE) {
            prefs.OnlineRoomName(std::nullopt);
            ClearBotgameData();
            return ShowCarromClub();
        }
        // The match can still be ACTIVE while the user's own entry is already WIN or LOSE; that
        // counts as over, so it is not resumed.
        const bool decided =
            mine && (mine->status == MatchStatusWord::WIN || mine->status == MatchStatusWord::LOSE);
        if (info.status != MatchStatusWord::ACTIVE || decided) {
            if (session) session->currentMatchWinningCoins = 0;
            prefs.OnlineRoomName(std::nullopt);
            ClearBotgameData();
            // After the news the tables open, as they would have without the stored room.
            return Alert(mine && mine->status == MatchStatusWord::WIN ? won : lost, showTables);
        }
        if (!other) {
            engine::LogWarning("tables: the running match " + info.matchId + " names no opponent; forgotten");
            prefs.OnlineRoomName(std::nullopt);
            ClearBotgameData();
            return ShowCarromClub();
        }
        if (session) session->currentMatchWinningCoins = 0;
        // ResumeGame works from the stored game type and room, so both are written before it is
        // called.
        prefs.GameType(std::string(Constant::GameType::ONLINE));
        prefs.OnlineRoomName(room);
        // Style and fee are taken over only when usable: a style of 5 or a fee of 0 leaves the
        // stored value as it was.
        if (info.gameStyle == 0 || info.gameStyle == 1) prefs.GameStyle(info.gameStyle);
        if (info.entryFee > 0) prefs.EntryFee(info.entryFee);
        if (!prefs.IsBotPlayerGame()) {
            ClearBotgameData();
            records(3, PlayerType::USER);
            return matchingView->ResumeGame();
        }
        // The bot path keeps the stored bot data and adds the server's match text and state. All
        // of it, with both player records, is in place before the coroutine starts, since that
        // ends by loading the match scene.
        prefs.MatchDetailData(CarromOnline::MatchingView::MatchInfoText(answer.body, info));
        records(4, PlayerType::BOT);
        prefs.MatchData(RecordToText(answer.record.matchData));
        botResume_ = StartCoroutine(WaitingToConnection());
        return;
    }

    // A stored friend room.
    prefs.JoinRoomCode("");
    const auto forget = [&prefs] {
        prefs.PrivateRoomName(std::nullopt);
        prefs.JoinRoomCode("");
    };
    if (info.status == MatchStatusWord::ACTIVE) {
        if (mine && mine->status == MatchStatusWord::WIN) {
            forget();
            return Alert(won, showTables);
        }
        if (!other) {
            forget();
            return ShowCarromClub();
        }
        if (info.gameStyle == 0 || info.gameStyle == 1) prefs.GameStyle(info.gameStyle);
        prefs.GameType(std::string(Constant::GameType::FRIEND));
        prefs.PrivateRoomName(room);
        if (info.entryFee > 0) prefs.EntryFee(info.entryFee);
        // The match scene needs both players: the same records a resume by code makes.
        records(3, PlayerType::USER);
        return matchingView->ResumeGame();
    }
    if (info.status == MatchStatusWord::NONE) {
        // forget also blanks the join code, so it has to run before the code is set to this room.
        forget();
        if (info.gameStyle == 0 || info.gameStyle == 1) prefs.GameStyle(info.gameStyle);
        prefs.JoinRoomCode(room);
        const ServerSession* s = ServerSession::Instance(app());
        // The room is tied back to a table by its fee: with tables of 100, 500 and 1000 and an
        // entry fee of 500, the second one opens. The first match ends the search, and without one
        // the join code is withdrawn again.
        if (s)
            for (const OnlineClub& club : s->OnlineClubs)
                if (club.fee == info.entryFee) {
                    const OnlineClub table = club;
                    ShowCarromClub();
                    return matchingView->Show(table);
                }
        prefs.JoinRoomCode("");
        return ShowCarromClub();
    }
    if (mine) forget();
    Alert(mine && mine->status == MatchStatusWord::WIN ? won : lost, showTables);
}

// Holds the bot match back for a random time behind a countdown. The deadline only feeds the
// label; resumeAt ends the wait. The loop looks about once a second, so a drawn wait of 7.4 s, for
// example, ends at the check near 8 s.
engine::Routine OnlineClubView::WaitingToConnection() {
    const engine::Time& time = app().time();
    ResumingPanel->SetActive(true);
    const double deadline = time.realtimeSinceStartup + kResumeCountdownSeconds;
    const double resumeAt =
        time.realtimeSinceStartup + app().random().Range(kBotResumeMinSeconds, kBotResumeMaxSeconds);
    while (time.realtimeSinceStartup < resumeAt) {
        resumingTimeText->text = CarromOnline::MatchingView::Countdown(deadline - time.realtimeSinceStartup);
        co_await engine::WaitForSecondsRealtime{1};
    }
    botResume_ = {};
    LoadGameBoard(std::string(Constant::SceneName::OnlineWithBot));
}

// A loadScene hook takes the place of everything below. The resume panel is hidden only when the
// scene is not registered, so that the alert does not appear over a countdown that leads nowhere.
void OnlineClubView::LoadGameBoard(const std::string& sceneName) {
    if (loadScene) return loadScene(sceneName);
    if (!app().scenes().Has(sceneName)) {
        ResumingPanel->SetActive(false);
        Alert(CarromOnline::MatchingView::kBotNotAvailable);
        return;
    }
    if (GameUtility* session = GameUtility::Instance(app())) {
        session->IsTakeActionToChangeScene = true;
        session->LoadScene(sceneName);
    } else {
        app().scenes().LoadSceneAsync(sceneName);
    }
}

}  // namespace Carrom
