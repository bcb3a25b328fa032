/*
 * Runs a match between the device's user and the bot, from the seeded board to the reported
 * result. StartGame seats the shot sources, builds the board, hooks the shots and then either
 * restores a stored match through ResetData or opens the first turn. OnTurnBegun settles the men,
 * sets the deadline and stores a snapshot; the turn then closes through OnShot or, for the user,
 * through OnTimeEnd. lastRoomStatus, IsGameInProgress and isWinnerDeclared together decide whether
 * Update may end a turn. The user's shots and time-outs go into log_, from which a replay can
 * rebuild the match. Long pauses and outages stop the clock and ask the server, whose answer may
 * start the match again from a snapshot.
 */
#include "bot/PlayManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "board/BoardSounds.h"
#include "board/CarromMen.h"
#include "board/PersonShotSource.h"
#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "bot/BotChat.h"
#include "bot/BotShotSource.h"
#include "bot/CarromMen.h"
#include "bot/CarromPlayer.h"
#include "bot/ReplayShotSource.h"
#include "common/MatchMessages.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "local/GameBackAlert.h"
#include "local/WinLosePopUp.h"
#include "play/ComputerShotSource.h"
#include "server/AlertDialog.h"
#include "server/DateUtility.h"
#include "server/GameUtility.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "server/Utility.h"
#include "server/records/RecordParse.h"

