#pragma once
// What the game reports about itself: "logAnalyticsEvents" takes one batch of named events (only
// sent by devices whose player agreed), "reportCrash" one crash report the player chose to send.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

class AnalyticsActions {
public:
    static constexpr std::size_t kMaxEventsPerBatch = 100;
    static constexpr std::size_t kMaxCrashReportBytes = 64 * 1024;

    explicit AnalyticsActions(ServerParts& parts) : parts_(parts) {}
    void Register(ActionRouter& router);

private:
    AnswerJson LogAnalyticsEvents(ActionContext& context);
    AnswerJson ReportCrash(ActionContext& context);

    ServerParts& parts_;
};

}  // namespace Carrom::GameServer
