#include "online/PlayManager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/BoardSetup.h"
#include "board/BoardSounds.h"
#include "board/CarromMen.h"
#include "board/PersonShotSource.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "common/MatchMessages.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "local/GameBackAlert.h"
#include "local/WinLosePopUp.h"
#include "online/CarromMen.h"
#include "online/CarromPlayer.h"
#include "online/Chats.h"
#include "play/ComputerShotSource.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"

namespace CarromOnline {

using namespace Carrom;
namespace D = Carrom::BoardDimensions;

namespace {

// A line of the match's course, built only when debug lines are written.
template <class Line>
void Trace(Line&& line) {
    if (engine::LogEnabled(engine::LogLevel::Debug)) engine::Log(engine::LogLevel::Debug, line());
}

// A hostile peer may send a flood: the first refusals are logged, then one in a thousand.
bool LogRefusal(int refusedSoFar) {
    return refusedSoFar <= 5 || refusedSoFar % 1000 == 0;
}

// The shot never runs past this much game time after the striker stopped, even if a man creeps.
constexpr double kStillBoundSeconds = 10;
// A master client that has heard nothing from the service for this long hands the role over.
constexpr std::int64_t kSilentMasterMs = 5000;

const char* kDesigns[] = {"CarromDesign/Online/Carrom", "CarromDesign/Online/Carrom1",
                          "CarromDesign/Online/Carrom2"};

engine::Vec3 ToVec(const RoomVec3& v) {
    return {v.x, v.y, v.z};
}
RoomVec3 ToRoom(engine::Vec3 v) {
    return {v.x, v.y, v.z};
}
engine::Vec3 Negated(engine::Vec3 v) {
    return {-v.x, -v.y, -v.z};
}

}  // namespace

// Online rules where they differ from local play's, and the online pieces.
PlayMode OnlinePlayMode() {
    PlayMode m;
    m.rules.menPerColour = PlayManager::TotalWhiteMen;
    m.rules.maxFreeStylePoint = PlayManager::MaxFreeStylePoint;
    // Each device sees its own men as white (the table's kinds say ownership), and C is always the
    // device's user, so every clean shot of several men is praised.
    m.rules.showsPraise = [](const MatchTable&, int, const JudgeContext&) { return true; };
    m.rules.queenFoulWhenNothingCollected = true;
    m.rules.creditShotBeforeCovering = true;
    m.rules.penaltyPerManWhileQueenPending = true;
    m.rules.allowsDraw = false;
    m.men.tick = PieceTick::EveryPhysicsStep;
    m.men.dragGrowthPerSecond = 1.0f;
    m.men.stopZeroesVelocity = false;
    m.men.breakDragByContact = {-1, 1.5f, 5, 8, 10, 16, 18, 22};
    m.men.pocketWaitSeconds = 0.05;
    m.turnChangeSeconds = 0;
    m.startDelaySeconds = 0;
    m.stillCheck = StillCheck::EveryPiece;
    m.stillBoundSeconds = kStillBoundSeconds;
    m.turnClockSeconds = 0;  // the master client's clock on the service's time runs it
    return m;
}

PlayManager* PlayManager::Instance(engine::Application& app) {
    return app.Find<PlayManager>();
}

// ---- Scene start ---------------------------------------------------------------------------------

void PlayManager::Awake() {
    app().services().Provide<PlayManager>(this);
    mode = OnlinePlayMode();
}

void PlayManager::OnDestroy() {
    if (finder_) finder_->RemoveCallback(this);
    app().services().Withdraw<PlayManager>(this);
}

void PlayManager::Start() {
    finder_ = OnlineMatchFinder::Instance(app());
    room_ = finder_ ? &finder_->Client() : app().Find<RoomClient>();
    if (!room_) {
        engine::LogError("online match: no room service client; the match cannot start");
        return;
    }
    if (finder_) finder_->AddCallback(this);
    turns_.emplace(*room_, [this](const CarromEvent& e) { ProcessEvent(e, true); });
    gameType = settings.gameType;
    userId = settings.player1.id;
    Player1().isMy = true;
    Player2().isMy = false;
    if (reconnectingView) reconnectingView->SetActive(false);
    ShowMessage(MessagePopUpId::GAME_START);
    turns_->SetPlayerStatus(PlayerStatus::Ready);
    StartCoroutine(StartGame());
}

bool PlayManager::BothReady() const {
    if (!room_ || !room_->InRoom()) return false;
    const auto& members = room_->Room().members;
    int ready = 0;
    for (const RoomMember& m : members)
        if (m.active && TurnExtensions::GetPlayerStatus(m.properties) == PlayerStatus::Ready) ++ready;
    return members.size() == 2 && ready == 2;
}

engine::Routine PlayManager::StartGame() {
    co_await engine::WaitForSeconds{0.5};
    // Until both members have loaded the match; a second member that comes late still starts it.
    while (!BothReady()) {
        if (isWinnerDeclared || IsManualExit) co_return;
        co_await engine::WaitForSeconds{0.5};
    }
    if (boardBuilt_) co_return;  // a snapshot arrived first and set the board up
    if (TurnExtensions::GetRoomStatus(room_->Room().properties) != RoomStatus::None) {
        // The match runs already: a rejoin or a reload of the scene.
        SyncFromRoom();
        GenerateCarromMens(false);
        std::string error;
        if (auto data = TurnExtensions::GetRoomData(room_->Room().properties, error)) ResetCarromMens(*data);
        ChangeTurn();
        co_return;
    }
    if (IsMasterClient()) {
        GenerateCarromMens(true);
        const int first = std::min(settings.player1.id, settings.player2.id);
        turns_->StartGame(CreateGameData(first));
        turns_->SetRemaingTurn(settings.player1.id, CarromPlayer::kTimeOuts);
        turns_->SetRemaingTurn(settings.player2.id, CarromPlayer::kTimeOuts);
    } else {
        GenerateCarromMens(false);
    }
    IsGameInProgress = true;
}

std::vector<ManPlacement> PlayManager::Arrangement(int which) const {
    std::vector<ManPlacement> out;
    if (which != 3) return out;
    // The queen in the middle, six men around her and six more on the same rays.
    const float r = D::kManColliderRadius;
    out.push_back({MenType::QUEEN, "Queen", {0, 0, 0}});
    for (int k = 1; k <= 12; ++k) {
        const float angle = static_cast<float>(k) * 60.f * engine::kDegToRad;
        const float d = k <= 6 ? r + 0.12f : 2 * r + 0.2f;
        const MenType type = k % 2 == 1 ? MenType::BLACK : MenType::WHITE;
        out.push_back({type,
                       type == MenType::BLACK ? "Black" : "White",
                       {d * std::cos(angle), d * std::sin(angle), 1}});
    }
    return out;
}

void PlayManager::GenerateCarromMens(bool asMaster) {
    BoardOptions options;
    const int which =
        asMaster ? (settings.arrangement >= 0 && settings.arrangement <= 3 ? settings.arrangement
                                                                           : app().random().Range(0, 4))
                 : 3;
    if (which < 3)
        options.design = kDesigns[which];
    else
        options.layout = Arrangement(3);
    // Seat the shot sources before the players attach to the new board.
    if (settings.computer)
        Player1().shotSource = std::make_unique<ComputerShotSource>(Player1(), *settings.computer);
    else if (!Player1().shotSource)
        Player1().shotSource = std::make_unique<PersonShotSource>();
    Player2().shotSource.reset();  // the peer's shots arrive as a stream
    BuildMatch(std::move(options), settings.style, settings.player1, settings.player2);
    carromMens.clear();
    for (size_t i = 0; i < carromBoard->carromMens.size() && i < kMen; ++i) {
        Carrom::CarromMen* man = carromBoard->carromMens[i];
        auto& online = man->gameObject().AddComponent<CarromMen>();
        online.Bind(*man);
        online.viewId = static_cast<int>(i);
        online.menType = man->menType;
        online.onShown = [this, &online](int messageId) {
            if (onStreamShown) onStreamShown(online.viewId, messageId);
        };
        online.ownerId = man->menType == MenType::QUEEN   ? 0
                         : man->menType == MenType::WHITE ? settings.player1.id
                                                          : settings.player2.id;
        // Triggers until a turn of this device makes them solid.
        if (man->collider()) man->collider()->SetTrigger(!asMaster);
        carromMens.push_back(&online);
    }
    SetMenKinds();
    Player1().executor.onAim = [this](engine::Vec3 direction, float pull) {
        if (IsMyTurn() && turns_ && !isWinnerDeclared && !shotJudged_)
            turns_->SetStrickerDrag(ToRoom(direction), pull);
    };
    boardBuilt_ = true;
}

// In black-or-white play the rules see ownership as colour: this device's user's men are white.
void PlayManager::SetMenKinds() {
    for (size_t i = 0; i < carromMens.size() && i < table.men.size(); ++i) {
        const CarromMen& m = *carromMens[i];
        MenType kind = m.menType;
        if (table.style == Constant::GameStyle::BLACK_OR_WHITE && m.menType != MenType::QUEEN)
            kind = m.ownerId == settings.player1.id ? MenType::WHITE : MenType::BLACK;
        table.men[i].menType = kind;
        m.Man().menType = kind;
        carromMens[i]->ShowKind(kind);
    }
}

// ---- Snapshots -----------------------------------------------------------------------------------

std::string PlayManager::CreateGameData(int nextTurn) const {
    RoomData data;
    data.senderId = settings.player1.id;
    data.currentTurn = nextTurn;
    for (size_t i = 0; i < carromMens.size(); ++i) {
        const CarromMen& m = *carromMens[i];
        CarromMenRoomData d;
        d.viewId = m.viewId;
        d.ownerId = m.ownerId;
        d.collectorId = 0;
        for (int seat = 0; seat < 2; ++seat) {
            const auto& c = table.players[seat].CollectedCarromMens;
            if (std::find(c.begin(), c.end(), static_cast<int>(i)) != c.end())
                d.collectorId = table.players[seat].PlayerDetail.id;
        }
        d.menType = static_cast<int>(m.menType);
        d.menStatus = static_cast<int>(i < table.men.size() ? table.men[i].menStatus : MenStatus::NOT_POCKED);
        d.localPosition = ToRoom(m.transform().localPosition);
        data.carromMenRawDatas.push_back(d);
    }
    return data.ToJson();
}

void PlayManager::ResetCarromMens(const RoomData& data, std::size_t key) {
    const float s = data.senderId == settings.player1.id ? 1.f : -1.f;
    for (const CarromMenRoomData& d : data.carromMenRawDatas) {
        if (d.viewId < 0 || d.viewId >= static_cast<int>(carromMens.size())) continue;
        CarromMen& m = *carromMens[d.viewId];
        m.ownerId = d.ownerId;
        m.menType = static_cast<MenType>(d.menType);
        const auto status = static_cast<MenStatus>(d.menStatus);
        table.men[d.viewId].menStatus = status;
        m.Man().menStatus = status;
        m.SetLocalPosition(engine::Vec3{s * d.localPosition.x, s * d.localPosition.y, s * d.localPosition.z});
        if (status == MenStatus::NOT_POCKED)
            m.Show();
        else
            m.Hide();
    }
    SetMenKinds();
    RebuildCollections(data);
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) p->SetMenCollectionCount();
    IsGameInProgress = true;
    ++snapshotsLoaded_;
    if (onBoardLoaded && key != 0) {
        BoardRecord r;
        r.key = key;
        r.turn = snapshotsLoaded_;
        r.nextTurn = data.currentTurn;
        r.ownId = settings.player1.id;
        for (const CarromMen* m : carromMens) {
            r.positions.push_back(m->transform().localPosition);
            r.statuses.push_back(static_cast<int>(table.men[m->viewId].menStatus));
            int collector = 0;
            for (int seat = 0; seat < 2; ++seat) {
                const auto& c = table.players[seat].CollectedCarromMens;
                if (std::find(c.begin(), c.end(), m->viewId) != c.end())
                    collector = table.players[seat].PlayerDetail.id;
            }
            r.collectorIds.push_back(collector);
        }
        onBoardLoaded(r);
    }
}