namespace CarromOnlineBot {

using namespace Carrom;
namespace D = Carrom::BoardDimensions;

namespace {

// StartGame draws the index: 0 to 2 pick a design here, a higher draw the ring layout. A design
// added here needs the bound and the range there moved too.
const char* kDesigns[] = {"CarromDesign/Online/Carrom", "CarromDesign/Online/Carrom1",
                          "CarromDesign/Online/Carrom2"};

// The shot never runs past this much game time after the striker stopped, even if a man creeps.
constexpr double kStillBoundSeconds = 10;
// Men of a snapshot must lie on the board: this far from its centre at most (board units).
constexpr float kBoardHalfExtent = 4.0f;

// A stream of its own per purpose and per bot turn, from the server's seed (splitmix64).
std::uint64_t Mix(std::uint64_t seed, std::uint64_t salt) {
    // Unsigned arithmetic, so it wraps at 2^64 on purpose. The + 1 makes salt 0 move the seed as
    // well. A changed constant gives every seed another stream, so the device and the replay must
    // run the same ones.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (salt + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// Another value would deal a different board from the same seed, and stored matches would no
// longer fit the board they are restored to.
constexpr std::uint64_t kLayoutSalt = 0xB0A4D;

// The spelling goes into stored snapshots and TypeOf reads it back, so the two must change
// together.
const char* TypeName(MenType t) {
    return t == MenType::QUEEN ? "QUEEN" : t == MenType::WHITE ? "WHITE" : "BLACK";
}
// Whatever is neither covered nor pocked is written as still on the board; StatusOf is the way
// back.
const char* StatusName(MenStatus s) {
    return s == MenStatus::COVERED ? "COVERED" : s == MenStatus::POCKED ? "POCKED" : "NOT_POCKED";
}
// The match is exact, upper case included. An unknown name gives no value instead of a default,
// and ResetData then refuses the whole snapshot.
std::optional<MenType> TypeOf(const std::string& name) {
    if (name == "QUEEN") return MenType::QUEEN;
    if (name == "WHITE") return MenType::WHITE;
    if (name == "BLACK") return MenType::BLACK;
    return std::nullopt;
}
std::optional<MenStatus> StatusOf(const std::string& name) {
    if (name == "NOT_POCKED") return MenStatus::NOT_POCKED;
    if (name == "POCKED") return MenStatus::POCKED;
    if (name == "COVERED") return MenStatus::COVERED;
    return std::nullopt;
}

// The queen in the middle, six men around her and six more on the same rays.
std::vector<ManPlacement> RingLayout() {
    std::vector<ManPlacement> out;
    const float r = D::kManColliderRadius;
    out.push_back({MenType::QUEEN, "Queen", {0, 0, 0}});
    // Men k = 1 and k = 7 share the 60 degree ray, at r + 0.08 and 2r + 0.14 from the centre. Both
    // are odd and so black: colours alternate from ray to ray, which gives six men of each. The
    // men lie at z 1, the queen at 0.
    for (int k = 1; k <= 12; ++k) {
        const float angle = static_cast<float>(k) * 60.f * engine::kDegToRad;
        const float d = k <= 6 ? r + 0.08f : 2 * r + 0.14f;
        const MenType type = k % 2 == 1 ? MenType::BLACK : MenType::WHITE;
        out.push_back({type,
                       type == MenType::BLACK ? "Black" : "White",
                       {d * std::cos(angle), d * std::sin(angle), 1}});
    }
    return out;
}

}  // namespace

// ---- The log of the user's play ------------------------------------------------------------------

std::string MatchLog::ToJson() const {
    // FromJson reads these same keys, so a renamed key must be renamed in both. The text serves
    // the stored match as well as the report to the server.
    nlohmann::json j;
    j["shots"] = nlohmann::json::array();
    for (const LoggedShot& s : shots)
        j["shots"].push_back({{"position", s.position},
                              {"directionX", s.directionX},
                              {"directionY", s.directionY},
                              {"pull", s.pull},
                              {"seconds", s.seconds}});
    j["timeouts"] = timeouts;
    return j.dump();
}

// One bad entry refuses the whole log: the caller gets no value and a reason in `error`, never a
// shortened log, since a missing shot would shift every later turn of a replay. The shots are
// required, the time-outs may be absent.
std::optional<MatchLog> MatchLog::FromJson(const std::string& text, std::string& error) {
    // The false turns exceptions off: malformed text comes back as a discarded value, which the
    // next test catches.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("shots") || !j["shots"].is_array()) {
        error = "the match log is not a list of shots";
        return std::nullopt;
    }
    MatchLog log;
    for (const auto& s : j["shots"]) {
        // Missing, non-numeric, non-finite and out-of-range values all end as no value. Both
        // bounds belong to the range: a pull of 1 passes, 1.01 does not.
        const auto number = [&](const char* key, double lo, double hi) -> std::optional<double> {
            if (!s.is_object() || !s.contains(key) || !s[key].is_number()) return std::nullopt;
            const double v = s[key].get<double>();
            if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
            return v;
        };
        // The first four ranges are the ones OnShot clamps to when it writes the log; a change to
        // one side needs the same change on the other.
        const auto p = number("position", 0, 1), x = number("directionX", -1, 1),
                   y = number("directionY", -1, 1), pull = number("pull", 0, 1),
                   at = number("seconds", 0, 4 * 3600);
        if (!p || !x || !y || !pull || !at) {
            error = "a shot of the match log is out of range";
            return std::nullopt;
        }
        log.shots.push_back({*p, *x, *y, *pull, *at});
    }
    if (j.contains("timeouts")) {
        if (!j["timeouts"].is_array()) {
            error = "the match log's time-outs are not a list";
            return std::nullopt;
        }
        // Strictly ascending, because OnTurnBegun looks turn numbers up with a binary search: 2, 5
        // passes, while 5, 2 and 2, 2 are refused. The numbers count the user's turns from 0,
        // shots and time-outs together.
        for (const auto& t : j["timeouts"]) {
            if (!t.is_number_integer() || t.get<int>() < 0 ||
                (!log.timeouts.empty() && t.get<int>() <= log.timeouts.back())) {
                error = "the match log's time-outs are not ascending turn numbers";
                return std::nullopt;
            }
            log.timeouts.push_back(t.get<int>());
        }
    }
    return log;
}

// ---- Mode ----------------------------------------------------------------------------------------

PlayMode BotPlayMode() {
    PlayMode m;
    m.rules.menPerColour = PlayManager::TotalWhiteMen;
    m.rules.maxFreeStylePoint = PlayManager::MaxFreeStylePoint;
    // Praise for either player's clean shot of several men.
    m.rules.showsPraise = [](const MatchTable&, int, const JudgeContext&) { return true; };
    m.rules.creditShotBeforeCovering = true;
    m.rules.allowsDraw = true;
    m.men.tick = PieceTick::EveryPhysicsStep;
    m.men.dragGrowthPerSecond = 3.0f;
    // Men at rest stay at rest whatever the frame rate, so the server's replay of the match sees the
    // board the device saw.
    m.men.stopZeroesVelocity = true;
    m.men.breakDragByContact = {-1, 1.5f, 3, 5, 10, 16, 18, 22};
    m.striker.tick = PieceTick::EveryPhysicsStep;
    m.men.waitsInSteps = true;
    m.striker.waitsInSteps = true;
    m.striker.stopZeroesVelocity = true;
    // The mode adds no delay of its own; StartGame makes its half-second wait before it builds the
    // board.
    m.turnChangeSeconds = 0;
    m.startDelaySeconds = 0;
    m.stillCheck = StillCheck::EveryPiece;
    m.judgesInSteps = true;
    m.stillBoundSeconds = kStillBoundSeconds;
    m.turnClockSeconds = 0;  // the manager's own clock runs the turn
    return m;
}

PlayManager* PlayManager::Instance(engine::Application& app) {
    return app.Find<PlayManager>();
}

// The cast is unchecked: both seats must be filled, and with the bot match's own player class,
// before either accessor is used.
CarromPlayer& PlayManager::Player1() const {
    return static_cast<CarromPlayer&>(*CarromPlayer1);
}
CarromPlayer& PlayManager::Player2() const {
    return static_cast<CarromPlayer&>(*CarromPlayer2);
}

// The turn deadline, the match start, the pause and the outage are all read from this one clock,
// so their differences make sense; mixing in another time source would break them. Without a clock
// set from outside it is real time.
double PlayManager::Now() const {
    return clock ? clock() : app().time().realtimeSinceStartup;
}

// Outside an open turn this is the full turn time, not zero. Within one it is the distance to the
// deadline: with the deadline at 130 and the clock at 118.5 it gives 11.5, and past the deadline
// it stays at 0.
double PlayManager::SecondsLeft() const {
    if (lastRoomStatus != RoomStatus::TurnStart) return settings.playerTurnTime;
    return std::max(0.0, turnWaitTime_ - Now());
}

// Cut down to whole seconds, so the last 0.9 of a second already reads as 0.
int PlayManager::RemainingSecondsInTurn() const {
    return static_cast<int>(SecondsLeft());
}

// ---- Scene start ---------------------------------------------------------------------------------

void PlayManager::Awake() {
    // OnDestroy withdraws what is provided here; the two must stay paired, or a lookup could still
    // reach a manager that is gone.
    app().services().Provide<PlayManager>(this);
    mode = BotPlayMode();
}

void PlayManager::OnDestroy() {
    app().services().Withdraw<PlayManager>(this);
}

void PlayManager::Start() {
    // A hook set before Start is kept, so the network state and the probe can be supplied from
    // outside; only empty ones get the defaults.
    if (!networkReported) networkReported = [this] { return Utility::IsNetworkAvaliable(app()); };
    // Goes further than the reported network state: it succeeds only if a request to the probe
    // address does. Without an HTTP client or settings it answers false at once, before the call
    // returns, so a caller must be ready for the answer by then.
    if (!probe)
        probe = [this](std::function<void(bool)> done) {
            engine::HttpClient* http = app().Find<engine::HttpClient>();
            const Settings* s = app().Find<Settings>();
            if (!http || !s) return done(false);
            engine::HttpRequest request;
            request.url = s->probeUrl;
            request.timeoutSeconds = 5;
            request.keepBody = false;
            request.redirects = engine::HttpRedirects::HttpsOrSameLoopbackHost;
            auto transfer = http->Send(std::move(request));
            // The lambda captures nothing on purpose. A coroutine keeps its parameters in its own
            // frame, while captures stay in the lambda object, which is gone at the end of this
            // statement, long before the transfer is done.
            StartCoroutine(
                [](std::shared_ptr<engine::HttpTransfer> t, std::function<void(bool)> d) -> engine::Routine {
                    auto finished = [t] { return t->IsDone(); };
                    co_await engine::WaitUntil{finished};
                    d(t->Result().Succeeded());
                }(transfer, std::move(done)));
        };
    // The application's random number serves as the salt, so two plays of one seed differ in
    // pauses, feints and chat. That is allowed only because looks_ decides nothing a replay has to
    // repeat.
    looks_.Seed(Mix(static_cast<std::uint64_t>(settings.seed), app().random().Range(0, 1 << 30)));
    isDirectClick = true;
    isWinnerDeclared = false;
    InitializedGame();
}

// Start calls this once, and OnRoomDetails calls it again to go on from the server's snapshot, so
// this and StartGame have to work a second time on the same manager.
void PlayManager::InitializedGame() {
    // StartGame starts a network watch of its own; without this stop a restarted match would have
    // two.
    if (watch_) StopCoroutine(watch_);
    watch_ = {};
    gameType = settings.gameType;
    userId = settings.player1.id;
    StartCoroutine(StartGame());
}

void PlayManager::SeatShotSources() {
    // The source takes the two streams by reference and its hooks capture this manager, so it must
    // not outlive the manager.
    auto botSource = std::make_unique<BotShotSource>(
        Player2(), BotLevel(settings.player2.botIntelligencyType), match_, looks_);
    botSource->instant = settings.instant;
    botSource->mayLeave = settings.botMayLeave;
    botSource->secondsLeft = [this] { return SecondsLeft(); };
    // IsInGame is cleared before Leave, because DeclareOver reads it to word the result line.
    botSource->onLeave = [this] {
        Player2().IsInGame = false;
        Player2().HideTimer();
        Leave(1);
    };
    Player2().shotSource = std::move(botSource);
    // A log to replay comes before a computer player, and a person takes the seat only when
    // neither is set.
    if (settings.userShots)
        Player1().shotSource = std::make_unique<ReplayShotSource>(*settings.userShots, userTurns_);
    else if (settings.userComputer)
        Player1().shotSource = std::make_unique<ComputerShotSource>(Player1(), *settings.userComputer);
    else {
        auto person = std::make_unique<PersonShotSource>();
        if (PreferenceManager* prefs = app().Find<PreferenceManager>())
            person->strikerDesign = [prefs] { return prefs->strikerSelectedName(); };
        Player1().shotSource = std::move(person);
    }
}

engine::Routine PlayManager::StartGame() {
    ClearBoard();
    // These point at men of the old board. They are dropped before the wait, so that nothing
    // reaches for them while there is no new board.
    carromMens.clear();
    co_await engine::WaitForSeconds{0.5};
    // A fresh physics world, so that the server's replay, which starts from one, plays every shot
    // out exactly as this device did; an application that never had a board has none yet. Bodies may
    // sleep: a shot starts from a world made again with every sleep timer at zero (OnShot), and the
    // steps from there to the judging are the same on the device and in the replay, so a man falls
    // asleep at the same step in both.
    engine::PhysicsWorld* physics = app().Find<engine::PhysicsWorld>();
    if (!physics) physics = &engine::PhysicsWorld::Install(app());
    if (!physics->Renew(true))
        engine::LogWarning("bot match: the physics world still holds bodies; the replay may differ");
    // On a second run a GameEnd left here would make OnTurnBegun turn away every turn, and a
    // TurnStart would have SecondsLeft count against the old deadline.
    lastRoomStatus = RoomStatus::None;
    // The layout is the seed's, so the server's replay builds the same board.
    engine::Random layout(Mix(static_cast<std::uint64_t>(settings.seed), kLayoutSalt));
    // Drawn from a stream of its own, so the choice of board takes no number from the stream the
    // bot's shots are drawn from.
    const int which = layout.Range(0, 4);
    BoardOptions options;
    if (which < 3)
        options.design = kDesigns[which];
    else
        options.layout = RingLayout();
    SeatShotSources();
    // The server decides whether the opponent is shown as what it is.
    PlayerDetail shown = settings.player2;
    // Only the copy for the board gets the suffix; OnGameEnd reports the plain name from the
    // settings.
    if (settings.presentBotAsComputer) shown.name += " (Computer)";
    BuildMatch(std::move(options), settings.style, settings.player1, shown);
    // Building the board stops this component's routines: the network watch starts after it.
    watch_ = StartCoroutine(ReconnectAndRejoin());
    carromMens.clear();
    // The index becomes viewId, and Snapshot and ResetData use it for carromMens and table.men
    // alike. All three must keep the board's order, or a restored man would take another man's
    // place and status.
    for (size_t i = 0; i < carromBoard->carromMens.size(); ++i) {
        Carrom::CarromMen* man = carromBoard->carromMens[i];
        auto& bot = man->gameObject().AddComponent<CarromMen>();
        bot.Bind(*man);
        bot.viewId = static_cast<int>(i);
        bot.ownerId = man->menType == MenType::QUEEN   ? 0
                      : man->menType == MenType::WHITE ? settings.player1.id
                                                       : settings.player2.id;
        if (man->collider()) man->collider()->SetTrigger(false);
        carromMens.push_back(&bot);
    }
    for (int seat = 0; seat < 2; ++seat) {
        CarromPlayer& p = seat == 0 ? Player1() : Player2();
        // The handler already in place is copied into `core` before it is replaced, and runs
        // first. Assigning a new handler without it would cut the play core off from the shot.
        p.executor.onShot = [this, seat, core = p.executor.onShot](const Shot& shot) {
            if (core) core(shot);
            OnShot(seat, shot);
        };
        p.remaingTurn = CarromPlayer::totalTurn;
        p.IsInGame = true;
        // With true this spends no allowance and only redraws the lights for the count just set.
        p.OnturnOut(true);
    }
    matchStart_ = Now();
    // A new match starts with an empty log and turn number 0; when a stored match is restored,
    // ResetData replaces both with the stored ones.
    log_ = {};
    userTurns_ = 0;
    if (settings.resume) {
        ShowMessage(MessagePopUpId::GAME_CONTINUE);
        std::string error;
        // On success ResetData has opened the turn or shown the result itself, so nothing may
        // follow. On failure it has changed nothing, and the new match below starts on the board
        // as built.
        if (ResetData(*settings.resume, error)) co_return;
        engine::LogWarning("bot match: the stored match cannot be restored (" + error +
                           "); a new one starts");
        ClearStoredMatch();
    }
    ShowMessage(MessagePopUpId::GAME_START);
    // Set ahead of SetTurn, because the snapshot stored when the turn opens records it; the other
    // way round a resume could take the match for a finished one.
    IsGameInProgress = true;
    // The lower user id begins; on equal ids the bot.
    SetTurn(settings.player1.id < settings.player2.id ? settings.player1.id : settings.player2.id);
}

// ---- Snapshot and restore ------------------------------------------------------------------------

PlayingMatchData PlayManager::Snapshot() const {
    // A collected man appears twice: in the full list with its status, and again under the player
    // who holds it. ResetData checks the two against each other.
    PlayingMatchData d;
    d.activeTurn = CurrentTurnId;
    // Once a result is declared the snapshot says the match is over, whatever the clock flag
    // holds, so a restore will not open a turn.
    d.isGameInProgress = IsGameInProgress && !isWinnerDeclared;
    d.remaningTime = RemainingSecondsInTurn();
    d.gameStyle = static_cast<int>(settings.style);
    d.selfUserId = settings.player1.id;
    d.opponentUserId = settings.player2.id;
    d.selfUserRemaingTurn = Player1().remaingTurn;
    d.opponentUserRemaingTurn = Player2().remaingTurn;
    const auto coin = [this](int i) {
        CarromCoin c;
        c.id = i;
        c.menType = TypeName(table.men[i].menType);
        c.menStatus = StatusName(table.men[i].menStatus);
        const engine::Vec3 p = carromMens[i]->transform().localPosition;
        c.startPosition = {p.x, p.y, p.z};
        return c;
    };
    for (size_t i = 0; i < carromMens.size() && i < table.men.size(); ++i) d.carromMens.push_back(coin(i));
    for (int m : table.players[0].CollectedCarromMens) d.CarromMenSelf.push_back(coin(m));
    for (int m : table.players[1].CollectedCarromMens) d.CarromMenOpponent.push_back(coin(m));
    return d;
}

void PlayManager::UpdateGameData() {
    // A replay must not write over the match stored on the device, and before there is a board
    // there is nothing to store.
    if (!carromBoard || settings.userShots) return;
    PreferenceManager* prefs = app().Find<PreferenceManager>();
    if (!prefs) return;
    const PlayingMatchData d = Snapshot();
    prefs->BotGamePlayData(RecordToText(d));
    nlohmann::json extra;
    // Parsed back from text so that the log is nested as an object and not as a quoted string.
    extra["log"] = nlohmann::json::parse(log_.ToJson());
    // The bot's turn count and its next departure draw decide when the match stream is drawn from.
    // Without them a resumed bot would draw at other turns than before, and its later shots would
    // come out differently.
    if (auto* bot = dynamic_cast<BotShotSource*>(Player2().shotSource.get())) {
        extra["botTurns"] = bot->turns();
        extra["nextLeaveDraw"] = bot->nextLeaveDraw();
    }
    extra["matchId"] = settings.matchId;
    prefs->BotGamePlayShots(extra.dump());
    const std::int64_t nowMs = DateUtility::CurrntMilliSecond(app());
    // Kept in the server's format because GetRoomDetails sends it along with the snapshot.
    prefs->LastBotGamePlayTime(
        DateUtility::ConvertStringFromDateTime(DateTime{nowMs, 0}, DateUtility::kServerTimeFormat));
    prefs->LastBotGamePlayInProgress(d.isGameInProgress);
}

void PlayManager::ClearStoredMatch() {
    // The same rule as for storing: a replay leaves the device's stored match alone.
    if (settings.userShots) return;
    if (PreferenceManager* prefs = app().Find<PreferenceManager>()) {
        prefs->BotGamePlayData("");
        prefs->BotGamePlayShots("");
        prefs->MatchData("");
        prefs->LastBotGamePlayInProgress(false);
    }
}

// Works in two parts: everything is checked into local copies first, and the match is touched only
// after the last check. A return of false therefore leaves the new board as it was, with the
// reason in `error`. New checks belong before the first write to `table`.
bool PlayManager::ResetData(const PlayingMatchData& data, std::string& error) {
    const int n = static_cast<int>(carromMens.size());
    if (static_cast<int>(data.carromMens.size()) != n) {
        error = "it holds " + std::to_string(data.carromMens.size()) + " men, the board " + std::to_string(n);
        return false;
    }
    // The seats matter too: the same two ids the other way round are refused. The active turn must
    // be one of the two, since it is handed to SetTurn below.
    if (data.selfUserId != settings.player1.id || data.opponentUserId != settings.player2.id ||
        (data.activeTurn != settings.player1.id && data.activeTurn != settings.player2.id)) {
        error = "it names other players";
        return false;
    }
    std::vector<TableMan> men(n);
    std::vector<engine::Vec3> at(n);
    std::vector<bool> seen(n, false);
    for (const CarromCoin& c : data.carromMens) {
        const auto type = TypeOf(c.menType);
        const auto status = StatusOf(c.menStatus);
        const Vector3Record& p = c.startPosition;
        // The range test has to come before seen[c.id], which it protects. As the list has exactly
        // n entries and no id may repeat, a list that passes names each man once: with three men,
        // the ids 0, 2, 2 fail at the second 2.
        if (c.id < 0 || c.id >= n || seen[c.id] || !type || !status) {
            error = "man " + std::to_string(c.id) + " is unknown, repeated or of no known kind";
            return false;
        }
        // Finiteness is tested for all three coordinates, the distance only for x and y, since z
        // does not place a man on the board's surface. A man at exactly 4 units still passes.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            std::abs(p.x) > kBoardHalfExtent || std::abs(p.y) > kBoardHalfExtent) {
            error = "man " + std::to_string(c.id) + " lies off the board";
            return false;
        }
        // The kinds come from the layout this match's seed has dealt; a snapshot taken on another
        // layout stops here.
        if (*type != table.men[c.id].menType) {
            error = "man " + std::to_string(c.id) + " is of another kind on this board";
            return false;
        }
        seen[c.id] = true;
        men[c.id] = {*type, *status};
        at[c.id] = {p.x, p.y, p.z};
    }
    // This loop and the next one enforce one rule from both sides: a man is off the board exactly
    // when one player holds him. Here a held man must be pocked or covered and held only once;
    // below, each man off the board must have been found here.
    std::array<std::vector<int>, 2> collected;
    std::set<int> held;
    for (int seat = 0; seat < 2; ++seat)
        for (const CarromCoin& c : seat == 0 ? data.CarromMenSelf : data.CarromMenOpponent) {
            if (c.id < 0 || c.id >= n || held.count(c.id) || men[c.id].menStatus == MenStatus::NOT_POCKED) {
                error = "the collections do not agree with the men";
                return false;
            }
            held.insert(c.id);
            collected[seat].push_back(c.id);
        }
    for (int i = 0; i < n; ++i)
        if (men[i].menStatus != MenStatus::NOT_POCKED && !held.count(i)) {
            error = "man " + std::to_string(i) + " is off the board in nobody's collection";
            return false;
        }

