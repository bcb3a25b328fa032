#pragma once
// "checkRoomAccess": the room service asks whether a user id and access token belong together
// before it lets a connection act as that user. The router's sign-in check is the whole answer:
// "OK" when they match, "LOGOUT" when they do not. Nothing is read or written besides.
#include "services/gameserver/ActionRouter.h"

namespace Carrom::GameServer {

void RegisterRoomAccessAction(ActionRouter& router);

}  // namespace Carrom::GameServer
