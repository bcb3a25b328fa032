#pragma once
// The game's analytics (the ad events and "ad_impression"): kept in memory and sent to the game
// server in batches ("logAnalyticsEvents"), and only while the player has agreed (consent
// "AGREE"): without it an event is dropped where it is logged. A batch goes when kBatchSize events
// wait or kFlushSeconds of real time have passed with some waiting, one at a time; a failed send
// keeps its events for the next (at most kMaxWaiting, the oldest dropped first). A component of
// the session object. Main thread only.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace Carrom {

class AnalyticsBatcher : public engine::Component {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::size_t kBatchSize = 20;
    static constexpr std::size_t kMaxWaiting = 200;
    static constexpr double kFlushSeconds = 30;

    static AnalyticsBatcher* Of(engine::Application& app);

    // False when the event was dropped (no consent).
    bool LogEvent(std::string name, Parameters parameters);
    // Sends what waits now (no sign-in, or a batch out: nothing happens).
    void Flush();
    std::size_t Waiting() const { return waiting_.size(); }

protected:
    void Start() override;

private:
    struct Event {
        std::string name;
        Parameters parameters;
    };
    engine::Routine FlushEvery();

    std::deque<Event> waiting_;
    std::size_t inFlight_ = 0;  // the first events of waiting_ that the batch out carries
    bool sending_ = false;
};

}  // namespace Carrom
