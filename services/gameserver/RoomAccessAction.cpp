/*
 * Registers a handler that ignores its context and answers success, leaving refusals to the
 * router's sign-in.
 */
#include "services/gameserver/RoomAccessAction.h"

namespace Carrom::GameServer {

void RegisterRoomAccessAction(ActionRouter& router) {
    router.Add("checkRoomAccess", SignIn::UserAndToken,
               [](ActionContext&) { return ActionAnswer(Ok(RequestResult{})); });
}

}  // namespace Carrom::GameServer
