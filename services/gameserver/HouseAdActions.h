#pragma once
// The house ads: "getHouseAd" answers a placement with one of our creatives and counts it; for a
// rewarded video it also opens a view and hands out its ticket. "completeAdView" marks that view
// finished, but only once the clip's length has passed on the server's clock since it was issued.
// The coin claims that a video pays for check the ticket (ClaimVideoTicket, inside their write).
#include "services/gameserver/ActionRouter.h"
#include "services/gameserver/ViewTickets.h"

namespace Carrom::GameServer {

class HouseAdActions {
public:
    HouseAdActions(ServerParts& parts, const ViewTickets& tickets) : parts_(parts), tickets_(tickets) {}
    void Register(ActionRouter& router);

    // Inside a write: uses the ticket for one claim of `userId`. The refusal's message, or "" when
    // the ticket names a finished, unused view of that user (which is now used).
    static std::string ClaimVideoTicket(GameStoreWriter& writer, const ViewTickets& tickets,
                                        const std::string& ticket, std::int64_t userId, std::int64_t nowMs);
    static constexpr const char* kWatchFirst = "Watch the whole video to collect this reward.";

private:
    AnswerJson GetHouseAd(ActionContext& context);
    AnswerJson CompleteAdView(ActionContext& context);

    ServerParts& parts_;
    const ViewTickets& tickets_;
};

}  // namespace Carrom::GameServer
