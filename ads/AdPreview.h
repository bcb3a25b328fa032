#pragma once
// A developer's look at the house ads in the running game (`carrom --show-ad KIND`): once the home
// scene's ads are ready (consent settled, the unit loaded), shows one of KIND: "banner" (the top
// banner), "centre", "interstitial" or "rewarded" (a clip whose reward goes nowhere), once. A
// component of the session object. Main thread only.
#include <string>

#include "engine/core/Component.h"

namespace Carrom {

class AdPreview : public engine::Component {
public:
    static bool IsKind(const std::string& kind) {
        return kind == "banner" || kind == "centre" || kind == "interstitial" || kind == "rewarded";
    }
    std::string kind;

protected:
    void Update() override;

private:
    bool done_ = false;
};

}  // namespace Carrom
