/*
 * Writes 1 to the app's time scale when a pocket is enabled.
 */
#include "board/CarromHole.h"

#include "engine/core/Application.h"

namespace Carrom {

void CarromHole::OnEnable() {
    app().time().timeScale = 1;
}

}  // namespace Carrom
