#pragma once
// What the session object needs from the home scene's two controllers. The home scene's
// `HomeController` and `Home` components implement these; the session finds them by type after each
// return to "Home".
#include "common/Types.h"

namespace Carrom {

class SessionHomeController {
public:
    virtual ~SessionHomeController() = default;
    // Opens the HOME tab with `viewId` (TRICK_SHOT: the trick-shot level list), or the login panel
    // for a new user.
    virtual void GoToHome(ViewId viewId) = 0;
    // The spinner reward enables the button again when a spin is due.
    virtual void SetSpinWheelButtonActive(bool active) = 0;
};

class SessionHome {
public:
    virtual ~SessionHome() = default;
    virtual void Show(ViewId viewId) = 0;
};

}  // namespace Carrom
