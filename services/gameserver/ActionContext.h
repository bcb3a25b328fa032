#pragma once
// What an action handler receives: the request's fields, the signed-in user (when the action needs
// one) and the server's parts. Handlers read every field first, answer "FAIL" when a read failed,
// and only then change anything, inside one GameStore::Write.
#include "services/gameserver/FormFields.h"
#include "services/gameserver/GameContent.h"
#include "services/gameserver/GameStore.h"
#include "services/gameserver/LastSeenBatch.h"
#include "services/gameserver/RankCache.h"
#include "services/gameserver/ServerClock.h"
#include "services/gameserver/ServerSettings.h"
#include "services/gameserver/ShotReplayer.h"
#include "services/gameserver/SocialLoginVerifier.h"
#include "services/gameserver/ViewTickets.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace Carrom::GameServer {

using AnswerJson = nlohmann::ordered_json;

// The server's parts, shared by every request (all thread-safe or immutable).
struct ServerParts {
    GameStore& store;
    const ServerSettings& settings;
    const GameContent& content;
    const ServerClock& clock;
    SocialLoginVerifier& socialLogin;
    RankCache& ranks;
    LastSeenBatch& lastSeen;
    ShotReplayer* replayer;                    // null: results of the replayed modes are refused
    const ViewTickets* viewTickets = nullptr;  // null: no video-paid claim is paid while tickets are required
};

struct ActionContext {
    const std::string& action;
    FormFields& form;
    ServerParts& parts;
    std::int64_t nowMs = 0;
    // Set by the router for actions that need a signed-in user; 0 for anonymous calls.
    std::int64_t userId = 0;
    std::string platform;   // "ANDROID" or "IOS", from the envelope
    std::string tokenHash;  // the signed-in session's token, hashed; "" for anonymous calls
};

// What a handler answers: a JSON document, or, for the actions every device sends all the time, the
// answer already written as text with its status word (so nobody parses it again for the log).
struct ActionAnswer {
    ActionAnswer(AnswerJson document) : json(std::move(document)) {}  // NOLINT: handlers return documents
    static ActionAnswer Text(std::string text, std::string status) {
        ActionAnswer answer{AnswerJson()};
        answer.text = std::move(text);
        answer.status = std::move(status);
        return answer;
    }
    bool IsText() const { return !text.empty(); }

    AnswerJson json;
    std::string text;    // the whole answer when set; json is then unused
    std::string status;  // with text: the answer's `requestStatus.status`
};

// Outcome codes of `requestStatus.responseCode`.
namespace ResponseCode {
inline constexpr const char* Ok = "200";
inline constexpr const char* BadRequest = "400";
inline constexpr const char* LoggedOut = "401";
inline constexpr const char* Refused = "403";
inline constexpr const char* NotFound = "404";
inline constexpr const char* AlreadyDone = "409";
inline constexpr const char* ServerError = "500";
// A result the server checks by replaying it could not be checked; nothing was paid.
inline constexpr const char* Unverified = "422";
}  // namespace ResponseCode

// Fills a record's requestStatus and turns it into the answer.
template <class Record>
AnswerJson Answer(Record record, const char* status, const char* code, std::string message = {},
                  std::string title = {}) {
    record.requestStatus.status = status;
    record.requestStatus.responseCode = code;
    record.requestStatus.message = std::move(message);
    record.requestStatus.title = std::move(title);
    return AnswerJson(record);
}

template <class Record>
AnswerJson Ok(Record record) {
    return Answer(std::move(record), "OK", ResponseCode::Ok);
}

// A refusal with the action's own record shape (defaults everywhere else).
template <class Record = RequestResult>
AnswerJson Fail(std::string message, const char* code = ResponseCode::BadRequest) {
    return Answer(Record{}, "FAIL", code, std::move(message), "Sorry");
}

// The refusal of a replayed mode's result on a server that has no replayer.
inline constexpr const char* kReplayUnavailable =
    "This server cannot check results of this mode yet, so it pays nothing for them.";

// The message of a storage failure, never the storage's own text (that is logged instead).
inline constexpr const char* kStorageFailureMessage = "The server could not save your request. Please retry.";

// A storage failure inside a handler. The router answers it with kStorageFailureMessage and logs
// the storage's own text; whatever the handler had written is already rolled back.
class StorageFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// GameStore::Read and Write for handlers: a storage failure becomes a StorageFault.
inline void ReadStore(ActionContext& context, const std::function<void(GameStoreReader&)>& fn) {
    if (auto error = context.parts.store.Read(fn); !error.empty()) throw StorageFault(error);
}
inline void WriteStore(ActionContext& context, const std::function<bool(GameStoreWriter&)>& fn) {
    if (auto error = context.parts.store.Write(fn); !error.empty()) throw StorageFault(error);
}

}  // namespace Carrom::GameServer