    // Valid: the board, the collections, the turn and the allowances as stored.
    table.men = men;
    for (int seat = 0; seat < 2; ++seat) table.players[seat].CollectedCarromMens = collected[seat];
    for (int i = 0; i < n; ++i) {
        // The board's man carries a status of his own beside the one in the table, so both are set
        // or the two would disagree.
        carromMens[i]->Man().menStatus = men[i].menStatus;
        if (men[i].menStatus == MenStatus::NOT_POCKED)
            carromMens[i]->PlaceAt(at[i]);
        else
            carromMens[i]->Hide();
    }
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) p->SetMenCollectionCount();
    // A stored count is brought into the valid range instead of being refused: 9 becomes the full
    // allowance, -1 becomes 0, and 0 decides the match further down.
    Player1().remaingTurn = std::clamp(data.selfUserRemaingTurn, 0, CarromPlayer::totalTurn);
    Player2().remaingTurn = std::clamp(data.opponentUserRemaingTurn, 0, CarromPlayer::totalTurn);
    Player1().OnturnOut(true);
    Player2().OnturnOut(true);
    log_ = settings.resumeLog;
    // Shots and time-outs share one numbering. Five shots and one time-out make 6, which is the
    // number of the user's next turn, as the earlier ones were 0 to 5.
    userTurns_ = static_cast<int>(log_.shots.size() + log_.timeouts.size());
    if (auto* bot = dynamic_cast<BotShotSource*>(Player2().shotSource.get()))
        bot->RestoreTurns(settings.resumeBotTurns, settings.resumeNextLeaveDraw);
    CurrentTurnId = data.activeTurn;

    // A match that was over when it was stored shows its card again, and is not reported twice.
    const int current = table.PlayerIndexOfId(data.activeTurn);
    std::optional<int> winner;
    // A used-up allowance decides before the men are looked at. The user is tested first, so if
    // both counts stood at 0 the bot would have won.
    if (Player1().remaingTurn <= 0)
        winner = 1;
    else if (Player2().remaingTurn <= 0)
        winner = 0;
    else
        winner = Judge().GetWinner(table, current);
    const bool draw = !winner && Judge().IsDraw(table);
    // A match stored as over with neither a winner nor a draw opens no turn and shows no card.
    // True is still returned, as the restore itself worked and StartGame must not begin a new
    // match.
    if (winner || draw || !data.isGameInProgress) {
        restoredFinished_ = true;
        IsGameInProgress = false;
        if (winner || draw) DeclareOver(winner, draw);
        return true;
    }
    IsGameInProgress = true;
    SetTurn(data.activeTurn);
    return true;
}