// The collections follow the snapshot: a device that missed events while it was away (or never
// got them) takes what the snapshot says each player holds, keeping the order it knows.
void PlayManager::RebuildCollections(const RoomData& data) {
    for (int seat = 0; seat < 2; ++seat) {
        CarromPlayerCore& p = table.players[seat];
        std::set<int> want;
        for (const CarromMenRoomData& d : data.carromMenRawDatas)
            if (d.collectorId == p.PlayerDetail.id && d.collectorId != 0 &&
                static_cast<MenStatus>(d.menStatus) != MenStatus::NOT_POCKED)
                want.insert(d.viewId);
        const std::set<int> have(p.CollectedCarromMens.begin(), p.CollectedCarromMens.end());
        if (want == have) continue;
        std::vector<int> rebuilt;
        for (int m : p.CollectedCarromMens)
            if (want.count(m)) rebuilt.push_back(m);
        std::optional<int> pendingQueen;
        for (int m : want) {
            if (have.count(m)) continue;
            if (table.men[m].menType == MenType::QUEEN && table.men[m].menStatus == MenStatus::POCKED)
                pendingQueen = m;  // a queen still to be covered is the last collected
            else
                rebuilt.push_back(m);
        }
        if (pendingQueen) rebuilt.push_back(*pendingQueen);
        engine::LogInfo("online match: the collection of " + std::to_string(p.PlayerDetail.id) +
                        " follows the snapshot (" + std::to_string(have.size()) + " -> " +
                        std::to_string(rebuilt.size()) + " men)");
        p.CollectedCarromMens = std::move(rebuilt);
    }
}

