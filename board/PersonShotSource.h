#pragma once
// A person's shots: the slider's knob places the striker, a press on the striker and a pull back
// aims, the release shoots. The slider and the placement circles show only during this source's turn.
#include <functional>
#include <string>

#include "board/Shot.h"

namespace Carrom {

class PersonShotSource : public ShotSource {
public:
    // The design the person's striker wears (their chosen striker); "Common" when unset.
    std::function<std::string()> strikerDesign;

    engine::Routine PlayTurn(ShotExecutor& executor) override;
    // Binds the slider's input to `executor`; PlayTurn does it too.
    static void BindInput(ShotExecutor& executor);
};

}  // namespace Carrom