// ---- Turns ---------------------------------------------------------------------------------------

void PlayManager::OnTurnBegun(int turnId) {
    // A turn change that arrives after the end must not set the status back to TurnStart or store
    // the match again.
    if (lastRoomStatus == RoomStatus::GameEnd || isWinnerDeclared) return;
    lastRoomStatus = RoomStatus::TurnStart;
    // Everything is at rest when a turn opens; a spin left from the last shot would decay for as long
    // as the player thinks and change how the next contact turns out, which a replay cannot know.
    for (CarromMen* m : carromMens)
        if (engine::Rigidbody2D* body = m->Man().body()) {
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2})
        if (engine::Rigidbody2D* body = p->striker().body()) body->SetAngularVelocity(0);
    // And it stays so until the shot: the men sleep through the turn. A man just put back may still
    // overlap another, and the solver would go on pushing the two apart for as long as the player
    // thinks; how long that is differs between this device and the server's replay.
    for (CarromMen* m : carromMens)
        if (engine::Rigidbody2D* body = m->Man().body(); body && m->gameObject().activeInHierarchy())
            body->Sleep();
    // A deadline, not a countdown: a short outage moves it on, and a replayed time-out below pulls
    // it back to the present, so that the next Update closes the turn.
    turnWaitTime_ = Now() + settings.playerTurnTime;
    // Arms Update again; it sets the flag as it ends a turn, so that one deadline costs one
    // allowance.
    IsOverCallProcessed = false;
    const bool user = turnId == settings.player1.id;
    (user ? Player1() : Player2()).ShowTimer();
    (user ? Player2() : Player1()).HideTimer();
    // Stored once the men are at rest and the deadline is set. A resume therefore finds a still
    // board, and ResetData opens the same turn afresh with the full time.
    UpdateGameData();
    if (!user && !settings.instant) StartCoroutine(DelayToChat());
    // A replayed time-out: the user's turn at this number ran out without a shot.
    if (user && settings.userShots &&
        std::binary_search(settings.userShots->timeouts.begin(), settings.userShots->timeouts.end(),
                           userTurns_))
        turnWaitTime_ = Now();
}