// ---- Room state ----------------------------------------------------------------------------------

// The phase and the turn as this device accepted them: a member may write any key of the room, so
// the raw properties are read only when this device comes back to a running match (SyncFromRoom).
RoomStatus PlayManager::GetRoomStatus() const {
    return room_ && room_->InRoom() ? status_ : RoomStatus::None;
}

void PlayManager::SyncFromRoom() {
    if (!room_ || !room_->InRoom()) return;
    status_ = TurnExtensions::GetRoomStatus(room_->Room().properties);
    turn_ = TurnExtensions::GetTurn(room_->Room().properties);
}

int PlayManager::CurrentTurnIdInRoom() const {
    return room_ && room_->InRoom() ? turn_ : -1;
}

bool PlayManager::IsMyTurn() const {
    return CurrentTurnIdInRoom() == settings.player1.id;
}

bool PlayManager::ShooterAway() const {
    const int shooter = CurrentTurnIdInRoom();
    for (const RoomMember& m : room_->Room().members)
        if (m.userId == shooter) return !m.active;
    return true;
}

bool PlayManager::IsMasterClient() const {
    return room_ && room_->IsMasterClient();
}

double PlayManager::SecondsLeft() const {
    if (!room_ || !room_->InRoom()) return 0;
    const auto start =
        static_cast<std::uint32_t>(TurnExtensions::GetTurnStartTimestamp(room_->Room().properties));
    const auto now = static_cast<std::uint32_t>(room_->ServerTimestamp());
    const double elapsed = static_cast<std::int32_t>(now - start) / 1000.0;
    return std::max(0.0, settings.playerTurnTime - elapsed);
}

CarromPlayer& PlayManager::Player1() const {
    return static_cast<CarromPlayer&>(*CarromPlayer1);
}
CarromPlayer& PlayManager::Player2() const {
    return static_cast<CarromPlayer&>(*CarromPlayer2);
}
CarromPlayer& PlayManager::PlayerOfId(int id) const {
    return id == settings.player1.id ? Player1() : Player2();
}

// Only the shooter's device judges, and only once a turn: a man that drops or a striker that stops
// after the judgement (before the next turn reaches this device) starts nothing.
bool PlayManager::JudgesShot() const {
    return IsMyTurn() && !isWinnerDeclared && !shotJudged_;
}

// ---- Property changes ----------------------------------------------------------------------------

