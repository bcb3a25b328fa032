/*
 * Looks up the optional video service registered with the application.
 */
#include "rewards/RewardedVideo.h"

#include "engine/core/Application.h"

namespace Carrom {

RewardedVideo* RewardedVideoOf(engine::Application& app) {
    return app.Find<RewardedVideo>();
}

}  // namespace Carrom