void PlayManager::Update() {
    // OnShot and OnTimeEnd both leave TurnStart, so a shot taken in time stops the clock here, and
    // the time the pieces take to come to rest costs nobody an allowance.
    if (!IsGameInProgress || isWinnerDeclared || lastRoomStatus != RoomStatus::TurnStart) return;
    // The bot's turn never runs out: it always shoots.
    if (CurrentTurnId != settings.player1.id || IsOverCallProcessed) return;
    if (Now() < turnWaitTime_) return;
    IsOverCallProcessed = true;
    OnTimeEnd();
}

void PlayManager::OnTimeEnd() {
    // Closes the turn before anything else is done, so that Update sees no open turn while the
    // next one is prepared.
    lastRoomStatus = RoomStatus::TurnEnd;
    CarromPlayer& user = Player1();
    user.HideTimer();
    // The turn's routine may still be waiting for the user to let go. It is stopped before the
    // turn passes on, or a late shot could fall into the bot's turn; EndTurn then closes the turn
    // for the source.
    user.StopAllCoroutines();
    if (user.shotSource) user.shotSource->EndTurn(user.executor);
    // The number is logged before it is raised: a time-out in the user's third turn logs 2, and
    // the next turn is 3. OnTurnBegun compares the same count in a replay.
    log_.timeouts.push_back(userTurns_++);
    // Each time-out costs one allowance; the one that uses up the last of the three loses.
    user.OnturnOut(false);
    // Seat 1, the bot, wins. IsInGame is cleared here as well, which is why DeclareOver has to
    // look at the allowance first.
    if (user.remaingTurn <= 0) {
        user.IsInGame = false;
        DeclareWinner(1);
        return;
    }
    SetTurn(settings.player2.id);
}

