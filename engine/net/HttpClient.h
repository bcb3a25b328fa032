#pragma once
// HTTP for the game: a request goes out, a transfer handle comes back, and the frame loop moves the
// transfer along once per frame. Nothing here calls back: a routine waits on the handle
// (`co_await WaitUntil{[t] { return t->IsDone(); }}`), so a routine that ends with its owner simply
// stops looking, and dropping the last handle cancels the transfer at the next poll.
//
// Threading: main thread only, like the rest of the Application. Backends: curl/CurlHttpClient (the
// real network) and headless/ScriptedHttpClient (answers written by a test).
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Application;
class FrameSystem;

enum class HttpMethod { Get, Post };

// What a 3xx answer leads to. A redirect can send a request, and what it carries, to a host the
// caller never chose, so none is followed unless the request says so.
enum class HttpRedirects {
    Refuse,  // the 3xx answer is the result, and it does not succeed
    // GET only: follows at most kMaxHttpRedirects, each to an https address on any host or to an
    // address on the same loopback host; any other target fails the transfer.
    HttpsOrSameLoopbackHost,
};
inline constexpr int kMaxHttpRedirects = 5;

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;                       // http:// or https:// only
    FormFields form;                       // POST: sent form-encoded in this order
    double timeoutSeconds = 30;            // the whole transfer, connection included
    bool keepBody = true;                  // false: the body is read and dropped (reachability checks)
    std::size_t maxBodyBytes = 32u << 20;  // a longer answer fails the transfer
    HttpRedirects redirects = HttpRedirects::Refuse;
};

struct HttpResult {
    bool answered = false;  // a complete HTTP answer arrived (no connection, TLS or time-out failure)
    long status = 0;        // HTTP status line received; 0 when none arrived (it may be set even when
                            // the transfer failed later, e.g. a body cut off by the time-out)
    std::string body;
    std::string error;  // empty exactly when Succeeded()

    // An answer with a 2xx status. Anything else is a connection error or a protocol error.
    bool Succeeded() const { return answered && status >= 200 && status <= 299; }
};

// One request in flight. The caller holds it through a shared_ptr; the backend keeps only a weak
// reference, so the caller dropping it cancels the transfer.
class HttpTransfer {
public:
    explicit HttpTransfer(HttpRequest request) : request_(std::move(request)) {}

    const HttpRequest& Request() const { return request_; }
    bool IsDone() const { return done_; }
    // Download progress from 0 to 1; 0 while the length is unknown, 1 once done.
    float Progress() const { return done_ ? 1.0f : progress_; }
    // Legal once IsDone().
    const HttpResult& Result() const { return result_; }

    // Backends only.
    void SetProgress(float progress) { progress_ = progress; }
    void Complete(HttpResult result) {
        result_ = std::move(result);
        done_ = true;
    }

private:
    HttpRequest request_;
    HttpResult result_;
    float progress_ = 0;
    bool done_ = false;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Queues the request; it starts at the next poll. Never fails here: failures arrive as a result.
    virtual std::shared_ptr<HttpTransfer> Send(HttpRequest request) = 0;
    // Whether the platform reports any usable network at all (no traffic is sent).
    virtual bool IsNetworkReachable() const = 0;
};

// Registers `client` as the Application's HttpClient and adds it to the frame loop, which polls it
// in BeginFrame. T is a backend that is both an HttpClient and a FrameSystem.
template <class T>
T& InstallHttpClient(Application& app, std::shared_ptr<T> client);

}  // namespace engine

#include "engine/core/Application.h"

namespace engine {

template <class T>
T& InstallHttpClient(Application& app, std::shared_ptr<T> client) {
    T& ref = *client;
    app.services().Register<HttpClient>(std::shared_ptr<HttpClient>(client));
    app.AddSystem(static_cast<FrameSystem&>(ref));
    // Keep the concrete type reachable too (tests drive the scripted backend through it).
    app.services().Register<T>(std::move(client));
    return ref;
}

}  // namespace engine
