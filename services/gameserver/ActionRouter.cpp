/*
 * Carries one request from its raw form body to a finished answer in stages, each able to end it
 * early: action lookup, form parsing, session check, handler. The ActionContext fills up along
 * that path: time and platform come before the session check, user id and token hash only after it
 * has passed. Refusals and handler documents go through Outcome, which pairs the answer with a
 * status and message for the log; an answer already written as text bypasses it. Add fills the
 * table that Run looks actions up in.
 */
#include "services/gameserver/ActionRouter.h"

#include "services/gameserver/AccessTokens.h"

#include <cassert>
#include <limits>

namespace Carrom::GameServer {

namespace {

// The status is read while body still holds the document, before the move empties it. The contains
// check matters because operator[] on a non-const JSON object would insert a null requestStatus,
// and value() throws on null.
ActionOutcome Outcome(AnswerJson body, std::string message = {}) {
    ActionOutcome outcome;
    if (body.contains("requestStatus")) outcome.status = body["requestStatus"].value("status", "");
    outcome.body = std::move(body);
    outcome.message = std::move(message);
    return outcome;
}

constexpr std::int64_t kTokenTouchGrainMs = 24LL * 3600 * 1000;

AnswerJson LoggedOut() {
    return Answer(RequestResult{}, "LOGOUT", ResponseCode::LoggedOut,
                  "Your session has expired. Please sign in again.", "Signed out");
}

}  // namespace

// Where asserts are compiled out, emplace leaves an existing entry in place, so the first
// registration of a name wins.
void ActionRouter::Add(const std::string& action, SignIn signIn, Handler handler) {
    assert(!Knows(action) && "an action is registered once");
    actions_.emplace(action, Entry{signIn, std::move(handler)});
}

ActionOutcome ActionRouter::Run(const std::string& action, std::string_view body) {
    const auto it = actions_.find(action);
    if (it == actions_.end()) {
        const std::string message = action.empty() ? "No action was named." : "Unknown action.";
        return Outcome(Fail(message), message);
    }
    const Entry& entry = it->second;

    FormFields::Limits limits;
    limits.maxValueBytes = parts_.settings.maxFieldBytes;
    std::string parseError;
    auto form = FormFields::Parse(body, limits, parseError);
    if (!form) return Outcome(Fail("Bad request: " + parseError), parseError);

    // The context refers to the action name, the form and the parts, so it is valid only during
    // this call. The clock is read once, so the expiry check, the token's new time and the handler
    // all use the same moment.
    ActionContext context{action, *form, parts_, 0, 0, {}};
    context.nowMs = parts_.clock.NowMs();
    context.platform = form->OptionalText("platform", 16, "ANDROID");

    if (entry.signIn != SignIn::None) {
        const auto userId = form->OptionalInteger("user_id", 0, std::numeric_limits<std::int32_t>::max(), 0);
        if (!userId) return Outcome(Fail(form->Error()), form->Error());
        const bool anonymous = entry.signIn == SignIn::UserIfGiven && *userId == 0;
        if (!anonymous) {
            if (entry.signIn != SignIn::TokenOnly && *userId == 0) {
                return Outcome(Fail("missing field user_id"), "missing field user_id");
            }
            const auto token = form->Get("access_token");
            if (!token) return Outcome(Fail("missing field access_token"), "missing field access_token");
            // An empty, overlong, unknown or expired token, or a token of another user, all mean the
            // same to the device: its session is gone.
            std::optional<TokenRow> owner;
            std::string hash;
            if (!token->empty() && token->size() <= 128) {
                hash = AccessTokens::Hash(*token);
                const std::string error =
                    parts_.store.Read([&](GameStoreReader& reader) { owner = reader.FindToken(hash); });
                if (!error.empty())
                    return Outcome(Fail(kStorageFailureMessage, ResponseCode::ServerError), error);
            }
            // The cast makes the whole product 64-bit: 30 days are 2,592,000,000 ms, more than a
            // 32-bit int can hold. A token idle for exactly the limit still passes.
            const std::int64_t idleMs = std::int64_t{parts_.settings.tokenIdleDays} * 24 * 3600 * 1000;
            if (owner && context.nowMs - owner->lastUsedMs > idleMs) {
                (void)parts_.store.Write([&](GameStoreWriter& writer) {
                    // The result of this write is ignored: the device is signed out either way,
                    // and a token left in the store is found expired again next time.
                    writer.RevokeToken(hash);
                    return true;
                });
                return Outcome(LoggedOut(), "token expired");
            }
            if (!owner || (entry.signIn != SignIn::TokenOnly && owner->userId != *userId)) {
                return Outcome(LoggedOut(), "token does not match the user");
            }
            // Sliding expiry at a coarse grain, so a session costs one small write a day at most.
            if (context.nowMs - owner->lastUsedMs >= kTokenTouchGrainMs) {
                const std::string error = parts_.store.Write([&](GameStoreWriter& writer) {
                    writer.TouchToken(hash, context.nowMs);
                    return true;
                });
                if (!error.empty())
                    return Outcome(Fail(kStorageFailureMessage, ResponseCode::ServerError), error);
            }
            context.tokenHash = hash;
            // Taken from the token's row, not from the form, because a TokenOnly request may carry
            // no user_id.
            context.userId = owner->userId;
        }
    }

    // StorageFault is caught before std::exception, which it derives from, so that the log can
    // tell storage failures from other handler faults.
    try {
        ActionAnswer result = entry.handler(context);
        if (result.IsText()) {
            ActionOutcome outcome;
            outcome.text = std::move(result.text);
            outcome.status = std::move(result.status);
            return outcome;
        }
        AnswerJson answer = std::move(result.json);
        // A handler that found its user gone mid-request answers nothing; the device still gets a status.
        if (!answer.is_object() || !answer.contains("requestStatus"))
            return Outcome(Fail("Your account could not be found.", ResponseCode::NotFound),
                           "no answer from the handler");
        // Copied out before the answer is moved into Outcome; only an outcome that is not "OK"
        // keeps it for the log.
        std::string message;
        if (answer.contains("requestStatus")) message = answer["requestStatus"].value("message", "");
        auto outcome = Outcome(std::move(answer));
        if (outcome.status != "OK") outcome.message = message;
        return outcome;
    } catch (const StorageFault& e) {
        return Outcome(Fail(kStorageFailureMessage, ResponseCode::ServerError),
                       std::string("storage: ") + e.what());
    } catch (const std::exception& e) {
        // A handler fault must not take the connection or the server down; the answer stays generic.
        return Outcome(Fail(kStorageFailureMessage, ResponseCode::ServerError),
                       std::string("handler fault: ") + e.what());
    }
}

}  // namespace Carrom::GameServer
