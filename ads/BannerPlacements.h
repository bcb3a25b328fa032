#pragma once
// Which home screens carry a banner: while settings, the profile, the more-games page or the
// friends screen (without a social account) is open, the top banner is asked for (when the
// server's banner_ads_on_home allows it); when the last of them closes, every banner is hidden.
// Watches the screens frame by frame, so the screens themselves need no advertising code. A
// component of the home scene's canvas root. Main thread only.
#include <vector>

#include "engine/core/Component.h"

namespace Carrom {

class BannerPlacements : public engine::Component {
public:
    // The screens' objects; a screen that is not there is left out.
    std::vector<const engine::GameObject*> topBannerScreens;

protected:
    void LateUpdate() override;

private:
    bool shown_ = false;
};

}  // namespace Carrom
