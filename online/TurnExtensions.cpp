/*
 * Puts the match's actions on the room and reads them back with checks. Momentary things (a drag,
 * a man's position, a chat line) go out as events through Raise and come in through
 * ParseCarromEvent; lasting state (phase, turn, clock, board) goes into room properties, which the
 * static getters read. The board itself travels as RoomData in JSON text inside one property.
 * Incoming values are checked before they reach the caller: a bad event or snapshot is refused
 * with a reason, while a bad simple property falls back to a default.
 */
#include "online/TurnExtensions.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "common/MessagePopUpId.h"

namespace CarromOnline {

namespace {

using Json = nlohmann::ordered_json;

// A single NaN or infinity would spread into whatever is computed from the position, so vectors
// are refused as a whole.
bool Finite(const RoomVec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Json VecJson(const RoomVec3& v) {
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

// Reads a field of the snapshot, refusing a missing one or one of another type.
bool ReadInt(const nlohmann::json& o, const char* key, std::int32_t& out, std::string& error) {
    const auto it = o.find(key);
    // A number written with a fraction, even 3.0, is a float to the JSON library and is refused
    // here.
    if (it == o.end() || !it->is_number_integer()) {
        error = std::string("\"") + key + "\" is missing or not a whole number";
        return false;
    }
    // Read as 64 bits first so that the range can be tested before narrowing: 2147483648 is
    // refused instead of wrapping to a negative id.
    const auto v = it->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

// Fills `out` part by part, so after a failure it may hold a mix of new and old values; FromJson
// throws the whole man away in that case.
bool ReadVec(const nlohmann::json& o, const char* key, RoomVec3& out, std::string& error) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_object()) {
        error = std::string("\"") + key + "\" is missing or not a vector";
        return false;
    }
    float* parts[] = {&out.x, &out.y, &out.z};
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const auto c = it->find(names[i]);
        if (c == it->end() || !c->is_number()) {
            error = std::string("\"") + key + "." + names[i] + "\" is missing or not a number";
            return false;
        }
        *parts[i] = static_cast<float>(c->get<double>());
    }
    // JSON has no infinity, but a number such as 1e39 fits a double and overflows the float it is
    // stored in, so the test has to follow the conversion.
    if (!Finite(out)) {
        error = std::string("\"") + key + "\" is not finite";
        return false;
    }
    return true;
}

// Payload readers: the value under `key` of the type the code carries.
template <class T>
bool Field(const RoomTable& payload, std::string_view key, T& out, std::string& error) {
    // Find answers for one exact type, so a whole number sent where a float is expected fails just
    // like an absent key. `out` is untouched on failure.
    const T* v = payload.Find<T>(key);
    if (!v) {
        error = "\"" + std::string(key) + "\" is missing or of another type";
        return false;
    }
    out = *v;
    return true;
}

// View ids serve as positions in lists such as PlayManager's carromMens, so the range is settled
// here, before one is used as an index. kMaxViewId itself is allowed.
bool ViewId(const RoomTable& payload, std::int32_t& out, std::string& error) {
    if (!Field(payload, "viewId", out, error)) return false;
    if (out < 0 || out > kMaxViewId) {
        error = "view id " + std::to_string(out) + " names no man";
        return false;
    }
    return true;
}

bool Position(const RoomTable& payload, std::string_view key, RoomVec3& out, std::string& error) {
    if (!Field(payload, key, out, error)) return false;
    if (!Finite(out)) {
        error = "\"" + std::string(key) + "\" is not finite";
        return false;
    }
    return true;
}

}  // namespace

// ---- The snapshot --------------------------------------------------------------------------------

std::string RoomData::ToJson() const {
    // Json is the ordered variant, so keys come out in the order written here and equal boards
    // give equal text. That matters because a snapshot is identified by a hash of its text.
    Json men = Json::array();
    for (const CarromMenRoomData& m : carromMenRawDatas)
        men.push_back(Json{{"viewId", m.viewId},
                           {"ownerId", m.ownerId},
                           {"collectorId", m.collectorId},
                           {"menType", m.menType},
                           {"menStatus", m.menStatus},
                           {"localPosition", VecJson(m.localPosition)}});
    return Json{{"senderId", senderId}, {"currentTurn", currentTurn}, {"carromMenRawDatas", std::move(men)}}
        .dump();
}

// All or nothing: one bad man discards the entire snapshot, so a caller never gets half a board.
// `error` should come in empty, as GetRoomData makes sure.
std::optional<RoomData> RoomData::FromJson(std::string_view text, std::string& error) {
    // The false turns off exceptions; malformed text comes back as a discarded value, which the
    // next test catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the snapshot is not a JSON object";
        return std::nullopt;
    }
    RoomData out;
    if (!ReadInt(doc, "senderId", out.senderId, error) ||
        !ReadInt(doc, "currentTurn", out.currentTurn, error))
        return std::nullopt;
    const auto men = doc.find("carromMenRawDatas");
    // kMaxViewId + 1 is the number of distinct ids there are, so a longer list must repeat one. A
    // shorter list, even an empty one, passes, and the caller has to cope with men that are not
    // named.
    if (men == doc.end() || !men->is_array() || men->size() > kMaxViewId + 1) {
        error = "\"carromMenRawDatas\" is missing, not a list or too long";
        return std::nullopt;
    }
    // Ids met so far. With 3, 5, 3 the third insert reports that nothing was added, and the
    // snapshot is refused rather than placing man 3 twice.
    std::set<std::int32_t> seen;
    for (const nlohmann::json& m : *men) {
        CarromMenRoomData d;
        // The chain stops at the first field that fails, and that reader has already set the
        // reason. Only the is_object test sets none, which is why an empty error gets its text
        // below.
        if (!m.is_object() || !ReadInt(m, "viewId", d.viewId, error) ||
            !ReadInt(m, "ownerId", d.ownerId, error) || !ReadInt(m, "collectorId", d.collectorId, error) ||
            !ReadInt(m, "menType", d.menType, error) || !ReadInt(m, "menStatus", d.menStatus, error) ||
            !ReadVec(m, "localPosition", d.localPosition, error)) {
            if (error.empty()) error = "a man is not an object";
            return std::nullopt;
        }
        if (d.viewId < 0 || d.viewId > kMaxViewId || !seen.insert(d.viewId).second) {
            error = "view id " + std::to_string(d.viewId) + " is out of range or repeated";
            return std::nullopt;
        }
        // Kind and status are both limited to 0 to 2. ownerId and collectorId are accepted as any
        // 32-bit number; matching them to players is left to the caller.
        if (d.menType < 0 || d.menType > 2 || d.menStatus < 0 || d.menStatus > 2) {
            error = "man " + std::to_string(d.viewId) + " has an unknown kind or status";
            return std::nullopt;
        }
        out.carromMenRawDatas.push_back(d);
    }
    return out;
}

