/*
 * Runs HTTP transfers on curl's multi interface without blocking the frame loop. Send sets up an
 * easy handle and adds it to the multi handle. Each Poll drops abandoned transfers, lets curl move
 * data, settles the finished ones and updates the progress of the rest. A finished transfer either
 * takes another redirect hop on the same easy handle or is completed and forgotten. The entries of
 * active_ own the state that curl points into, so a handle leaves the multi handle before its
 * entry is destroyed.
 */
#include "engine/net/curl/CurlHttpClient.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <mutex>
#include <optional>

#include "engine/core/Log.h"
#include "engine/net/FormEncoding.h"

namespace engine {
namespace {

// curl_global_init sets up process-wide library state (the TLS backend among it) and is not safe to
// race, while several Applications, each with its own client, may start on different threads. It runs
// once per process; curl_global_cleanup is never called, because another client may still be alive.
void InitCurlOnce() {
    // Threads that arrive during the first call wait until it ends, so none goes on with curl half
    // set up. A failure is logged and not retried.
    static std::once_flag once;
    std::call_once(once, [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) LogError(std::string("curl_global_init failed: ") + curl_easy_strerror(code));
    });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;

// At least 1 ms, because curl takes a total time-out of 0 as no limit: 0.0004 s gives 1, not 0.
long Millis(double seconds) {
    return static_cast<long>(std::max(1.0, seconds * 1000.0));
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct UrlParts {
    std::string scheme, host;
};

// Splits an address with curl's own URL parser. Returns nullopt when it does not parse or when the
// scheme or host cannot be read.
std::optional<UrlParts> PartsOf(const std::string& address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return std::nullopt;
    UrlParts parts;
    for (auto [part, out] :
         {std::pair{CURLUPART_SCHEME, &parts.scheme}, std::pair{CURLUPART_HOST, &parts.host}}) {
        char* text = nullptr;
        if (curl_url_get(url.get(), part, &text, 0) != CURLUE_OK) return std::nullopt;
        *out = text;
        // curl_url_get allocates the string, so it is released once copied.
        curl_free(text);
    }
    // Host names ignore case, so they are lower-cased before RedirectRefusal compares them.
    std::transform(parts.host.begin(), parts.host.end(), parts.host.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return parts;
}

bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

// Empty when `from` may be redirected to `to`, else why not.
std::string RedirectRefusal(const std::string& from, const std::string& to) {
    const auto source = PartsOf(from);
    const auto target = PartsOf(to);
    if (!source || !target) return "redirect to an address that does not parse";
    if (target->scheme == "https") return {};
    if (target->scheme == "http" && IsLoopbackHost(source->host) && target->host == source->host) return {};
    return "redirect to " + target->scheme + "://" + target->host + " refused";
}

// Other 3xx codes, such as 304, are not followed and end the transfer as an ordinary HTTP error.
bool IsRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// State of one transfer. Curl holds raw pointers to this object, its errorBuffer and its postData,
// so it lives behind a unique_ptr and keeps its address while active_ changes.
struct CurlHttpClient::Active {
    EasyPtr easy;
    std::weak_ptr<HttpTransfer> transfer;
    std::string url;  // where the transfer is now, after the redirects followed so far
    int redirectsFollowed = 0;
    std::string body;
    std::string postData;
    std::size_t maxBodyBytes = 0;
    bool keepBody = true;
    bool overflowed = false;
    std::string refusal;  // why a redirect was not followed
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto& a = *static_cast<Active*>(self);
        const size_t n = size * count;
        // Claims the bytes as handled, since returning a smaller count would make curl fail the
        // transfer. Dropped bytes do not count towards maxBodyBytes.
        if (!a.keepBody) return n;
        // With a limit of 10 and 8 bytes stored, a chunk of 2 still fits and a chunk of 3 fails as
        // a whole.
        if (a.body.size() + n > a.maxBodyBytes) {
            a.overflowed = true;
            return 0;  // makes curl fail the transfer with CURLE_WRITE_ERROR
        }
        a.body.append(data, n);
        return n;
    }
};

void CurlHttpClient::MultiDeleter::operator()(void* multi) const {
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options) : options_(std::move(options)) {
    // Global setup has to come before the first multi handle is made.
    InitCurlOnce();
    multi_.reset(curl_multi_init());
    assert(multi_ && "curl_multi_init failed");
}

CurlHttpClient::~CurlHttpClient() {
    // Easy handles must leave the multi handle before either is cleaned up.
    for (auto& [easy, active] : active_) curl_multi_remove_handle(static_cast<CURLM*>(multi_.get()), easy);
    active_.clear();
}

std::shared_ptr<HttpTransfer> CurlHttpClient::Send(HttpRequest request) {
    auto transfer = std::make_shared<HttpTransfer>(std::move(request));
    Start(transfer);
    return transfer;
}

// Each early return completes the transfer with an error, so a routine waiting on IsDone() still
// wakes up. The local Active then frees the easy handle, and active_ never sees it.
void CurlHttpClient::Start(const std::shared_ptr<HttpTransfer>& transfer) {
    const HttpRequest& request = transfer->Request();
    auto active = std::make_unique<Active>();
    active->transfer = transfer;
    active->keepBody = request.keepBody;
    active->maxBodyBytes = request.maxBodyBytes;
    active->easy.reset(curl_easy_init());
    CURL* easy = active->easy.get();
    if (!easy) {
        transfer->Complete(HttpResult{false, 0, {}, "curl_easy_init failed"});
        return;
    }

    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        // The first failure sticks and skips the later options, so a single check after the list
        // covers them all.
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
    };
    assert((request.redirects == HttpRedirects::Refuse || request.method == HttpMethod::Get) &&
           "only a GET follows redirects");
    // Kept beyond the setup because RedirectRefusal needs the current address to judge the next
    // hop.
    active->url = request.url;
    set(CURLOPT_URL, active->url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, never by curl: it would resend a POST body to
    // whatever host the answer names.
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: signals and a game loop do not mix
    set(CURLOPT_TIMEOUT_MS, Millis(request.timeoutSeconds));
    set(CURLOPT_CONNECTTIMEOUT_MS, Millis(std::min(request.timeoutSeconds, options_.connectTimeoutSeconds)));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) set(CURLOPT_CAINFO, options_.caFile.c_str());
    set(CURLOPT_USERAGENT, options_.userAgent.c_str());
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_ERRORBUFFER, active->errorBuffer);
    set(CURLOPT_WRITEFUNCTION, &Active::Write);
    set(CURLOPT_WRITEDATA, active.get());
    // Curl does not copy POSTFIELDS, so the encoded body is stored in the Active and must stay
    // unchanged while the transfer runs.
    if (request.method == HttpMethod::Post) {
        // Curl sends POSTFIELDS as application/x-www-form-urlencoded unless told otherwise.
        active->postData = EncodeForm(request.form);
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(active->postData.size()));
        set(CURLOPT_POSTFIELDS, active->postData.c_str());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    if (!ok) {
        transfer->Complete(HttpResult{false, 0, {}, "curl refused the request options"});
        return;
    }
    const CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(multi_.get()), easy);
    if (added != CURLM_OK) {
        transfer->Complete(
            HttpResult{false, 0, {}, std::string("curl_multi_add_handle: ") + curl_multi_strerror(added)});
        return;
    }
    // Keyed by the easy handle, which is what curl's messages carry, so Poll can find the entry.
    // Only the unique_ptr moves; the addresses given to curl stay valid.
    active_.emplace(easy, std::move(active));
}

