#pragma once
// The real HTTP backend: libcurl's multi interface, driven from the frame loop. Every poll runs the
// transfers that have work without blocking; connections stay open between requests to the same
// host and are reused (one multi handle, one connection cache).
//
// TLS is validated as usual: the peer certificate against the system's trust store (or `caFile`
// instead, when set) and the host name against the certificate. Redirects are followed only as each
// request allows (HttpRequest::redirects), one checked hop at a time. Main thread only.
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/net/HttpClient.h"

namespace engine {

struct CurlHttpClientOptions {
    std::string caFile;  // PEM bundle that replaces the system trust store; empty: system
    std::string userAgent = "carrom";
    double connectTimeoutSeconds = 10;  // capped by each request's own time-out
};

class CurlHttpClient final : public HttpClient, public FrameSystem {
public:
    explicit CurlHttpClient(CurlHttpClientOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpTransfer> Send(HttpRequest request) override;
    bool IsNetworkReachable() const override;

    void BeginFrame(Application&) override { Poll(); }
    // Starts queued transfers, moves running ones along, completes finished ones. Never blocks.
    void Poll();
    // Blocks until a socket of a running transfer is ready or `timeout` passed. For loops without a
    // frame pacing of their own (benchmarks, tool programs); the game's loop never calls it.
    void WaitForActivity(std::chrono::milliseconds timeout);

private:
    struct Active;
    struct MultiDeleter {
        void operator()(void* multi) const;
    };

    void Start(const std::shared_ptr<HttpTransfer>& transfer);
    void Finish(Active& active, int curlCode);
    // Restarts the transfer at the address its 3xx answer names, when its policy lets it go there;
    // false when the transfer is finished instead.
    bool FollowRedirect(Active& active, int curlCode);
    void Forget(void* easy);

    CurlHttpClientOptions options_;
    std::unique_ptr<void, MultiDeleter> multi_;
    std::unordered_map<void*, std::unique_ptr<Active>> active_;  // keyed by the easy handle
};

}  // namespace engine
