/*
 * Runs one sign-in as a small state machine that BeginFrame polls: Login opens the listener and
 * the browser, OnRedirect turns the returned code into a token request, and later frames collect
 * the token and then the profile. An attempt ends in Finish, which clears its state and answers
 * the caller. Friend queries run beside it in their own list, with the token that a completed
 * sign-in left in token_. Nothing here blocks on a request; a frame just asks whether it is done.
 */
#include "account/DesktopSocialLogin.h"

#include <nlohmann/json.hpp>

#include "account/LoopbackRedirect.h"
#include "account/Pkce.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace Carrom {

namespace {

constexpr size_t kMaxTokenBytes = 4096;
constexpr size_t kMaxNameBytes = 256;

// Accepts 1 to max bytes of visible ASCII, 0x21 to 0x7e, so spaces, control characters and bytes
// above ASCII are refused: "ab1" passes, "a b" does not. It checks both the redirect's code and
// the provider's token.
bool PlainToken(const std::string& text, size_t max) {
    if (text.empty() || text.size() > max) return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

// One to 64 decimal digits. The id stays a string, as that many digits would not fit a 64-bit
// integer.
bool SocialId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && id.find_first_not_of("0123456789") == std::string::npos;
}

// The member as a string, if the answer is a JSON object that has it as one.
std::optional<std::string> Member(const nlohmann::json& json, const char* key) {
    // The callers parse without exceptions: a body that is not valid JSON becomes a discarded
    // value, which is not an object, so a failed parse also ends here as nullopt.
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

DesktopSocialLogin::DesktopSocialLogin(engine::Application& app, DesktopSocialLoginOptions options)
    : app_(app), options_(std::move(options)) {}

// Defined here, where LoopbackRedirect is complete: the header only declares it, and destroying
// the unique_ptr needs the full type.
DesktopSocialLogin::~DesktopSocialLogin() = default;

DesktopSocialLogin& DesktopSocialLogin::Install(engine::Application& app, DesktopSocialLoginOptions options) {
    auto login = std::make_shared<DesktopSocialLogin>(app, std::move(options));
    DesktopSocialLogin& ref = *login;
    // One object serves under two service types and as a frame system. AddSystem gets a plain
    // reference, and the last registration moves the local pointer away, which is why ref is taken
    // first.
    app.services().Register<SocialLogin>(std::shared_ptr<SocialLogin>(login));
    app.AddSystem(static_cast<engine::FrameSystem&>(ref));
    app.services().Register<DesktopSocialLogin>(std::move(login));
    return ref;
}

std::string DesktopSocialLogin::AuthorizationAddress(const DesktopSocialLoginOptions& o,
                                                     const std::string& redirectUri, const std::string& state,
                                                     const std::string& challenge) {
    std::string scope;
    for (std::string_view permission : kReadPermissions) {
        if (!scope.empty()) scope += ',';
        scope += permission;
    }
    // A configured address that already has a query, such as one ending in "?v=1", is continued
    // with '&'; otherwise '?' starts the query.
    const char separator = o.authorizeUrl.find('?') == std::string::npos ? '?' : '&';
    return o.authorizeUrl + separator + "response_type=code&client_id=" + Pkce::Escape(o.clientId) +
           "&redirect_uri=" + Pkce::Escape(redirectUri) + "&scope=" + Pkce::Escape(scope) +
           "&state=" + Pkce::Escape(state) + "&code_challenge=" + Pkce::Escape(challenge) +
           "&code_challenge_method=S256";
}

void DesktopSocialLogin::Login(LoginDone done) {
    // One sign-in at a time; the one under way answers its own caller.
    if (step_ != Step::Idle) return done(std::nullopt, "a sign-in is already under way");
    // Stored before the first check, so that the failures below reach the caller through Finish.
    // They call back within Login itself, and step_ leaves Idle only once the browser has opened.
    done_ = std::move(done);
    if (options_.authorizeUrl.empty() || options_.tokenUrl.empty() || options_.graphUrl.empty())
        return Finish(std::nullopt, "no social provider is configured");
    verifier_ = Pkce::NewVerifier();
    state_ = Pkce::NewState();
    if (verifier_.empty() || state_.empty()) return Finish(std::nullopt, "no randomness for the sign-in");
    std::string error;
    redirect_ = LoopbackRedirect::Open(error);
    if (!redirect_) return Finish(std::nullopt, error);
    redirectUri_ = redirect_->RedirectUri();
    const std::string address =
        AuthorizationAddress(options_, redirectUri_, state_, Pkce::Challenge(verifier_));
    if (!options_.openBrowser || !options_.openBrowser(address))
        return Finish(std::nullopt, "the system browser could not be opened");
    step_ = Step::Browser;
    browserDeadline_ = app_.time().realtimeSinceStartup + options_.browserTimeoutSeconds;
}

void DesktopSocialLogin::Logout() {
    signedIn_.reset();
    token_.clear();
    // Queries still pending are dropped together with their callbacks, which are then not called.
    friendQueries_.clear();
}

// Answers nullopt at once when nobody is signed in or there is no HTTP client; otherwise the
// answer comes from a later BeginFrame.
void DesktopSocialLogin::FriendsWhoPlay(FriendsDone done) {
    if (!signedIn_) return done(std::nullopt);
    auto transfer = Post(options_.graphUrl + "me/friends", {{"access_token", token_}});
    if (!transfer) return done(std::nullopt);
    friendQueries_.emplace_back(std::move(transfer), std::move(done));
}

std::shared_ptr<engine::HttpTransfer> DesktopSocialLogin::Post(
    const std::string& url, std::vector<std::pair<std::string, std::string>> form) {
    auto* http = app_.Find<engine::HttpClient>();
    if (!http) return nullptr;
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = url;
    request.form = std::move(form);
    request.timeoutSeconds = options_.requestTimeoutSeconds;
    request.maxBodyBytes = 1u << 20;
    return http->Send(std::move(request));
}

void DesktopSocialLogin::Finish(std::optional<SocialAccount> account, std::string error) {
    // Login turns a caller away unless step_ is Idle, so this has to come before the callback
    // below.
    step_ = Step::Idle;
    redirect_.reset();
    transfer_.reset();
    verifier_.clear();
    state_.clear();
    // The account is copied here and moved to the callback at the end. On success token_ is kept,
    // because FriendsWhoPlay sends it.
    if (account) {
        signedIn_ = account;
    } else {
        token_.clear();
        engine::LogInfo("social login: " + error);
    }
    // Moved out first: the callback may start another sign-in.
    LoginDone done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(account), std::move(error));
}

void DesktopSocialLogin::OnRedirect(const std::string& query) {
    const auto fields = Pkce::ParseQuery(query);
    if (!fields) return Finish(std::nullopt, "the sign-in's redirect could not be read");
    // A missing field reads as empty. Login made sure that state_ is not empty, so a redirect
    // without a state cannot match.
    const auto field = [&](const char* key) {
        const auto it = fields->find(key);
        return it == fields->end() ? std::string() : it->second;
    };
    // A redirect this attempt did not start (another page, an old tab) is refused.
    if (field("state") != state_) return Finish(std::nullopt, "the sign-in's redirect is not this attempt's");
    if (!field("error").empty()) return Finish(std::nullopt, "the sign-in was refused or cancelled");
    const std::string code = field("code");
    if (!PlainToken(code, kMaxTokenBytes))
        return Finish(std::nullopt, "the sign-in's redirect carries no code");
    // The listener is no longer needed once the code is in hand. redirectUri_ outlives it, as the
    // token request has to repeat the address used for the authorization.
    redirect_.reset();
    transfer_ = Post(options_.tokenUrl, {{"grant_type", "authorization_code"},
                                         {"code", code},
                                         {"redirect_uri", redirectUri_},
                                         {"client_id", options_.clientId},
                                         {"code_verifier", verifier_}});
    if (!transfer_) return Finish(std::nullopt, "no HTTP client");
    step_ = Step::Token;
}

void DesktopSocialLogin::BeginFrame(engine::Application&) {
    for (size_t i = 0; i < friendQueries_.size();) {
        auto& [transfer, done] = friendQueries_[i];
        if (!transfer->IsDone()) {
            ++i;
            continue;
        }
        // Callback and result are taken out and the entry is erased before the callback runs,
        // since it may call FriendsWhoPlay or Logout, which change this vector. The index is not
        // advanced, as the next query has moved into this place.
        FriendsDone callback = std::move(done);
        const engine::HttpResult result = transfer->Result();
        friendQueries_.erase(friendQueries_.begin() + static_cast<std::ptrdiff_t>(i));
        std::optional<std::vector<std::string>> ids;
        if (result.Succeeded()) {
            const auto json = nlohmann::json::parse(result.body, nullptr, false);
            if (json.is_object() && json.contains("data") && json["data"].is_array()) {
                // An empty "data" array gives an empty list, while nullopt means that the query
                // failed. Entries without a usable id are skipped: from "12", "x" and "7" the
                // caller gets "12" and "7".
                ids.emplace();
                for (const auto& entry : json["data"])
                    if (auto id = Member(entry, "id"); id && SocialId(*id)) ids->push_back(*id);
            }
        }
        if (!ids) engine::LogInfo("social login: the friends query failed");
        callback(std::move(ids));
    }

    switch (step_) {
        case Step::Idle:
            return;
        case Step::Browser:
            // Looked at before the deadline, so a redirect found in the same frame in which the
            // time runs out still counts.
            if (auto query = redirect_->Query()) return OnRedirect(*query);
            if (app_.time().realtimeSinceStartup > browserDeadline_)
                return Finish(std::nullopt, "the sign-in in the browser took too long");
            return;
        case Step::Token: {
            if (!transfer_->IsDone()) return;
            const engine::HttpResult result = transfer_->Result();
            // The message ends in the HTTP status if the server answered, such as (400), and in
            // the transfer's own error if it did not.
            if (!result.Succeeded())
                return Finish(std::nullopt,
                              "the provider did not give a token (" +
                                  (result.answered ? std::to_string(result.status) : result.error) + ")");
            const auto token = Member(nlohmann::json::parse(result.body, nullptr, false), "access_token");
            if (!token || !PlainToken(*token, kMaxTokenBytes))
                return Finish(std::nullopt, "the provider's token answer is not usable");
            // Kept in the member because the profile request, the finished account and later
            // friend queries all use it.
            token_ = *token;
            transfer_ = Post(options_.graphUrl + "me", {{"fields", "id,name"}, {"access_token", token_}});
            if (!transfer_) return Finish(std::nullopt, "no HTTP client");
            step_ = Step::Profile;
            return;
        }
        case Step::Profile: {
            if (!transfer_->IsDone()) return;
            const engine::HttpResult result = transfer_->Result();
            if (!result.Succeeded()) return Finish(std::nullopt, "the provider did not say who signed in");
            const auto json = nlohmann::json::parse(result.body, nullptr, false);
            const auto id = Member(json, "id");
            const auto name = Member(json, "name");
            // The name's limit counts bytes, so a UTF-8 name with multi-byte letters reaches it
            // with fewer characters.
            if (!id || !SocialId(*id) || !name || name->size() > kMaxNameBytes)
                return Finish(std::nullopt, "the provider's profile answer is not usable");
            return Finish(SocialAccount{*id, token_, *name}, "");
        }
    }
}

}  // namespace Carrom
