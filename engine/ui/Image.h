#pragma once
#include <memory>

#include "engine/resources/Picture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture (or a flat colour without one) filling its element's rect.
//   Simple  stretched to the rect (or fitted inside it when preserveAspect)
//   Sliced  nine slices by the picture's border: corners keep their size, edges and centre stretch
//   Filled  only the part fillAmount says: a bar growing from fillOrigin, or a pie sweeping from the top
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left or Right; Vertical: Bottom or Top; Radial360: the sweep starts at Top.
    enum class FillOrigin { Left, Right, Bottom, Top };

    std::shared_ptr<const Picture> picture;
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    float fillAmount = 1;               // 0..1
    float pixelsPerUnitMultiplier = 1;  // design pixels per picture pixel of a sliced border

    void Emit(const UiDrawContext& ctx) const override;
};

}  // namespace engine
