#pragma once
#include "engine/core/Math.h"

namespace Carrom {

class CarromMen;

// What a man asks of whoever owns the board (the board itself, or a mode's manager).
class CarromMenOwner {
public:
    virtual ~CarromMenOwner() = default;
    // Unpocketed men inside the arrangement area.
    virtual int TotalCarromMenInsideTheRadius() const = 0;
    // Whether this man lies inside the arrangement area, whatever its status.
    virtual bool CarromMenInsideTheRadius(const CarromMen& man) const = 0;
    // A free point on the return lines, or the world origin when all are full.
    virtual engine::Vec2 ReturnFoulCarrommenPosition() const = 0;
};

}  // namespace Carrom
