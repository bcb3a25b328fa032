#pragma once
// What an online match puts into the room: every room property key, the member property, every
// event code with its payload, and the board snapshot. Two rules shape it: the device whose turn it
// is runs the physics and is the authority for the shot; and every position that travels is in the
// sender's own board frame (its side at the bottom), which a receiver turns into its own by negating
// all three components.
//
// TurnExtensions is bound to one room client and to the handler of the match that raises the
// events: an event is sent to the other member and, except code 5, handed to the same handler at
// once (the sender's own echo), so both devices change their boards through one code path.
//
// Everything a peer sends is checked where it enters (ParseCarromEvent, RoomData::FromJson): a bad
// type, a non-finite number, a man outside 0..12 or an unknown enum value is refused with a reason.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Types.h"
#include "online/room/RoomClient.h"
#include "online/room/RoomNotification.h"

namespace CarromOnline {

// The room's phase and the member and friend-room statuses are the game's shared words.
using Carrom::OnStartMatchRoomStatus;
using Carrom::PlayerStatus;
using Carrom::RoomStatus;

enum class CarromEventCode : std::uint8_t {
    Offset = 0,  // never sent
    PopUpMessage = 1,
    SliderKnobPosition = 2,
    StrickerDrag = 3,
    StrickerPosition = 4,
    CarromMenPosition = 5,
    Penalty = 6,
    BringBack = 7,
    CollectCarromMen = 8,
    RemoveCarromMen = 9,
    ChatMessage = 10,
    ResultDeclared = 11,
    RemaingTurn = 12,
};

// Men travel by their identity, equal on both devices.
constexpr std::int32_t kMaxViewId = 12;
// The longest chat line a peer may send (the fixed texts are far shorter).
constexpr std::size_t kMaxChatBytes = 256;

struct CarromMenRoomData {
    std::int32_t viewId = 0;
    std::int32_t ownerId = 0;      // the owner in black-or-white play; 0 for the queen
    std::int32_t collectorId = 0;  // who collected it; 0 while nobody has
    std::int32_t menType = 0;      // MenType
    std::int32_t menStatus = 0;    // MenStatus
    RoomVec3 localPosition;        // in the writer's frame
};

// The board as one device left it at the end of a turn (or the start of the match).
struct RoomData {
    std::int32_t senderId = 0;     // whose frame the positions are in
    std::int32_t currentTurn = 0;  // who moves next
    std::vector<CarromMenRoomData> carromMenRawDatas;

    // JSON with the fields in this order, enums as integers, vectors as {"x","y","z"}. Floats are
    // written so that they read back bit for bit.
    std::string ToJson() const;
    // Refuses anything but a well-formed snapshot: every field present and of its type, finite
    // positions, view ids 0..12 without repeats, known man kinds and statuses.
    static std::optional<RoomData> FromJson(std::string_view text, std::string& error);
};

// One received event, checked. Only the fields of its code are set.
struct CarromEvent {
    CarromEventCode code = CarromEventCode::Offset;
    std::int32_t messagePopUpId = 0;  // 1
    RoomVec3 position;                // 2, 3 (direction), 4, 5
    float dragDistance = 0;           // 3
    std::int32_t messageId = 0;       // 5
    std::int32_t viewId = -1;         // 5, 6, 7, 8, 9
    std::int32_t ownerId = 0;         // 5
    std::int32_t playerId = 0;        // 6, 8, 9, 10 (chatPlayerId), 12
    std::string message;              // 10
    bool isChatMessage = false;       // 10
    std::int32_t winner = 0;          // 11
    std::int32_t looser = 0;          // 11
    std::int32_t remaining = 0;       // 12
};

// Checks a payload against its code; nullopt with the reason when a peer sent something else.
std::optional<CarromEvent> ParseCarromEvent(std::uint8_t code, const RoomTable& payload, std::string& error);

class TurnExtensions {
public:
    // Room properties.
    static constexpr std::string_view KeyRoomStatus = "RoomStatus";
    static constexpr std::string_view KeyOnRoomStatusChanged = "OnRoomStatusChanged";
    static constexpr std::string_view KeyRawData = "RawData";
    static constexpr std::string_view KeyOnTurnBegins = "OnTurnBegins";
    static constexpr std::string_view KeyTurn = "Turn";
    static constexpr std::string_view KeyTurnStartTimestamp = "TurnStartTimestamp";
    static constexpr std::string_view KeyTimeEnd = "TimerEnd";
    static constexpr std::string_view KeyTimeTick = "TimerTick";
    static constexpr std::string_view KeyTimeRemaing = "TimeRemaining";
    static constexpr std::string_view KeyOnActionTimeOut = "OnActionTimeOut";
    static constexpr std::string_view KeyPlayMode = "PlayMode";
    static constexpr std::string_view Callback_Key_OnStartMatchRoomStatus = "OnStartMatchRoomStatus";
    static constexpr std::string_view PropKey_StartMatchRoomStatus = "StartMatchRoomStatus";
    static constexpr std::string_view PropKey_GamePlayType = "GamePlayType";
    // Member property.
    static constexpr std::string_view KeyPlayerStatus = "PlayerStatus";