// ---- Events --------------------------------------------------------------------------------------

std::optional<CarromEvent> ParseCarromEvent(std::uint8_t code, const RoomTable& payload, std::string& error) {
    // Only the fields that belong to the code are filled; the rest of the event keeps its
    // defaults, so a reader must look at `code` first.
    CarromEvent e;
    // The byte may match no known code; the default branch below refuses those.
    e.code = static_cast<CarromEventCode>(code);
    bool ok = false;
    switch (e.code) {
        case CarromEventCode::PopUpMessage:
            ok = Field(payload, "messagePopUpId", e.messagePopUpId, error);
            if (ok && (e.messagePopUpId < 0 || e.messagePopUpId >= Carrom::kMessagePopUpIdCount)) {
                error = "unknown message " + std::to_string(e.messagePopUpId);
                ok = false;
            }
            break;
        case CarromEventCode::SliderKnobPosition:
            ok = Position(payload, "position", e.position, error);
            break;
        case CarromEventCode::StrickerDrag:
            ok = Position(payload, "direction", e.position, error) &&
                 Field(payload, "dragDistance", e.dragDistance, error);
            // Position has tested the direction, but a plain float read by Field has had no
            // finiteness test yet.
            if (ok && !std::isfinite(e.dragDistance)) {
                error = "\"dragDistance\" is not finite";
                ok = false;
            }
            break;
        case CarromEventCode::StrickerPosition:
            ok = Position(payload, "position", e.position, error);
            break;
        case CarromEventCode::CarromMenPosition:
            ok = Field(payload, "messageId", e.messageId, error) && ViewId(payload, e.viewId, error) &&
                 Field(payload, "ownerId", e.ownerId, error) &&
                 Position(payload, "position", e.position, error);
            break;
        case CarromEventCode::Penalty:
        case CarromEventCode::CollectCarromMen:
        case CarromEventCode::RemoveCarromMen:
            // These three share one payload, a man and a player, and differ only in the code.
            ok = ViewId(payload, e.viewId, error) && Field(payload, "carromPlayerId", e.playerId, error);
            break;
        case CarromEventCode::BringBack:
            ok = ViewId(payload, e.viewId, error);
            break;
        case CarromEventCode::ChatMessage:
            ok = Field(payload, "chatPlayerId", e.playerId, error) &&
                 Field(payload, "message", e.message, error) &&
                 Field(payload, "isChatMesage", e.isChatMessage, error);
            // The limit counts bytes, not characters, so a line in a script that takes three UTF-8
            // bytes per letter reaches it with a third of the letters. A longer line is refused,
            // not cut.
            if (ok && e.message.size() > kMaxChatBytes) {
                error = "a chat line of " + std::to_string(e.message.size()) + " bytes";
                ok = false;
            }
            break;
        case CarromEventCode::ResultDeclared:
            ok = Field(payload, "Winner", e.winner, error) && Field(payload, "Looser", e.looser, error);
            break;
        case CarromEventCode::RemaingTurn:
            // The second key is built from the first value: _PlayerId 42 means the count is under
            // "42_PlayerId". The order of the two reads therefore matters.
            ok = Field(payload, "_PlayerId", e.playerId, error) &&
                 Field(payload, std::to_string(e.playerId) + "_PlayerId", e.remaining, error);
            break;
        default:
            error = "unknown event code " + std::to_string(code);
            return std::nullopt;
    }
    if (!ok) return std::nullopt;
    return e;
}