// Erasing the entry also cleans up the easy handle, so references to its Active end here and
// Finish has to run first.
void CurlHttpClient::Forget(void* easy) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_.get()), easy);
    active_.erase(easy);
}

void CurlHttpClient::Poll() {
    CURLM* multi = static_cast<CURLM*>(multi_.get());
    // A transfer nobody waits for any more is dropped before it costs another round.
    for (auto it = active_.begin(); it != active_.end();) {
        if (it->second->transfer.expired()) {
            curl_multi_remove_handle(multi, it->first);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    if (active_.empty()) return;

    int running = 0;
    // Does whatever work is ready and returns without waiting. Finished transfers are reported
    // through the message queue read below.
    const CURLMcode performed = curl_multi_perform(multi, &running);
    // This error concerns the multi handle and not one transfer, so the entries stay active and
    // the next poll tries again.
    if (performed != CURLM_OK) LogError(std::string("curl_multi_perform: ") + curl_multi_strerror(performed));

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = active_.find(message->easy_handle);
        if (it == active_.end()) continue;
        const int code = message->data.result;
        // The same easy handle is already back in the multi handle for the next hop, so its entry
        // must be kept.
        if (FollowRedirect(*it->second, code)) continue;
        Finish(*it->second, code);
        Forget(message->easy_handle);
    }

    for (auto& [easy, active] : active_) {
        auto transfer = active->transfer.lock();
        if (!transfer) continue;
        curl_off_t now = 0, total = -1;
        curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_SIZE_DOWNLOAD_T, &now);
        curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        // Curl reports -1 for an unknown length, which leaves the progress as it was. With 250 of
        // 1000 bytes it becomes 0.25.
        if (total > 0)
            transfer->SetProgress(
                std::clamp(static_cast<float>(now) / static_cast<float>(total), 0.0f, 1.0f));
    }
}

