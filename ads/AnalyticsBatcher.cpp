/*
 * Events wait in one queue, and Flush copies at most 100 from its front into a JSON array for a
 * single request. They stay queued while it is out: the first inFlight_ entries belong to that
 * batch, so its answer can take off just those while new events gather behind them. Flush is
 * called by the timer that Start sets going and by LogEvent once enough events wait.
 */
#include "ads/AnalyticsBatcher.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"

namespace Carrom {

// Null when there is no session or it carries no batcher, so callers must check.
AnalyticsBatcher* AnalyticsBatcher::Of(engine::Application& app) {
    ServerSession* session = ServerSession::Instance(app);
    return session ? session->gameObject().GetComponent<AnalyticsBatcher>() : nullptr;
}

void AnalyticsBatcher::Start() {
    StartCoroutine(FlushEvery());
}

engine::Routine AnalyticsBatcher::FlushEvery() {
    for (;;) {
        co_await engine::WaitForSecondsRealtime{kFlushSeconds};
        Flush();
    }
}

bool AnalyticsBatcher::LogEvent(std::string name, Parameters parameters) {
    const auto* prefs = app().Find<PreferenceManager>();
    if (!prefs || prefs->UserConsentStatus() != "AGREE") return false;
    waiting_.push_back({std::move(name), std::move(parameters)});
    // With 200 waiting and 100 of them in flight, one more event makes 201 and the entry at index
    // 100 goes.
    while (waiting_.size() > kMaxWaiting && waiting_.size() > inFlight_) {
        // Never the events a batch out carries: its answer takes those off the front.
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(inFlight_));
    }
    // After a failed send the queue may still hold 20 or more, so the next logged event tries
    // again at once.
    if (waiting_.size() - inFlight_ >= kBatchSize) Flush();
    return true;
}

void AnalyticsBatcher::Flush() {
    const auto* prefs = app().Find<PreferenceManager>();
    // sending_ is tested before consent, so the queue is never cleared under a batch that is out.
    // Without a user id the events stay for a later flush.
    if (sending_ || waiting_.empty() || !prefs || prefs->UserId() == 0) return;
    // Consent withdrawn since the events were logged: they go nowhere.
    if (prefs->UserConsentStatus() != "AGREE") {
        waiting_.clear();
        return;
    }
    // With 150 waiting, 100 go now and 50 stay for a later flush.
    const std::size_t count = std::min<std::size_t>(waiting_.size(), 100);
    nlohmann::json events = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::json parameters = nlohmann::json::object();
        for (const auto& [key, value] : waiting_[i].parameters) parameters[key] = value;
        events.push_back({{"name", waiting_[i].name}, {"parameters", parameters}});
    }
    sending_ = true;
    inFlight_ = count;
    // The answer may come after this component is gone; the expired token stops the callback
    // before it touches a member.
    auto alive = LifetimeToken();
    const bool sent = SendAction(
        *this, "logAnalyticsEvents",
        ServerActions::LogAnalyticsEvents(ClientFields::Of(app()), events.dump()),
        [this, alive](const std::string& action, const Payload&, int code,
                      const std::optional<std::string>& body, const std::string&) {
            if (alive.expired()) return;
            sending_ = false;
            // A refused batch would be refused again: only one that never arrived is kept.
            if (DecodeAnswer<RequestResult>(action, code, body).answered)
                waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                        inFlight_, waiting_.size())));
            inFlight_ = 0;
        });
    // No request went out, so the flags are undone here; left set, sending_ would stop every later
    // Flush.
    if (!sent) {
        sending_ = false;
        inFlight_ = 0;
    }
}

}  // namespace Carrom
