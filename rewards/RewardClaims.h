#pragma once
// Coin claims of the daily reward, the spinner and the gifts, each sent once. A claim carries the
// claim key of the reward state it was made from; it is kept in the preferences from the moment it is
// sent until the server answers it, so a claim whose answer was lost (or an application closed
// meanwhile) is sent again, under the same key, the next time the HOME tab opens, and the server pays
// it at most once. While a claim is out or kept, no other is sent.
//
// Lives on the session object beside ServerSession (it outlives the home scenes). Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "server/ServerActions.h"
#include "server/records/ServerRecords.h"

namespace Carrom {

struct RewardClaim {
    int coin = 0;
    std::string source;   // "DAILY", "SPIN" or "GIFT"
    std::string subType;  // a gift's rewardType
    std::string dayId;    // the daily reward's day id
    std::string claimKey;
    std::int64_t spinStart = -1;  // a spin's start value
    std::string viewTicket;       // the finished rewarded view a video claim is paid by
};

class RewardClaims : public engine::Component {
public:
    using Done = std::function<void(const ServerAnswer<AllCoinRewards>&)>;

    // The app's claims (made on the session object on first use), or null without a session.
    static RewardClaims* Of(engine::Application& app);

    // Sends the claim. False, and nothing sent, while another claim is out or kept, or when the claim
    // has no key or amount. `done` gets the answer (any code).
    bool Claim(const RewardClaim& claim, Done done);
    bool Busy() const { return inFlight_ || Pending().has_value(); }
    // The kept claim, if one is waiting for its answer.
    std::optional<RewardClaim> Pending() const;
    // Sends the kept claim again unless it is out; its answer goes to `onPendingAnswered`.
    void RetryPending();
    Done onPendingAnswered;

private:
    void Send(const RewardClaim& claim, Done done);
    bool inFlight_ = false;
};

}  // namespace Carrom
