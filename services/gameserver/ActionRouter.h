#pragma once
// The table of actions: each action name maps to a handler and the sign-in it needs. The router
// decodes the form, checks the access token, runs the handler and guarantees an answer with a
// `requestStatus` for every request, whatever goes wrong.
#include "services/gameserver/ActionContext.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace Carrom::GameServer {

enum class SignIn {
    None,          // no user involved ("appVisit", "userLogin")
    TokenOnly,     // the token alone names the user ("syncUserData" carries no user id)
    UserAndToken,  // "user_id" and "access_token" must belong together
    UserIfGiven,   // as UserAndToken, but user id 0 or absent is an anonymous call (reference data)
};

struct ActionOutcome {
    AnswerJson body;
    std::string text;     // when set, the answer as written by the handler (body is then unused)
    std::string status;   // the answer's status word, for the log
    std::string message;  // why it failed, for the log (never a secret)
};

class ActionRouter {
public:
    using Handler = std::function<ActionAnswer(ActionContext&)>;

    explicit ActionRouter(ServerParts& parts) : parts_(parts) {}

    void Add(const std::string& action, SignIn signIn, Handler handler);
    bool Knows(const std::string& action) const { return actions_.count(action) != 0; }

    // Runs one POSTed action. `body` is the form-encoded request body.
    ActionOutcome Run(const std::string& action, std::string_view body);

private:
    struct Entry {
        SignIn signIn;
        Handler handler;
    };

    ServerParts& parts_;
    std::unordered_map<std::string, Entry> actions_;
};

}  // namespace Carrom::GameServer