void PlayManager::OnRoomPropertiesUpdate(const RoomNotification& note) {
    const RoomTable& p = note.properties;
    // Turns and their clock are the master client's to write; the service orders a hand-over with
    // the writes around it, so the master as this device knows it is the one that wrote.
    const bool clockKey = p.count(TurnExtensions::KeyOnTurnBegins) || p.count(TurnExtensions::KeyTimeTick) ||
                          p.count(TurnExtensions::KeyOnActionTimeOut);
    if (!p.count(TurnExtensions::KeyOnRoomStatusChanged) && clockKey && room_ && room_->InRoom() &&
        note.sender != room_->Room().master) {
        if (LogRefusal(++refusedEvents_))
            engine::LogWarning("online match: a turn or clock change from " +
                               std::to_string(note.senderUserId) + ", who is not the master client, ignored");
        return;
    }
    if (p.count(TurnExtensions::KeyOnRoomStatusChanged)) {
        OnRoomStatusChanged(TurnExtensions::GetRoomStatus(p), p, note.senderUserId);
    } else if (!clockKey && TurnExtensions::GetRoomStatus(p) == RoomStatus::TurnContinue) {
        // The shooter's striker is moving: the clock stops.
        if (note.senderUserId == turn_ && status_ == RoomStatus::TurnStart)
            status_ = RoomStatus::TurnContinue;
    } else if (p.count(TurnExtensions::KeyOnTurnBegins)) {
        OnTurnChanged(TurnExtensions::GetTurn(p));
    } else if (p.count(TurnExtensions::KeyTimeTick)) {
        const float left = TurnExtensions::GetRemaingTime(p);
        if (left > 0 && left < 6) PlayBoardSound(app(), BoardSound::OnTurn);
    } else if (p.count(TurnExtensions::KeyOnActionTimeOut)) {
        OnTimeEnd();
    }
}

void PlayManager::OnRoomStatusChanged(RoomStatus status, const RoomTable& changed,
                                      std::int32_t writerUserId) {
    if (status != RoomStatus::GameStart && status != RoomStatus::TurnEnd) return;
    if (isWinnerDeclared) return;
    std::string error;
    const auto data = TurnExtensions::GetRoomData(changed, error);
    if (!data) {
        ++refusedEvents_;
        engine::LogWarning("online match: a board snapshot was refused: " +
                           (error.empty() ? "none sent" : error));
        return;
    }
    const auto known = [this](int id) { return id == settings.player1.id || id == settings.player2.id; };
    // Positions are in the writer's frame: a snapshot that names another writer would turn the board.
    if (data->senderId != writerUserId || !known(data->senderId) || !known(data->currentTurn) ||
        static_cast<int>(data->carromMenRawDatas.size()) != kMen) {
        ++refusedEvents_;
        engine::LogWarning("online match: a board snapshot from " + std::to_string(writerUserId) +
                           " names another writer, an unknown player or the wrong men; ignored");
        return;
    }
    status_ = status;
    if (!boardBuilt_) GenerateCarromMens(false);
    const std::string* raw = changed.Find<std::string>(TurnExtensions::KeyRawData);
    ResetCarromMens(*data, raw ? std::hash<std::string>{}(*raw) | 1 : 1);
    if (IsMasterClient()) turns_->SetTurn(data->currentTurn);
}

void PlayManager::TurnSetUp(int turnId) {
    const bool mine = turnId == settings.player1.id;
    for (CarromMen* m : carromMens) {
        m->messageId = 0;
        m->following = false;
        if (engine::CircleCollider2D* c = m->Man().collider()) c->SetTrigger(!mine);
    }
    knobSent_ = false;
    wroteContinue_ = false;
    shotJudged_ = false;
}

void PlayManager::OnTurnChanged(int turnId) {
    if (turnId != settings.player1.id && turnId != settings.player2.id) {
        ++refusedEvents_;
        engine::LogWarning("online match: a turn for unknown player " + std::to_string(turnId) + " ignored");
        return;
    }
    turn_ = turnId;
    status_ = RoomStatus::TurnStart;
    if (!boardBuilt_ || isWinnerDeclared) return;
    IsOverCallProcessed = false;
    Trace([&] {
        return std::string("online match: " + std::to_string(settings.player1.id) + " turn of " +
                           std::to_string(turnId) + " t=" + std::to_string(app().time().time));
    });
    carromBoard->HidePocketHighlights();
    TurnSetUp(turnId);
    // Whatever the other player was doing in its turn is over.
    PlayerOfId(turnId == settings.player1.id ? settings.player2.id : settings.player1.id).StopAllCoroutines();
    SetTurn(turnId);
}

void PlayManager::OnTurnBegun(int turnId) {
    CarromPlayer& current = PlayerOfId(turnId);
    CarromPlayer& next = &current == &Player1() ? Player2() : Player1();
    current.ShowTimer();
    next.HideTimer();
    next.striker().EnableTrigger();
}

void PlayManager::OnTimeEnd() {
    status_ = RoomStatus::TurnEnd;
    Trace([&] {
        return std::string("online match: " + std::to_string(settings.player1.id) +
                           " time out t=" + std::to_string(app().time().time));
    });
    if (!boardBuilt_ || isWinnerDeclared) return;
    const int turnId = CurrentTurnIdInRoom();
    if (turnId != settings.player1.id && turnId != settings.player2.id) return;
    ++timeOuts_;
    CarromPlayer& t = PlayerOfId(turnId);
    CarromPlayer& other = &t == &Player1() ? Player2() : Player1();
    t.HideTimer();
    t.StopAllCoroutines();
    if (t.shotSource) t.shotSource->EndTurn(t.executor);
    shotJudged_ = true;
    const std::string snapshot = CreateGameData(other.PlayerDetail().id);
    if (!IsMasterClient()) return;
    turns_->SetRemaingTurn(turnId, t.remaingTurn - 1);  // its echo lowers the count here too
    if (t.remaingTurn < 0)
        turns_->ShowWinLossPlayer(other.PlayerDetail().id, turnId);
    else if (GetRoomStatus() == RoomStatus::TurnEnd)
        turns_->TurnEnd(snapshot);
}