    // Handles an event raised by this device as if it had been received (the local echo).
    using EventHandler = std::function<void(const CarromEvent&)>;

    TurnExtensions(RoomClient& room, EventHandler echo) : room_(room), echo_(std::move(echo)) {}

    // Property writes; each replaces only the keys it names. False when not in a room.
    bool StartGame(const std::string& rawData);
    bool TurnEnd(const std::string& rawData);
    void TurnStart(const std::string& /*rawData*/) {}  // nothing to write: SetTurn starts a turn
    bool SetTurn(std::int32_t turn);
    bool SetActionTimeOut();
    bool SetTurnOnStrikerMove();
    bool OnTimerTick(float remaingTime);
    bool SetPlayMode(std::int32_t gameStyle);
    bool SetPlayingRoomStatus(OnStartMatchRoomStatus roomStatus, const std::string& playType);
    bool SetPlayerStatus(PlayerStatus playerStatus);

    // Readers with the defaults of absent keys (a table that lacks a key, or holds another type).
    static RoomStatus GetRoomStatus(const RoomTable& room);
    static std::int32_t GetTurn(const RoomTable& room);
    static std::int32_t GetTurnStartTimestamp(const RoomTable& room);
    static float GetRemaingTime(const RoomTable& room);
    static std::int32_t GetPlayMode(const RoomTable& room);
    static OnStartMatchRoomStatus GetPlayingRoomStatus(const RoomTable& room);
    static std::string GetPlayingMatchType(const RoomTable& room);
    static PlayerStatus GetPlayerStatus(const RoomTable& member);
    // The snapshot in "RawData": nullopt when absent (error empty) or refused (error says why).
    static std::optional<RoomData> GetRoomData(const RoomTable& room, std::string& error);

    // Events (all but SetCarromMenPosition echoed).
    bool ShowPopUpMessage(std::int32_t messagePopUpId);
    bool SetSliderKnobPosition(RoomVec3 position, bool isStop);
    bool SetStrickerDrag(RoomVec3 direction, float dragDistance);
    bool SetStrickerPosition(RoomVec3 position);
    bool SetCarromMenPosition(std::int32_t messageId, std::int32_t viewId, std::int32_t ownerId,
                              RoomVec3 position, bool isFinalPosition);
    bool Penalty(std::int32_t carromMenViewId, std::int32_t carromPlayerId);
    bool BringBack(std::int32_t carromMenViewId);
    bool CollectCarromMen(std::int32_t carromMenViewId, std::int32_t carromPlayerId);
    bool RemoveCarromMen(std::int32_t carromMenViewId, std::int32_t carromPlayerId);
    bool ChatMessage(std::int32_t carromPlayerId, const std::string& message, bool isMessage);
    bool ShowWinLossPlayer(std::int32_t winnerPlayer, std::int32_t looserPlayer);
    bool SetRemaingTurn(std::int32_t carromPlayerId, std::int32_t remaingTurn);

    RoomClient& Room() const { return room_; }

private:
    bool Raise(CarromEventCode code, RoomTable payload, bool echo);

    RoomClient& room_;
    EventHandler echo_;
};

}  // namespace CarromOnline
