/*
 * Answers one polling action, running the acknowledgement and the fetch of the next batch inside
 * one store write, so that messages acknowledged by a call are marked before its answer is
 * gathered.
 */
#include "services/gameserver/NotificationActions.h"

namespace Carrom::GameServer {

void NotificationActions::Register(ActionRouter& router) {
    router.Add("getNotifications", SignIn::UserAndToken,
               [this](ActionContext& c) { return GetNotifications(c); });
}

AnswerJson NotificationActions::GetNotifications(ActionContext& c) {
    const auto acknowledged =
        c.form.OptionalInteger("acknowledged_id", 0, std::numeric_limits<std::int64_t>::max(), 0);
    if (c.form.Failed()) return Fail<NotificationsResponse>(c.form.Error());
    NotificationsResponse response;
    WriteStore(c, [&](GameStoreWriter& w) {
        // A request without the field yields 0, which acknowledges nothing.
        if (*acknowledged > 0) w.MarkNotificationsDelivered(c.userId, *acknowledged, c.nowMs);
        for (auto& row : w.UndeliveredNotifications(c.userId, kMaxPerAnswer))
            response.notifications.push_back({row.id, std::move(row.payloadJson)});
        return true;
    });
    return Ok(response);
}

}  // namespace Carrom::GameServer
