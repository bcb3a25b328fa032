/*
 * Confirms a social login by asking the graph's "me" who owns the token and comparing that id with
 * the one the client claims. Verify returns an empty string on success and otherwise a message; a
 * failed transfer, an unexpected status or an unreadable answer gives kNotVerified, so a login
 * passes only on a matching id.
 */
#include "services/gameserver/SocialLoginVerifier.h"

#include <curl/curl.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace Carrom::GameServer {

namespace {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// Returning fewer bytes than were given makes libcurl abort the transfer, so an oversized answer
// ends as kNotVerified. A body may arrive in several pieces, hence the check on the total.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    // The graph's "me" is a few dozen bytes; a long answer is not one.
    if (body->size() + size * count > 64 * 1024) return 0;
    body->append(data, size * count);
    return size * count;
}

}  // namespace

ProviderSocialLoginVerifier::ProviderSocialLoginVerifier(std::string graphUrl, double timeoutSeconds)
    : graphUrl_(std::move(graphUrl)), timeoutSeconds_(timeoutSeconds) {}

std::string ProviderSocialLoginVerifier::Verify(const std::string&, const std::string& socialId,
                                                const std::string& token) {
    if (socialId.empty() || token.empty()) return "The social login did not send its credentials.";
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return kNotVerified;
    // Escaped so that an & or = in the token cannot add form fields.
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(curl.get(), token.c_str(), static_cast<int>(token.size())), &curl_free);
    if (!escaped) return kNotVerified;
    const std::string url = graphUrl_ + "me";
    const std::string form = "fields=id&access_token=" + std::string(escaped.get());
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Makes the request a POST with the token in its body, not in the URL. libcurl does not copy
    // the text, so form must live until the transfer ends.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; its status is not 200, so it ends as kNotVerified.
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // 2.5 s becomes 2500 ms; libcurl takes 0 as no limit.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl.get()) != CURLE_OK) return kNotVerified;
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // The graph refuses a token it did not issue: the player signed in as nobody.
    if (status == 400 || status == 401 || status == 403)
        return "Your Facebook login has expired. Please sign in again.";
    if (status != 200) return kNotVerified;
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string()) return kNotVerified;
    // A valid token of another account stops here.
    if (json["id"].get<std::string>() != socialId) return "This Facebook login belongs to someone else.";
    return "";
}

}  // namespace Carrom::GameServer