// ---- Every frame and every step ------------------------------------------------------------------

void PlayManager::Update() {
    if (!turns_ || !room_->InRoom() || !IsGameInProgress || isWinnerDeclared) return;
    // A shooter that dropped with its striker in flight cannot end its turn: the master ends it
    // with the board as this device has it, as a shooter coming back would.
    if (GetRoomStatus() == RoomStatus::TurnContinue && IsMasterClient() && !IsMyTurn() && ShooterAway() &&
        !IsOverCallProcessed) {
        IsOverCallProcessed = true;
        turns_->TurnEnd(CreateGameData(settings.player1.id));
        return;
    }
    if (GetRoomStatus() != RoomStatus::TurnStart) return;
    const double left = SecondsLeft();
    if (left <= 0) {
        if (!IsOverCallProcessed) {
            IsOverCallProcessed = true;
            if (IsMasterClient()) turns_->SetActionTimeOut();
        }
    } else if (IsMasterClient()) {
        turns_->OnTimerTick(static_cast<float>(left));
    }
}

void PlayManager::FixedUpdate() {
    if (!turns_ || !boardBuilt_ || !room_->InRoom()) return;
    Watchdog();
    const RoomStatus status = GetRoomStatus();
    if (status != RoomStatus::TurnStart && status != RoomStatus::TurnContinue) return;
    if (IsMyTurn())
        Stream();
    else
        for (CarromMen* m : carromMens) m->FollowStream();
}

// The shooter's stream: the knob as it moves, the striker while it flies, and every man on the
// board on every step of the turn.
void PlayManager::Stream() {
    if (isCheckingInProgress || shotJudged_ || isWinnerDeclared) return;
    CarromPlayer& me = Player1();
    if (me.strickerSlider && me.strickerSlider->SliderKnob) {
        const engine::Vec3 knob = me.strickerSlider->SliderKnob->transform().position();
        if (!knobSent_ || knob.x != lastKnob_.x || knob.y != lastKnob_.y) {
            turns_->SetSliderKnobPosition({knob.x, knob.y, 0}, false);
            lastKnob_ = knob;
            knobSent_ = true;
        }
    }
    Striker& striker = me.striker();
    if (striker.IsMoving) {
        turns_->SetStrickerPosition(ToRoom(striker.transform().localPosition));
        // One write is enough to stop the clock; the stream itself says the striker still moves.
        if (!wroteContinue_) {
            turns_->SetTurnOnStrikerMove();
            wroteContinue_ = true;
        }
    }
    int sent = 0;
    RoomTable batch;
    for (CarromMen* m : carromMens) {
        if (!m->gameObject().activeSelf() || m->Man().menStatus != MenStatus::NOT_POCKED) continue;
        ++m->messageId;
        const RoomVec3 at = ToRoom(m->transform().localPosition);
        turns_->SetCarromMenPosition(m->messageId, m->viewId, m->ownerId, at, false);
        ++streamEvents_;
        ++sent;
        if (onStreamSent) onStreamSent(m->viewId, m->messageId);
        if (settings.measureStream) {
            ++cost_.manEvents;
            cost_.manBytes += RoomClient::EventBytes(5, {{"messageId", m->messageId},
                                                         {"viewId", m->viewId},
                                                         {"ownerId", m->ownerId},
                                                         {"position", at},
                                                         {"isFinalPosition", false}});
            batch[std::to_string(m->viewId)] = at;
        }
    }
    // One message a frame would carry each man's last position of the frame, by view id.
    if (settings.measureStream && sent > 0 && costFrame_ != app().time().frameCount) {
        costFrame_ = app().time().frameCount;
        ++cost_.frames;
        batch["messageId"] = static_cast<std::int32_t>(cost_.frames);
        cost_.batchedBytes += RoomClient::EventBytes(5, batch);
    }
}

void PlayManager::Watchdog() {
    if (!IsMasterClient() || isSwitchingOrDisconnectInProgress) return;
    if (room_->MillisecondsSinceHeard() > kSilentMasterMs) StartCoroutine(SwitchMasterPlayerAsync());
}

engine::Routine PlayManager::SwitchMasterPlayerAsync() {
    if (isSwitchingOrDisconnectInProgress) co_return;
    isSwitchingOrDisconnectInProgress = true;
    SwitchMasterPlayer();
    co_await engine::WaitForSecondsRealtime{3};
    isSwitchingOrDisconnectInProgress = false;
}

void PlayManager::SwitchMasterPlayer() {
    if (!room_->IsMasterClient()) return;
    for (const RoomMember& m : room_->Room().members)
        if (m.number != room_->Room().localNumber && m.active) {
            room_->SetMaster(m.number, true);
            return;
        }
    room_->Disconnect();
}

// ---- Events --------------------------------------------------------------------------------------

