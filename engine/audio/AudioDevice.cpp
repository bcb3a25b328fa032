/*
 * Limits playback values to their ranges and loads clips by resource name, resolving the name to a
 * file before the device sees it.
 */
#include "engine/audio/AudioDevice.h"

#include <cmath>

#include "engine/resources/Resources.h"

namespace engine {

float ClampVolume(float volume) {
    // NaN fails every comparison, so without this test it would pass through the clamp unchanged.
    if (std::isnan(volume)) return 0;
    return volume < 0 ? 0 : (volume > 1 ? 1 : volume);
}

float ClampPitch(float pitch) {
    if (std::isnan(pitch)) return 1;
    return pitch < kMinPitch ? kMinPitch : (pitch > kMaxPitch ? kMaxPitch : pitch);
}

AudioStatus LoadClipResource(AudioDevice& device, const Resources& resources, const std::string& key,
                             std::string_view name) {
    std::optional<std::filesystem::path> file = resources.Resolve(name, {".wav"});
    if (!file)
        return AudioStatus::Failure("no sound file '" + std::string(name) + ".wav' under the asset roots");
    return device.LoadClip(key, *file);
}

}  // namespace engine