// Returns true when the transfer goes on with another hop. False tells Poll to finish it: either
// this answer is the result, or active.refusal says why the redirect was not followed.
bool CurlHttpClient::FollowRedirect(Active& active, int curlCode) {
    auto transfer = active.transfer.lock();
    if (!transfer || curlCode != CURLE_OK) return false;
    if (transfer->Request().redirects != HttpRedirects::HttpsOrSameLoopbackHost) return false;
    long status = 0;
    curl_easy_getinfo(active.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    if (!IsRedirectStatus(status)) return false;
    char* location = nullptr;
    // Curl resolves a relative Location against the current address, so this one is absolute. The
    // string belongs to the easy handle and is not freed here.
    curl_easy_getinfo(active.easy.get(), CURLINFO_REDIRECT_URL, &location);
    std::string refusal;
    // The count covers hops already taken: with a limit of 5, the fifth redirect is followed and
    // the sixth is refused.
    if (!location)
        refusal = "redirect without a location";
    else if (active.redirectsFollowed >= kMaxHttpRedirects)
        refusal = "more than " + std::to_string(kMaxHttpRedirects) + " redirects";
    else
        refusal = RedirectRefusal(active.url, location);
    if (!refusal.empty()) {
        active.refusal = std::move(refusal);
        return false;
    }
    CURLM* multi = static_cast<CURLM*>(multi_.get());
    CURL* easy = active.easy.get();
    // A finished handle restarts only when it is removed from the multi handle and added again.
    curl_multi_remove_handle(multi, easy);
    // Copied before the next hop starts, because curl owns the text behind `location`.
    active.url = location;
    ++active.redirectsFollowed;
    // Otherwise the redirect's own body would precede the final answer and count towards
    // maxBodyBytes.
    active.body.clear();
    active.errorBuffer[0] = '\0';
    if (curl_easy_setopt(easy, CURLOPT_URL, active.url.c_str()) != CURLE_OK ||
        curl_multi_add_handle(multi, easy) != CURLM_OK) {
        active.refusal = "could not follow the redirect";
        return false;
    }
    return true;
}

void CurlHttpClient::Finish(Active& active, int curlCode) {
    auto transfer = active.transfer.lock();
    if (!transfer) return;
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(active.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    const auto code = static_cast<CURLcode>(curlCode);
    // Checked before the curl code, because a refused redirect is usually a success to curl; the
    // reason would be lost behind a plain "HTTP error 302".
    if (!active.refusal.empty()) {
        result.status = status;
        result.error = active.refusal;
    } else if (code == CURLE_OK) {
        result.answered = true;
        result.status = status;
        result.body = std::move(active.body);
        // An error status still counts as answered and keeps its body, so a 404 page can be read.
        if (!result.Succeeded()) result.error = "HTTP error " + std::to_string(status);
    } else {
        result.status = status;  // the status line may have arrived before the failure
        // Curl itself would only name a write error, which hides that Write stopped at the limit.
        if (active.overflowed) {
            result.error = "answer longer than " + std::to_string(active.maxBodyBytes) + " bytes";
        } else {
            result.error = curl_easy_strerror(code);
            // The buffer, when filled, holds details of this failure beyond the general text for
            // the code.
            if (active.errorBuffer[0] != '\0') result.error += std::string(": ") + active.errorBuffer;
        }
    }
    transfer->Complete(std::move(result));
}

// Sleeps until a socket has activity or the timeout passes, but completes nothing; Poll must
// follow. With no transfer it returns at once, where curl_multi_poll would sleep for the full
// timeout.
void CurlHttpClient::WaitForActivity(std::chrono::milliseconds timeout) {
    if (active_.empty()) return;
    curl_multi_poll(static_cast<CURLM*>(multi_.get()), nullptr, 0, static_cast<int>(timeout.count()),
                    nullptr);
}

// Looks for one interface that is up, running, not loopback and has an IPv4 or IPv6 address. That
// shows a usable link, not that a server can be reached.
bool CurlHttpClient::IsNetworkReachable() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        // getifaddrs may list an interface without an address.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        const unsigned flags = i->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                    !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return reachable;
}

}  // namespace engine