// Events 1 to 9 belong to the turn's shooter; 11 and 12 to the master client or the shooter.
bool PlayManager::MayRaise(const RoomNotification& note) const {
    const auto code = static_cast<CarromEventCode>(note.eventCode);
    const bool shooter =
        note.senderUserId == CurrentTurnIdInRoom() && note.senderUserId == settings.player2.id;
    const bool master = room_->InRoom() && note.sender == room_->Room().master;
    switch (code) {
        case CarromEventCode::ChatMessage:
            return note.senderUserId == settings.player2.id;
        case CarromEventCode::ResultDeclared:
        case CarromEventCode::RemaingTurn:
            return master || shooter;
        default:
            return shooter;
    }
}

void PlayManager::OnEvent(const RoomNotification& note) {
    std::string error;
    const auto e = ParseCarromEvent(note.eventCode, note.properties, error);
    if (!e) {
        if (LogRefusal(++refusedEvents_))
            engine::LogWarning("online match: event " + std::to_string(note.eventCode) + " from " +
                               std::to_string(note.senderUserId) + " dropped: " + error);
        return;
    }
    if (!MayRaise(note)) {
        if (LogRefusal(++refusedEvents_))
            engine::LogWarning("online match: event " + std::to_string(note.eventCode) + " from " +
                               std::to_string(note.senderUserId) +
                               " dropped: not that member's to send now (turn of " +
                               std::to_string(CurrentTurnIdInRoom()) + ")");
        return;
    }
    ProcessEvent(*e, false);
}

void PlayManager::ProcessEvent(const CarromEvent& e, bool echo) {
    const int current = CurrentTurnIdInRoom();
    CarromPlayer& currentPlayer = PlayerOfId(current);
    const auto man = [this](int viewId) -> CarromMen* {
        return viewId >= 0 && viewId < static_cast<int>(carromMens.size()) ? carromMens[viewId] : nullptr;
    };
    const auto seatOf = [this](int playerId) { return playerId == settings.player1.id ? 0 : 1; };
    switch (e.code) {
        case CarromEventCode::PopUpMessage:
            // The judging device showed it already while judging.
            if (!echo) ShowMessage(static_cast<MessagePopUpId>(e.messagePopUpId));
            break;
        case CarromEventCode::SliderKnobPosition:
            if (!echo && boardBuilt_ && currentPlayer.strickerSlider)
                currentPlayer.strickerSlider->SetKnobPosition({-e.position.x, -e.position.y});
            break;
        case CarromEventCode::StrickerDrag:
            if (!echo && boardBuilt_)
                currentPlayer.striker().DragStriker(Negated(ToVec(e.position)), e.dragDistance, true);
            break;
        case CarromEventCode::StrickerPosition:
            currentPlayer.HideTimer();
            if (!echo && boardBuilt_) {
                currentPlayer.striker().DragStriker({0, 1, 0}, 0, false);  // the aim line goes
                currentPlayer.striker().SetPosition(Negated(ToVec(e.position)));
            }
            break;
        case CarromEventCode::CarromMenPosition:
            if (CarromMen* m = man(e.viewId); m && !echo)
                m->ChangePosition(e.messageId, ToVec(e.position), false);
            break;
        // The judging device applied these while judging; a receiver applies them to its table.
        case CarromEventCode::Penalty:
        case CarromEventCode::RemoveCarromMen:
            if (CarromMen* m = man(e.viewId); m && !echo && boardBuilt_) {
                const auto& c = table.players[seatOf(e.playerId)].CollectedCarromMens;
                if (std::find(c.begin(), c.end(), e.viewId) != c.end())
                    ApplyEffect({e.code == CarromEventCode::Penalty ? JudgeEffectKind::Penalty
                                                                    : JudgeEffectKind::QueenRemoved,
                                 e.viewId, seatOf(e.playerId)},
                                true);
                m->collectorId = 0;
            }
            break;
        case CarromEventCode::BringBack:
            if (man(e.viewId) && !echo && boardBuilt_)
                ApplyEffect({JudgeEffectKind::BackOnBoard, e.viewId, -1}, true);
            break;
        case CarromEventCode::CollectCarromMen:
            if (CarromMen* m = man(e.viewId); m && !echo && boardBuilt_) {
                bool held = false;
                for (const auto& p : table.players)
                    held = held || std::find(p.CollectedCarromMens.begin(), p.CollectedCarromMens.end(),
                                             e.viewId) != p.CollectedCarromMens.end();
                if (!held) ApplyEffect({JudgeEffectKind::Credit, e.viewId, seatOf(e.playerId)}, true);
                m->collectorId = e.playerId;
            }
            break;
        case CarromEventCode::ChatMessage:
            // Our own line (the echo) at the near side; the opponent's, whatever id it names, far.
            if (chats) chats->Show(echo, e.message, e.isChatMessage);
            if (onChat) onChat(echo ? settings.player1.id : settings.player2.id, e.message, e.isChatMessage);
            break;
        case CarromEventCode::ResultDeclared:
            if ((e.winner == settings.player1.id && e.looser == settings.player2.id) ||
                (e.winner == settings.player2.id && e.looser == settings.player1.id))
                DeclareResult(e.winner, e.looser, false);
            break;
        case CarromEventCode::RemaingTurn:
            if (e.playerId == settings.player1.id || e.playerId == settings.player2.id)
                PlayerOfId(e.playerId).OnturnOut(e.remaining, false);
            break;
        default:
            break;
    }
}

// ---- The shot's end ------------------------------------------------------------------------------