// Sends the event and, with `echo`, hands it to this device as well. The echo passes through the
// same parser as a received event, so both sides act on the same checked CarromEvent, and a
// payload that the parser refuses is not echoed. The echo does not wait for the send or depend on
// it; the return value speaks for the send alone.
bool TurnExtensions::Raise(CarromEventCode code, RoomTable payload, bool echo) {
    const bool sent = room_.RaiseEvent(static_cast<std::uint8_t>(code), payload);
    if (echo && echo_) {
        std::string error;
        if (auto e = ParseCarromEvent(static_cast<std::uint8_t>(code), payload, error)) echo_(*e);
    }
    return sent;
}

bool TurnExtensions::ShowPopUpMessage(std::int32_t id) {
    return Raise(CarromEventCode::PopUpMessage, {{"messagePopUpId", id}}, true);
}
bool TurnExtensions::SetSliderKnobPosition(RoomVec3 position, bool isStop) {
    return Raise(CarromEventCode::SliderKnobPosition, {{"position", position}, {"isStop", isStop}}, true);
}
bool TurnExtensions::SetStrickerDrag(RoomVec3 direction, float dragDistance) {
    return Raise(CarromEventCode::StrickerDrag, {{"direction", direction}, {"dragDistance", dragDistance}},
                 true);
}
bool TurnExtensions::SetStrickerPosition(RoomVec3 position) {
    return Raise(CarromEventCode::StrickerPosition, {{"position", position}}, true);
}
bool TurnExtensions::SetCarromMenPosition(std::int32_t messageId, std::int32_t viewId, std::int32_t ownerId,
                                          RoomVec3 position, bool isFinalPosition) {
    // Not echoed: the shooter's device simulates the men itself, and an echo would feed it its own
    // stream.
    return Raise(CarromEventCode::CarromMenPosition,
                 {{"messageId", messageId},
                  {"viewId", viewId},
                  {"ownerId", ownerId},
                  {"position", position},
                  {"isFinalPosition", isFinalPosition}},
                 false);
}
bool TurnExtensions::Penalty(std::int32_t viewId, std::int32_t playerId) {
    return Raise(CarromEventCode::Penalty, {{"viewId", viewId}, {"carromPlayerId", playerId}}, true);
}
bool TurnExtensions::BringBack(std::int32_t viewId) {
    return Raise(CarromEventCode::BringBack, {{"viewId", viewId}}, true);
}
bool TurnExtensions::CollectCarromMen(std::int32_t viewId, std::int32_t playerId) {
    return Raise(CarromEventCode::CollectCarromMen, {{"viewId", viewId}, {"carromPlayerId", playerId}}, true);
}
bool TurnExtensions::RemoveCarromMen(std::int32_t viewId, std::int32_t playerId) {
    return Raise(CarromEventCode::RemoveCarromMen, {{"viewId", viewId}, {"carromPlayerId", playerId}}, true);
}
bool TurnExtensions::ChatMessage(std::int32_t playerId, const std::string& message, bool isMessage) {
    // The keys are the wire format, spelling included: "isChatMesage" here and "Looser" below must
    // match ParseCarromEvent letter for letter, or the event is refused.
    return Raise(CarromEventCode::ChatMessage,
                 {{"chatPlayerId", playerId}, {"message", message}, {"isChatMesage", isMessage}}, true);
}
bool TurnExtensions::ShowWinLossPlayer(std::int32_t winner, std::int32_t looser) {
    return Raise(CarromEventCode::ResultDeclared, {{"Winner", winner}, {"Looser", looser}}, true);
}
bool TurnExtensions::SetRemaingTurn(std::int32_t playerId, std::int32_t remaining) {
    return Raise(CarromEventCode::RemaingTurn,
                 {{"_PlayerId", playerId}, {std::to_string(playerId) + "_PlayerId", remaining}}, true);
}