void PlayManager::OnShot(int seat, const Shot& shot) {
    // The men wake as the striker leaves, from the board the turn opened on, in a physics world made
    // again from the pieces as they stand: how the striker was dragged about as a trigger before the
    // shot (never the same on the device and in the replay) leaves no trace in Box2D's broad phase.
    for (CarromMen* m : carromMens)
        if (engine::Rigidbody2D* body = m->Man().body(); body && m->gameObject().activeInHierarchy())
            body->WakeUp();
    if (auto* physics = app().Find<engine::PhysicsWorld>(); physics && !physics->Rebuild())
        engine::LogWarning("bot match: the physics world could not be made again at the shot");
    // From here Update no longer sees an open turn, so the deadline cannot strike while the pieces
    // move.
    lastRoomStatus = RoomStatus::TurnEnd;
    CarromPlayer& p = seat == 0 ? Player1() : Player2();
    p.HideTimer();
    // The bot's shots are not logged, since a replay computes them again from the seed. Only what
    // the user did has to be recorded.
    if (seat != 0) return;
    const StrickerSlider& slider = *p.strickerSlider;
    // The knob is stored as a fraction of its travel, not in board units: on a slider from -2 to 2
    // a knob at 1 gives 3 / 4 = 0.75. A slider without any travel gives the middle, which also
    // avoids a division by zero.
    const double span = slider.MaxPositionX - slider.MinPositionX;
    LoggedShot s;
    s.position =
        span > 0 ? std::clamp((static_cast<double>(shot.knobX) - slider.MinPositionX) / span, 0.0, 1.0) : 0.5;
    // Rounding can leave a component a hair above 1, and FromJson would refuse the whole log for
    // it; hence the clamps here and on the pull.
    s.directionX = std::clamp(static_cast<double>(shot.direction.x), -1.0, 1.0);
    s.directionY = std::clamp(static_cast<double>(shot.direction.y), -1.0, 1.0);
    s.pull = std::clamp(static_cast<double>(shot.pull) / kMaxPull, 0.0, 1.0);
    // Measured from matchStart_, which StartGame sets anew each time it runs, so after a resume
    // the count begins again.
    s.seconds = std::max(0.0, Now() - matchStart_);
    log_.shots.push_back(s);
    ++userTurns_;
}

void PlayManager::AfterJudgement(const JudgedShot& record) {
    const ShotJudgement& j = record.judgement;
    const bool botShot = record.facts.shooter == 1;
    // The chat reacts before the core goes on with the judgement. The bot complains about a foul
    // of its own, and remarks on a shot of the user's that was credited to seat 1, the bot's side.
    if (botShot && j.foul) DecisionToMessage("SAD");
    if (!botShot && !j.Credited(1).empty()) DecisionToMessage("NORMAL");
    PlayManagerCore::AfterJudgement(record);
}

// ---- The end -------------------------------------------------------------------------------------

void PlayManager::OnGameEnded(const GameResult& result) {
    // The first result stands: DeclareOver and the server's answer in OnRoomDetails both set the
    // flag, and a later end must not be shown or reported again.
    if (isWinnerDeclared) return;
    lastRoomStatus = RoomStatus::GameEnd;
    IsGameInProgress = false;
    // Both seats are stopped before the card appears, as either may have a shot or a pause under
    // way when the match ends by a departure.
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) {
        p->StopAllCoroutines();
        if (p->shotSource) p->shotSource->EndTurn(p->executor);
    }
    DeclareOver(result.winnerSeat, result.draw);
    // ResetData sets restoredFinished_ for a match that was already over when it was stored; an
    // end that still arrives here for it is not sent a second time.
    if (!restoredFinished_) OnGameEnd(result.winnerSeat, result.draw);
    // The stored match is over whatever the report's fate: a resume must not play it again.
    ClearStoredMatch();
}

void PlayManager::DeclareOver(std::optional<int> winnerSeat, bool draw) {
    isWinnerDeclared = true;
    // Only an undisputed win of seat 0 counts as Win; a draw is noted as Loss, as is an end
    // without a winner.
    exit_ = winnerSeat && *winnerSeat == 0 && !draw ? Carrom::MatchExit::Win : Carrom::MatchExit::Loss;
    resultLine_.clear();
    if (winnerSeat) {
        CarromPlayer& loser = *winnerSeat == 0 ? Player2() : Player1();
        const std::string who = *winnerSeat == 0 ? "Player2" : "Player1";
        // The allowance is tested before IsInGame, because a player who times out for the last
        // time has both at their end. The other order would word such a loss as a departure.
        if (loser.remaingTurn <= 0)
            resultLine_ = who + " turn exhausted";
        else if (!loser.IsInGame)
            resultLine_ = who + " out from game!";
    }
    // Outside listeners get the winner's user id, not the seat, and no id when nobody won.
    if (onResult)
        onResult(winnerSeat ? std::optional<int>(PlayerInSeat(*winnerSeat).PlayerDetail().id) : std::nullopt,
                 draw);
    ShowResult(winnerSeat, draw, false);
}

void PlayManager::ShowResult(std::optional<int> winnerSeat, bool draw, bool) {
    if (!winLosePopUp) return;
    // The card needs two players even without a winner; the user then takes the first place and
    // the bot the second.
    CarromPlayerBase& won = winnerSeat ? PlayerInSeat(*winnerSeat) : *CarromPlayer1;
    CarromPlayerBase& lost = winnerSeat ? PlayerInSeat(1 - *winnerSeat) : *CarromPlayer2;
    std::string header = draw ? "DRAW"
                         : winnerSeat && *winnerSeat == 0
                             ? "YOU WON " + std::to_string(settings.prize) + " COINS"
                             : "SCORE CARD";
    winLosePopUp->Show(
        won, lost, [this](int id) { OnResultClick(id); }, draw, settings.player1.id, header);
    // The card's title says why the match ended; a bot match is not played again from its card.
    if (winLosePopUp->titleText && !resultLine_.empty()) winLosePopUp->titleText->text = resultLine_;
    if (winLosePopUp->contentView)
        if (engine::GameObject* again = winLosePopUp->contentView->Find("PlayAgainButton"))
            again->SetActive(false);
}