void PlayManager::AfterJudgement(const JudgedShot& record) {
    const ShotJudgement& j = record.judgement;
    Trace([&] {
        return std::string("online match: " + std::to_string(settings.player1.id) + " judged shot " +
                           std::to_string(record.shot) + " next seat " + std::to_string(j.nextPlayer) +
                           " t=" + std::to_string(app().time().time));
    });
    shotJudged_ = true;  // nothing more of this turn is streamed
    const auto messages = j.Messages();
    // After an invalid sequence the men go back on this device only; the snapshot carries them.
    const bool backHereOnly =
        std::find(messages.begin(), messages.end(), MessagePopUpId::INVALID_SEQUENCE) != messages.end();
    const auto idOf = [this](int seat) { return PlayerInSeat(seat).PlayerDetail().id; };
    for (const JudgeEffect& e : j.effects) {
        switch (e.kind) {
            case JudgeEffectKind::Credit:
                carromMens[e.man]->collectorId = idOf(e.player);
                turns_->CollectCarromMen(e.man, idOf(e.player));
                break;
            case JudgeEffectKind::BackOnBoard:
                if (!backHereOnly) turns_->BringBack(e.man);
                break;
            case JudgeEffectKind::Penalty:
                carromMens[e.man]->collectorId = 0;
                turns_->Penalty(e.man, idOf(e.player));
                break;
            case JudgeEffectKind::QueenRemoved:
                carromMens[e.man]->collectorId = 0;
                turns_->RemoveCarromMen(e.man, idOf(e.player));
                break;
            case JudgeEffectKind::Message:
                // A queen left alone is told on the judging device only.
                if (!(j.queenLeftAlone && e.message == MessagePopUpId::FOUL_WORNG_MEN))
                    turns_->ShowPopUpMessage(static_cast<int>(e.message));
                break;
            default:
                break;  // the foul sound and the queen's cover stay here (the snapshot carries them)
        }
    }
    if (j.winner && !isWinnerDeclared) {
        turns_->ShowWinLossPlayer(idOf(*j.winner), idOf(1 - *j.winner));
        return;
    }
    turns_->TurnEnd(CreateGameData(idOf(j.nextPlayer)));
}

// ---- The result ----------------------------------------------------------------------------------

void PlayManager::DeclareResult(int winnerId, int loserId, bool left) {
    if (isWinnerDeclared) return;
    if (!left) isWinnerDeclared = true;
    exit_ = winnerId == settings.player1.id ? Carrom::MatchExit::Win : Carrom::MatchExit::Loss;
    for (CarromPlayerBase* p : {CarromPlayer1, CarromPlayer2}) {
        p->StopAllCoroutines();
        if (boardBuilt_) p->striker().Hide();
    }
    if (left) isWinnerDeclared = true;  // nothing more is played in this room
    if (onResult) onResult(winnerId, loserId, left);
    if (winLosePopUp) ShowResult(winnerId, loserId, left);
    OnGameEnd(winnerId, loserId);
}

// Every device reports what it saw; the server settles the match once.
void PlayManager::OnGameEnd(int winnerId, int loserId) {
    if (reportedResult_ || settings.matchId.empty()) return;
    reportedResult_ = true;
    const PlayerDetail& w = winnerId == settings.player1.id ? settings.player1 : settings.player2;
    const PlayerDetail& l = loserId == settings.player1.id ? settings.player1 : settings.player2;
    Payload payload =
        ServerActions::UpdateMatchHistory(ClientFields::Of(app()), settings.gameType, settings.matchId,
                                          MatchResult{w.id, w.name}, MatchResult{l.id, l.name});
    // The session object outlives the scene, so leaving at once does not cut the report short.
    engine::Component* owner = GameUtility::Instance(app());
    if (!owner) owner = this;
    SendAction(*owner, "updateMatchHistory", std::move(payload),
               // The answer may come after the scene has gone (the leaver's): it needs nothing of it.
               [done = onReported](const std::string&, const Payload&, int code,
                                   const std::optional<std::string>& result, const std::string& error) {
                   if (done) done(code, result.value_or(error));
               });
}

// ---- Leaving, pauses and drops -------------------------------------------------------------------

void PlayManager::OnPlayerLeftRoom(const RoomMember& member) {
    if (isWinnerDeclared || member.userId != settings.player2.id) return;
    // A member that dropped keeps its place in the room for a while and may come back.
    const auto& members = room_->Room().members;
    if (std::any_of(members.begin(), members.end(),
                    [&](const RoomMember& m) { return m.number == member.number; }))
        return;
    DeclareResult(settings.player1.id, settings.player2.id, true);
}

void PlayManager::OnMasterClientSwitched(std::int32_t) {
    // The new master takes the duties from now on: the running turn's clock goes on from the room's
    // turn start, and a turn that ended while the role moved is started.
    if (IsMasterClient() && IsGameInProgress && !isWinnerDeclared && GetRoomStatus() == RoomStatus::TurnEnd) {
        std::string error;
        if (auto data = TurnExtensions::GetRoomData(room_->Room().properties, error))
            turns_->SetTurn(data->currentTurn);
    }
}

void PlayManager::OnBack() {
    if (!gameBackAlert) {
        ConfirmExit();
        return;
    }
    ShowLeaveDialog();
}