// ---- Properties ----------------------------------------------------------------------------------

bool TurnExtensions::StartGame(const std::string& rawData) {
    // Phase and board go out in a single call, so a reader that sees GameStart finds its board in
    // the same change. Two separate calls could show the new phase beside an older board.
    return room_.SetRoomProperties(
        {{std::string(KeyOnRoomStatusChanged), true},
         {std::string(KeyRoomStatus), static_cast<std::int32_t>(RoomStatus::GameStart)},
         {std::string(KeyRawData), rawData}},
        true);
}

bool TurnExtensions::TurnEnd(const std::string& rawData) {
    // Same form as StartGame, with the board as the finished turn left it.
    return room_.SetRoomProperties(
        {{std::string(KeyOnRoomStatusChanged), true},
         {std::string(KeyRoomStatus), static_cast<std::int32_t>(RoomStatus::TurnEnd)},
         {std::string(KeyRawData), rawData}},
        true);
}

bool TurnExtensions::SetTurn(std::int32_t turn) {
    // Names the player and stamps the start with the room server's time, not the device's, so both
    // devices measure the turn from one clock. The time-end flag is reset in the same write, so
    // one left from the previous turn does not carry into this one.
    return room_.SetRoomProperties(
        {{std::string(KeyOnTurnBegins), true},
         {std::string(KeyRoomStatus), static_cast<std::int32_t>(RoomStatus::TurnStart)},
         {std::string(KeyTurn), turn},
         {std::string(KeyTurnStartTimestamp), room_.ServerTimestamp()},
         {std::string(KeyTimeEnd), false}});
}

bool TurnExtensions::SetActionTimeOut() {
    // Reaches TurnEnd as the method above does, but writes no board: the room keeps the snapshot
    // it had before.
    return room_.SetRoomProperties(
        {{std::string(KeyOnActionTimeOut), true},
         {std::string(KeyRoomStatus), static_cast<std::int32_t>(RoomStatus::TurnEnd)}});
}

bool TurnExtensions::SetTurnOnStrikerMove() {
    // Changes the phase alone; the turn and its start stamp stay as SetTurn wrote them.
    return room_.SetRoomProperties(
        {{std::string(KeyRoomStatus), static_cast<std::int32_t>(RoomStatus::TurnContinue)}});
}

