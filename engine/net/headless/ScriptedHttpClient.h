#pragma once
// An HttpClient without a network, for tests of code that only needs answers: each request is
// recorded, and at the poll of a later frame it is answered by the first responder that returns a
// result (no responder: a connection error). Main thread only.
//
//   auto& http = InstallHttpClient(app, std::make_shared<ScriptedHttpClient>());
//   http.Respond([](const HttpRequest& r) -> std::optional<HttpResult> {
//       if (r.url.ends_with("action=appVisit")) return ScriptedHttpClient::Ok("{}");
//       return std::nullopt;
//   });
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Application.h"
#include "engine/net/HttpClient.h"

namespace engine {

class ScriptedHttpClient final : public HttpClient, public FrameSystem {
public:
    using Responder = std::function<std::optional<HttpResult>(const HttpRequest&)>;

    std::shared_ptr<HttpTransfer> Send(HttpRequest request) override;
    bool IsNetworkReachable() const override { return networkReachable_; }
    void BeginFrame(Application&) override { Poll(); }

    // Answers requests not yet answered; those sent during this poll wait for the next one.
    void Poll();
    void Respond(Responder responder) { responders_.push_back(std::move(responder)); }
    void SetNetworkReachable(bool reachable) { networkReachable_ = reachable; }
    // Every request sent so far, in order.
    const std::vector<HttpRequest>& Sent() const { return sent_; }

    static HttpResult Ok(std::string body) { return HttpResult{true, 200, std::move(body), {}}; }
    static HttpResult Status(long status) {
        return HttpResult{true, status, {}, "HTTP error " + std::to_string(status)};
    }
    static HttpResult ConnectionError(std::string error) {
        return HttpResult{false, 0, {}, std::move(error)};
    }

private:
    std::vector<Responder> responders_;
    std::vector<HttpRequest> sent_;
    std::vector<std::weak_ptr<HttpTransfer>> pending_;
    bool networkReachable_ = true;
};

}  // namespace engine