void PlayManager::ConfirmExit() {
    // Before the match is over, leaving is a way back; after it, the result's way home.
    if (Carrom::AdController* ads = Carrom::AdController::Of(app()))
        ads->NoteMatchExit(isWinnerDeclared ? exit_ : Carrom::MatchExit::Back);
    if (!IsManualExit && !isWinnerDeclared && IsGameInProgress) {
        // Leaving gives the match to the opponent, and says so to the server.
        OnGameEnd(settings.player2.id, settings.player1.id);
        isWinnerDeclared = true;
    }
    IsManualExit = true;
    if (PreferenceManager* prefs = app().Find<PreferenceManager>()) {
        if (settings.gameType == Constant::GameType::ONLINE)
            prefs->OnlineRoomName(std::nullopt);
        else {
            prefs->PrivateRoomName(std::nullopt);
            prefs->JoinRoomCode("");
        }
    }
    if (room_ && room_->InRoom())
        room_->LeaveRoom(false);
    else
        OnLeftRoom();
}

void PlayManager::OnLeftRoom() {
    if (!IsManualExit) return;
    if (GameUtility* session = GameUtility::Instance(app()))
        session->LoadScene(Constant::SceneName::Home, true, ViewId::HOME);
}

void PlayManager::OnApplicationPause(bool pause) {
    if (!IsGameInProgress) return;
    if (pause) {
        if (IsMasterClient()) SwitchMasterPlayer();
        return;
    }
    if (room_->InRoom()) {
        SyncFromRoom();
        std::string error;
        if (auto data = TurnExtensions::GetRoomData(room_->Room().properties, error)) ResetCarromMens(*data);
        ChangeTurn();
    } else if (!IsManualExit) {
        ReconnectAndRejoin();
    }
}

void PlayManager::OnDisconnected(std::int32_t cause) {
    if (isWinnerDeclared || IsManualExit) return;
    // A broken connection (2) is what a lost network looks like here: it is retried like a time-out.
    const bool retried = cause >= 0 && cause <= 4;
    if (retried && IsGameInProgress) ReconnectAndRejoin();
}

void PlayManager::ReconnectAndRejoin() {
    if (isReJoiningInProgress) return;
    StartCoroutine(IReconnectAndRejoin());
}

engine::Routine PlayManager::IReconnectAndRejoin() {
    isReJoiningInProgress = true;
    if (reconnectingView) reconnectingView->SetActive(true);
    for (int counter = 60;; --counter) {
        if (room_->InRoom()) break;
        if (counter < 0) {
            isReJoiningInProgress = false;
            if (reconnectingView) reconnectingView->SetActive(false);
            OnBack();
            co_return;
        }
        if (room_->GetState() == RoomClient::State::Disconnected) room_->ReconnectAndRejoin();
        co_await engine::WaitForSecondsRealtime{1};
    }
    isReJoiningInProgress = false;
}

void PlayManager::OnJoinedRoom() {
    // Back in the room after a drop: the board as the room has it, and the turn resumed.
    if (!boardBuilt_ || isWinnerDeclared) return;
    isReJoiningInProgress = false;
    if (reconnectingView) reconnectingView->SetActive(false);
    SyncFromRoom();
    std::string error;
    if (auto data = TurnExtensions::GetRoomData(room_->Room().properties, error)) ResetCarromMens(*data);
    ChangeTurn();
}

void PlayManager::ChangeTurn() {
    if (!boardBuilt_ || isWinnerDeclared) return;
    const int turnId = CurrentTurnIdInRoom();
    if (turnId != settings.player1.id && turnId != settings.player2.id) return;
    const RoomStatus status = GetRoomStatus();
    Trace([&] {
        return "online match: " + std::to_string(settings.player1.id) + " resumes, room status " +
               std::to_string(static_cast<int>(status)) + ", " + std::to_string(SecondsLeft()) + " s left";
    });
    CarromPlayer& t = PlayerOfId(turnId);
    CarromPlayer& next = &t == &Player1() ? Player2() : Player1();
    t.HideTimer();
    const std::string snapshot = CreateGameData(next.PlayerDetail().id);
    if (SecondsLeft() <= 0) {
        if (IsMasterClient() && (status == RoomStatus::TurnStart || status == RoomStatus::TurnEnd ||
                                 status == RoomStatus::TurnContinue)) {
            shotJudged_ = true;
            turns_->TurnEnd(snapshot);
            return;
        }
    } else if (status == RoomStatus::TurnContinue) {
        // A shot was in flight when this device went away: it is abandoned (nothing of it is judged
        // or streamed any more), and the turn passes.
        shotJudged_ = true;
        turns_->TurnEnd(snapshot);
        return;
    }
    if (status == RoomStatus::TurnStart) OnTurnChanged(turnId);
}

void PlayManager::ShowResult(int winnerId, int /*loserId*/, bool /*left*/) {
    CarromPlayerBase& won = PlayerOfId(winnerId);
    CarromPlayerBase& lost = &won == CarromPlayer1 ? *CarromPlayer2 : *CarromPlayer1;
    // The table pays its winner 90 % of the two entry fees.
    const int coins = settings.entryFee * 2 * 9 / 10;
    const bool mine = winnerId == settings.player1.id;
    winLosePopUp->Show(
        won, lost, [this](int) { ConfirmExit(); }, false, settings.player1.id,
        mine ? "YOU WON " + std::to_string(coins) + " COINS" : "SCORE CARD");
}

void PlayManager::ShowLeaveDialog() {
    gameBackAlert->Show([this](bool) { ConfirmExit(); }, {}, [this](bool) { gameBackAlert->Dismiss(); });
}

void PlayManager::SendMessages(const std::string& message) {
    if (turns_) turns_->ChatMessage(settings.player1.id, message, true);
}

void PlayManager::SendEmoji(int emoji) {
    if (turns_) turns_->ChatMessage(settings.player1.id, std::to_string(emoji), false);
}

}  // namespace CarromOnline