bool TurnExtensions::OnTimerTick(float remaingTime) {
    // Leaves the phase out, so a tick can't overwrite a phase change made meanwhile.
    return room_.SetRoomProperties(
        {{std::string(KeyTimeTick), true}, {std::string(KeyTimeRemaing), remaingTime}});
}

bool TurnExtensions::SetPlayMode(std::int32_t gameStyle) {
    return room_.SetRoomProperties({{std::string(KeyPlayMode), gameStyle}}, true);
}

bool TurnExtensions::SetPlayingRoomStatus(OnStartMatchRoomStatus status, const std::string& playType) {
    return room_.SetRoomProperties(
        {{std::string(Callback_Key_OnStartMatchRoomStatus), true},
         {std::string(PropKey_StartMatchRoomStatus), static_cast<std::int32_t>(status)},
         {std::string(PropKey_GamePlayType), playType}},
        true);
}

bool TurnExtensions::SetPlayerStatus(PlayerStatus status) {
    // Written to this member's own properties, not the room's, so the two devices can't overwrite
    // each other's readiness. GetPlayerStatus accordingly takes a member's table.
    return room_.SetLocalMemberProperties({{std::string(KeyPlayerStatus), static_cast<std::int32_t>(status)}},
                                          true);
}

RoomStatus TurnExtensions::GetRoomStatus(const RoomTable& room) {
    const std::int32_t* v = room.Find<std::int32_t>(KeyRoomStatus);
    // The test relies on TurnContinue having the highest value; a status numbered above it would
    // read as None until this bound is moved.
    if (!v || *v < 0 || *v > static_cast<std::int32_t>(RoomStatus::TurnContinue)) return RoomStatus::None;
    return static_cast<RoomStatus>(*v);
}

std::int32_t TurnExtensions::GetTurn(const RoomTable& room) {
    const std::int32_t* v = room.Find<std::int32_t>(KeyTurn);
    // -1 means that no turn has been set; PlayManager's own turn starts from the same value.
    return v ? *v : -1;
}

std::int32_t TurnExtensions::GetTurnStartTimestamp(const RoomTable& room) {
    const std::int32_t* v = room.Find<std::int32_t>(KeyTurnStartTimestamp);
    return v ? *v : 0;
}

float TurnExtensions::GetRemaingTime(const RoomTable& room) {
    const float* v = room.Find<float>(KeyTimeRemaing);
    // A NaN would make every comparison with the clock false, so it is read as 0. Negative times
    // pass through unchanged.
    return v && std::isfinite(*v) ? *v : 0.f;
}

std::int32_t TurnExtensions::GetPlayMode(const RoomTable& room) {
    const std::int32_t* v = room.Find<std::int32_t>(KeyPlayMode);
    // Any value except 0 and 1 is read as style 0, the same as a missing one.
    return v && (*v == 0 || *v == 1) ? *v : 0;
}

OnStartMatchRoomStatus TurnExtensions::GetPlayingRoomStatus(const RoomTable& room) {
    const std::int32_t* v = room.Find<std::int32_t>(PropKey_StartMatchRoomStatus);
    return v && *v == 1 ? OnStartMatchRoomStatus::StartMatch : OnStartMatchRoomStatus::None;
}

std::string TurnExtensions::GetPlayingMatchType(const RoomTable& room) {
    const std::string* v = room.Find<std::string>(PropKey_GamePlayType);
    return v ? *v : std::string();
}

PlayerStatus TurnExtensions::GetPlayerStatus(const RoomTable& member) {
    const std::int32_t* v = member.Find<std::int32_t>(KeyPlayerStatus);
    // A member that has not written a status yet counts as not ready.
    return v && *v == 1 ? PlayerStatus::Ready : PlayerStatus::None;
}

std::optional<RoomData> TurnExtensions::GetRoomData(const RoomTable& room, std::string& error) {
    // An empty result has two meanings, told apart by `error`: still empty, the room holds no
    // snapshot; filled, there is one but it was refused. Without the clear, an old message would
    // make the first look like the second.
    error.clear();
    const std::string* raw = room.Find<std::string>(KeyRawData);
    if (!raw) return std::nullopt;
    return RoomData::FromJson(*raw, error);
}

}  // namespace CarromOnline
