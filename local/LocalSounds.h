#pragma once
// Sounds of a match through the Application's sound service, when it has one (headless runs and
// tests have none, and play silently).
#include "engine/core/Application.h"
#include "shell/AudioManager.h"

namespace Carrom {

inline void PlaySound(engine::Application& app, AudioKey key, bool oneShot) {
    AudioManager* audio = AudioManager::Of(app);
    if (!audio) return;
    if (oneShot)
        audio->PlayOnShot(key);
    else
        audio->Play(key);
}

}  // namespace Carrom