// The result as the device saw it, with the user's shots and time-outs: the server replays the match
// from its seed before it pays anything. A draw is reported too, and settles the match unpaid.
void PlayManager::OnGameEnd(std::optional<int> winnerSeat, bool draw) {
    // Nothing is sent for a match the server gave no id, for a replay, which would report itself,
    // or without a client to send with.
    if (settings.matchId.empty() || settings.userShots || !app().Find<CallRestAPI>()) return;
    ++reports_;
    const PlayerDetail& w = winnerSeat && *winnerSeat == 1 ? settings.player2 : settings.player1;
    // Compares addresses, not ids, so the two entries are different players even if their ids were
    // equal. In a draw the user fills the winner's entry and is_draw marks it.
    const PlayerDetail& l = &w == &settings.player1 ? settings.player2 : settings.player1;
    Payload payload =
        ServerActions::UpdateMatchHistory(ClientFields::Of(app()), settings.gameType, settings.matchId,
                                          MatchResult{w.id, w.name}, MatchResult{l.id, l.name});
    payload.emplace_back("shot_log", log_.ToJson());
    if (draw) payload.emplace_back("is_draw", "1");
    engine::Component* owner = GameUtility::Instance(app());
    if (!owner) owner = this;
    // The callback holds a copy of onReported and not this manager, so the answer may come after
    // the user has gone home and the scene is gone. Capturing `this` here would break that.
    SendAction(*owner, "updateMatchHistory", std::move(payload),
               [done = onReported](const std::string&, const Payload&, int code,
                                   const std::optional<std::string>& result, const std::string& error) {
                   if (done) done(code, result.value_or(error));
               });
}

void PlayManager::OnResultClick(int) {
    // No rewarded video is offered without an ad network: every button goes home.
    if (winLosePopUp) winLosePopUp->Dismiss();
    ConfirmExit();
}

void PlayManager::ConfirmExit() {
    if (PreferenceManager* prefs = app().Find<PreferenceManager>()) {
        prefs->IsBotPlayerGame(false);
        prefs->OnlineRoomName(std::nullopt);
    }
    // Going home by choice gives the stored match up. The exit after a failed reconnection does
    // not come through here, and so keeps it.
    ClearStoredMatch();
    // exit_ means something only once a result was declared; before that the exit counts as Back.
    if (Carrom::AdController* ads = Carrom::AdController::Of(app()))
        ads->NoteMatchExit(isWinnerDeclared ? exit_ : Carrom::MatchExit::Back);
    if (GameUtility* session = GameUtility::Instance(app()))
        session->LoadScene(Constant::SceneName::Home, true, ViewId::HOME);
}

void PlayManager::OnBack() {
    // The alert keeps a copy that runs after OnBack has returned, so it may capture `this` but no
    // local by reference. With the result already declared it only goes home, and nobody loses
    // twice.
    const auto leave = [this] {
        if (!isWinnerDeclared) {
            // Leaving is a loss to the bot, and is reported as one.
            Player1().IsInGame = false;
            Leave(0);
            exit_ = Carrom::MatchExit::Back;  // left, whatever the leave declared
        }
        ConfirmExit();
    };
    // Without an alert to ask with, the request counts as confirmed.
    if (!gameBackAlert) return leave();
    isDirectClick = false;
    gameBackAlert->Show([leave](bool) { leave(); }, {},
                        [this](bool) {
                            gameBackAlert->Dismiss();
                            isDirectClick = true;
                        });
}

// ---- Pauses, the server's word and outages -------------------------------------------------------

void PlayManager::OnApplicationPause(bool paused) {
    // Going into the background stores the board, since the application may not come back from
    // there, and notes the time that the return is measured against.
    if (paused || isWinnerDeclared) {
        UpdateGameData();
        onPauseTime_ = Now();
        return;
    }
    if (!carromBoard) return;
    // After a long absence the match may have been settled elsewhere, so the clock stops until the
    // server has been asked. An absence of exactly the limit still counts as short.
    if (Now() - onPauseTime_ > kLongPauseSeconds) {
        IsGameInProgress = false;
        // Moved on to the present, so that a second return without a new pause does not count as
        // long again.
        onPauseTime_ = Now();
        GetRoomDetails();
    }
    // A shorter pause: the turn clock goes on where the monotonic clock stands.
}

void PlayManager::GetRoomDetails() {
    PreferenceManager* prefs = app().Find<PreferenceManager>();
    if (!prefs || !app().Find<CallRestAPI>()) return;
    // The stored room name comes before the one in the settings, which only fills in when none is
    // stored.
    const std::string room = prefs->OnlineRoomName().value_or(settings.roomName);
    SendAction(*this, "getMatchDetailsByRoomId",
               ServerActions::GetMatchDetailsByRoomIdForBot(
                   ClientFields::Of(app()), room, prefs->LastBotGamePlayTime(), prefs->BotGamePlayData()),
               [this](const std::string&, const Payload&, int code, const std::optional<std::string>& result,
                      const std::string&) {
                   if (code != 200 || !result || result->empty()) {
                       // Nobody answered: the network watch brings the question back once it returns.
                       engine::LogWarning("bot match: the server did not answer about the match (" +
                                          std::to_string(code) + ")");
                       if (!reconnecting_) StartCoroutine(ReconnectAndRejoin1());
                       return;
                   }
                   auto parsed = ParseRecord<MatchData>(*result);
                   if (!parsed.value) {
                       engine::LogWarning("bot match: the server's answer about the match is refused: " +
                                          parsed.error);
                       return;
                   }
                   OnRoomDetails(*parsed.value);
               });
}

