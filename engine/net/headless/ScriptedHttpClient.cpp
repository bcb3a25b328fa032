/*
 * Answers requests from responder functions instead of a network: Send records and queues, and
 * Poll hands each waiting request to the responders.
 */
#include "engine/net/headless/ScriptedHttpClient.h"

namespace engine {

std::shared_ptr<HttpTransfer> ScriptedHttpClient::Send(HttpRequest request) {
    sent_.push_back(request);
    auto transfer = std::make_shared<HttpTransfer>(std::move(request));
    pending_.push_back(transfer);
    return transfer;
}

void ScriptedHttpClient::Poll() {
    // Emptying the queue first lets a responder call Send without disturbing this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& weak : pending) {
        auto transfer = weak.lock();
        // Nobody holds this transfer any more, so no responder is asked.
        if (!transfer) continue;
        std::optional<HttpResult> answer;
        for (auto& responder : responders_) {
            answer = responder(transfer->Request());
            if (answer) break;
        }
        transfer->Complete(answer ? std::move(*answer)
                                  : ConnectionError("no scripted answer for " + transfer->Request().url));
    }
}

}  // namespace engine
