#pragma once
// A man of a trick-shot level: the board's man, run with the mode's piece policy (TrickShotMode().men:
// drag growing by 1.0 a second up to 4.0, velocity kept when it stops, no break damping, moved onto
// the pocket and reported before it hides).
#include "board/CarromMen.h"

namespace CarromTrickShot {

using CarromMen = Carrom::CarromMen;

}  // namespace CarromTrickShot