void PlayManager::OnRoomDetails(const MatchData& data) {
    if (data.requestStatus.status != "OK") return;
    PreferenceManager* prefs = app().Find<PreferenceManager>();
    const MatchInfo& info = data.matchInfo;
    // Stays empty if the answer does not list the user. An active match then goes on, and one that
    // has ended is told as a loss.
    std::string own;
    for (const PlayerInfo& p : info.playerInfoList)
        if (p.userId == settings.player1.id) own = p.status;
    // Takes over a result the server has already settled. It sets the flag and the exit itself
    // instead of going through DeclareOver, so no card is shown and no report is sent back.
    const auto finished = [&](bool won) {
        if (ServerSession* session = ServerSession::Instance(app()))
            session->ShowAlert(won ? "Congratulation! You Won Last Match." : "Oh! You Loss Last Match.", "OK",
                               "", [](AlertDialog&) {});
        if (prefs) prefs->OnlineRoomName(std::nullopt);
        isWinnerDeclared = true;
        exit_ = won ? Carrom::MatchExit::Win : Carrom::MatchExit::Loss;
        ClearStoredMatch();
        if (onResult) onResult(won ? settings.player1.id : settings.player2.id, false);
    };
    if (info.status == "ACTIVE") {
        // The user's own result outranks the match status: a match still marked active is over for
        // a user who has already won or lost it.
        if (own == "WIN" || own == "LOSE") return finished(own == "WIN");
        // The match goes on from the snapshot the server holds.
        settings.resume = data.matchData;
        // The restart builds a new bot source and empties log_, and the server's snapshot holds
        // neither the log nor the bot's counters. They travel through the settings, from which
        // ResetData puts them back.
        settings.resumeLog = log_;
        if (auto* bot = dynamic_cast<BotShotSource*>(Player2().shotSource.get())) {
            settings.resumeBotTurns = bot->turns();
            settings.resumeNextLeaveDraw = bot->nextLeaveDraw();
        }
        if (prefs) prefs->MatchData(RecordToText(data.matchData));
        InitializedGame();
        return;
    }
    // NONE tells of no result, so only the room name is dropped and the match is declared neither
    // won nor lost.
    if (info.status != "NONE") finished(own == "WIN");
    if (prefs) prefs->OnlineRoomName(std::nullopt);
}

engine::Routine PlayManager::ReconnectAndRejoin() {
    for (;;) {
        co_await engine::WaitForSecondsRealtime{1};
        if (isWinnerDeclared) co_return;
        if (!networkReported()) {
            // Cleared before handing over, because ReconnectAndRejoin1 stops whatever watch_
            // holds, and that would be this very routine while it is still running.
            watch_ = {};
            StartCoroutine(ReconnectAndRejoin1());
            co_return;
        }
    }
}

engine::Routine PlayManager::ReconnectAndRejoin1() {
    // The watch and a failed question to the server can both start this. A second run would take
    // the already stopped clock for its normal state and count the outage from a later start.
    if (reconnecting_) co_return;
    reconnecting_ = true;
    if (watch_) StopCoroutine(watch_);
    watch_ = {};
    if (gameLoader) gameLoader->SetActive(true);
    if (gameLoaderText) gameLoaderText->text = "Reconnecting...";
    // The clock stops while the network is away; a short outage gives the user the rest of the turn.
    const double start = Now();
    // Remembered and put back later, so that a clock already standing still before the outage is
    // not set going by its end.
    const bool clockWasRunning = IsGameInProgress;
    IsGameInProgress = false;
    bool back = false;
    // The limit is looked at only between tries, each at least two seconds long, so a probe begun
    // just before it can still save the match.
    while (!back && Now() - start <= kReconnectSeconds) {
        co_await engine::WaitForSecondsRealtime{2};
        if (!networkReported()) continue;
        // Captured by reference, which holds because it lives in this routine's frame and the
        // routine waits below for the answer. A probe must therefore answer in every case, or the
        // wait never ends; the default one has its five-second time-out for that.
        std::optional<bool> answered;
        probe([&answered](bool ok) { answered = ok; });
        auto probed = [&answered] { return answered.has_value(); };
        co_await engine::WaitUntil{probed};
        back = *answered;
    }
    reconnecting_ = false;
    if (!back) {
        if (gameLoader) gameLoader->SetActive(false);
        quorvane::NativeUtility::Of(app()).ShowToast("Check network connection...");
        // The snapshot stays stored: the tables screen offers the match again.
        if (Carrom::AdController* ads = Carrom::AdController::Of(app()))
            ads->NoteMatchExit(Carrom::MatchExit::Back);
        if (GameUtility* session = GameUtility::Instance(app()))
            session->LoadScene(Constant::SceneName::Home, true, ViewId::HOME);
        co_return;
    }
    const double outage = Now() - start;
    if (gameLoaderText) gameLoaderText->text = "Initializing...";
    // After a long outage the server may have moved on without this device, so it is asked and the
    // deadline is left alone.
    if (outage > kLongOutageSeconds) {
        GetRoomDetails();
    } else {
        // Gives back the time lost: a deadline at 100 and an outage from 90 to 102 make it 112, so
        // the 10 seconds left at the break are left again.
        turnWaitTime_ += outage;
        // The user may have left the match during the outage; a declared end must not start the
        // clock again.
        IsGameInProgress = clockWasRunning && !isWinnerDeclared;
    }
    co_await engine::WaitForSecondsRealtime{0.5};
    if (gameLoader) gameLoader->SetActive(false);
    // The earlier watch ended when it handed over or was stopped above, so the next outage needs a
    // new one.
    if (!isWinnerDeclared) watch_ = StartCoroutine(ReconnectAndRejoin());
}

// ---- The bot's chat ------------------------------------------------------------------------------

engine::Routine PlayManager::DelayToChat() {
    co_await engine::WaitForSecondsRealtime{static_cast<double>(looks_.Range(0, 5))};
    // One value out of the range, so the bot speaks up unprompted in roughly one of a hundred of
    // its turns.
    if (looks_.Range(0, 100) == 5) DecisionToMessage("");
}

void PlayManager::DecisionToMessage(const std::string& action) {
    // Nobody reads the chat in an instant match.
    if (settings.instant) return;
    // Lines are drawn from looks_, so whatever the bot says takes no number from the stream that
    // decides its shots. Often there may be no line to say, and then the listener is not called.
    if (const auto line = BotChat::Decide(action, looks_)) {
        if (onBotChat) onBotChat(line->text, line->isText);
    }
}

}  // namespace CarromOnlineBot
