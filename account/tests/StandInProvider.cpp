/*
 * Answers the HTTP requests of a small OAuth network and acts as the browser that visits it. An
 * authorization request turns the account named by the test into a code, the token request trades
 * that code for a token, and the graph paths look the player up by token. Handle() runs on behalf
 * of the HTTP server while tests call the setters and counters, so both sides take the same mutex.
 * Browse() uses no shared state and works purely as a client.
 */
#include "account/tests/StandInProvider.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "account/Pkce.h"

namespace Carrom::testing {

using engine::testing::TestRequest;
using engine::testing::TestResponse;

StandInProvider::StandInProvider() {
    // The handler captures this, so the object must stay where it is while the server lives.
    server_ =
        std::make_unique<engine::testing::TestHttpServer>([this](const TestRequest& r) { return Handle(r); });
}

// The server stops first, while the maps and mutex its handler uses still exist.
StandInProvider::~StandInProvider() {
    server_.reset();
}

void StandInProvider::AddAccount(std::string socialId, Account account) {
    std::lock_guard lock(mutex_);
    accounts_[std::move(socialId)] = std::move(account);
}

void StandInProvider::SignInNext(std::string socialId) {
    std::lock_guard lock(mutex_);
    next_ = std::move(socialId);
}

void StandInProvider::StallFriends(bool stall) {
    std::lock_guard lock(mutex_);
    stallFriends_ = stall;
}

std::map<std::string, std::string> StandInProvider::LastAuthorization() const {
    // Returns a copy made under the lock, so the caller can read it while later requests replace
    // the original.
    std::lock_guard lock(mutex_);
    return lastAuthorization_;
}

int StandInProvider::FriendQueries() const {
    std::lock_guard lock(mutex_);
    return friendQueries_;
}

int StandInProvider::TokenRefusals() const {
    std::lock_guard lock(mutex_);
    return tokenRefusals_;
}

TestResponse StandInProvider::Handle(const TestRequest& request) {
    const size_t q = request.target.find('?');
    const std::string path = request.target.substr(0, q);
    // POST fields come from the body, others from the query. Input that does not parse becomes an
    // empty map and is then refused like missing fields.
    const auto fields =
        Pkce::ParseQuery(request.method == "POST" ? std::string_view(request.body)
                         : q == std::string::npos ? std::string_view()
                                                  : std::string_view(request.target).substr(q + 1))
            .value_or(std::map<std::string, std::string>{});
    const auto field = [&](const char* key) {
        const auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    };
    // The mutex is not recursive, so nothing below may call the public methods that lock it.
    std::lock_guard lock(mutex_);
    if (path == "/dialog/authorize") {
        // Recorded before the checks, so a test can also see what a refused request asked.
        lastAuthorization_ = fields;
        if (field("client_id") != kClientId || field("response_type") != "code" ||
            field("code_challenge_method") != "S256" || field("code_challenge").empty() ||
            !accounts_.count(next_))
            return {400, R"({"error":"invalid_request"})"};
        const std::string code = "code" + std::to_string(++issued_);
        // The code is tied to its challenge, redirect address and account; the token request must
        // match the first two and receives a token for the third.
        codes_[code] = {field("code_challenge"), field("redirect_uri"), next_};
        return {302,
                "",
                "text/html",
                false,
                {{"Location",
                  field("redirect_uri") + "?code=" + code + "&state=" + Pkce::Escape(field("state"))}}};
    }
    if (path == "/oauth/token") {
        const auto it = codes_.find(field("code"));
        // The end test must come first, as the later ones read through the iterator.
        if (it == codes_.end() || it->second.redirectUri != field("redirect_uri") ||
            Pkce::Challenge(field("code_verifier")) != it->second.challenge ||
            field("client_id") != kClientId) {
            ++tokenRefusals_;
            return {400, R"({"error":"invalid_grant"})"};
        }
        // Codes and tokens share one counter: a first login by 9001 gets code1 and then
        // tok-2-9001.
        const std::string token = "tok-" + std::to_string(++issued_) + "-" + it->second.socialId;
        // The grant is read here for the last time, since erasing it invalidates the iterator.
        tokens_[token] = it->second.socialId;
        codes_.erase(it);  // a code is good once
        return {200, nlohmann::json{{"access_token", token}, {"token_type", "bearer"}}.dump()};
    }
    // From here on a known token is required, so an unknown path without one answers 401, not 404.
    const auto who = tokens_.find(field("access_token"));
    if (who == tokens_.end()) return {401, R"({"error":"invalid_token"})"};
    const Account& account = accounts_[who->second];
    if (path == "/graph/me") return {200, nlohmann::json{{"id", who->second}, {"name", account.name}}.dump()};
    if (path == "/graph/me/friends") {
        // Counted before the reply, so a stalled query counts too.
        ++friendQueries_;
        nlohmann::json data = nlohmann::json::array();
        for (const std::string& id : account.friends) data.push_back({{"id", id}});
        TestResponse response{200, nlohmann::json{{"data", data}}.dump()};
        response.stallBody = stallFriends_;
        return response;
    }
    return {404, "{}"};
}

bool StandInProvider::Browse(const std::string& address, bool tamperState) {
    // The first leg: the authorization page answers with its redirect, which is read here.
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    std::string location;
    // libcurl does not follow redirects unless told to, which leaves the target to be read and
    // altered below.
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Reporting all bytes as taken discards the page; the plus turns the lambda into the plain
    // function pointer a variadic call needs.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
    bool ok = curl_easy_perform(curl) == CURLE_OK;
    char* redirect = nullptr;
    // The string belongs to the curl handle, so it is copied before the cleanup.
    if (ok && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        location = redirect;
    curl_easy_cleanup(curl);
    // A refused authorization (400) carries no redirect and ends here.
    if (location.empty()) return false;
    if (tamperState) location += "x";  // the state is the last field
    // The second leg: the browser loads the game's loopback page.
    curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_setopt(curl, CURLOPT_URL, location.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
    ok = curl_easy_perform(curl) == CURLE_OK;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // A finished transfer may still carry an error page, so the status is checked as well.
    return ok && status == 200;
}

}  // namespace Carrom::testing
