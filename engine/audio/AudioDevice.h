#pragma once
// Sound output for the game: clips loaded once under a key, and sources that play them. A source is
// one voice of the game (the music, the pocket sound): it plays one clip at a time, looped or once,
// and any number of overlapping one-shots beside it, all under its own volume, pitch and mute.
//
// Threading: main thread only. Backends: sdl/SdlAudioDevice (SDL_mixer) and
// headless/HeadlessAudioDevice (plays nothing, records every call and simulates clip lengths).
// Whoever builds the Application picks one and registers it with InstallAudioDevice.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

class Application;
class Resources;

// Success, or why a clip could not be loaded. Failures are values: a missing sound never stops a game.
class [[nodiscard]] AudioStatus {
public:
    static AudioStatus Success() { return AudioStatus{}; }
    static AudioStatus Failure(std::string message) { return AudioStatus{std::move(message)}; }
    bool Ok() const { return error_.empty(); }
    explicit operator bool() const { return Ok(); }
    const std::string& error() const { return error_; }

private:
    AudioStatus() = default;
    explicit AudioStatus(std::string message) : error_(std::move(message)) {}
    std::string error_;
};

// A source made by CreateSource. Ids are never reused by one device.
struct AudioSourceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const AudioSourceId&) const = default;
};

// What a source plays with. Volume is 0..1, pitch a speed factor (2 plays twice as fast and an octave
// up); both are clamped by the device.
struct AudioSourceSettings {
    std::string name;  // for logs and recordings
    float volume = 1;
    float pitch = 1;
    bool mute = false;
};

constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;
float ClampVolume(float volume);
float ClampPitch(float pitch);  // also maps NaN to 1

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual std::string_view backendName() const = 0;  // "sdl" or "headless"

    // Loads the WAV file as the clip `key`, replacing a clip of that key (which stops where it plays).
    // A missing, unreadable or malformed file fails with a message naming it.
    virtual AudioStatus LoadClip(const std::string& key, const std::filesystem::path& file) = 0;
    // Length of a loaded clip at pitch 1, in seconds; none for an unknown key.
    virtual std::optional<double> ClipSeconds(std::string_view key) const = 0;
    bool HasClip(std::string_view key) const { return ClipSeconds(key).has_value(); }

    virtual AudioSourceId CreateSource(std::string name) = 0;
    // Stops what the source plays and forgets it; later calls with its id are ignored.
    virtual void DestroySource(AudioSourceId source) = 0;

    // Plays `clip` on the source from its start, replacing the source's current clip (not its
    // one-shots). False when the clip is unknown (logged once per clip) or no voice is free.
    virtual bool Play(AudioSourceId source, std::string_view clip, bool loop) = 0;
    // Plays `clip` once beside whatever the source plays already; one-shots overlap each other.
    virtual bool PlayOneShot(AudioSourceId source, std::string_view clip) = 0;
    // Ends the source's clip and all of its one-shots.
    virtual void Stop(AudioSourceId source) = 0;
    // A muted source keeps playing silently, so unmuting resumes mid-clip.
    virtual void SetMute(AudioSourceId source, bool mute) = 0;
    virtual void SetVolume(AudioSourceId source, float volume) = 0;  // applies at once, also mid-clip
    virtual void SetPitch(AudioSourceId source, float pitch) = 0;    // applies from the next play
    // True while the source's clip or any of its one-shots is still sounding (muted counts). A clip
    // played once stops counting when it has finished.
    virtual bool IsPlaying(AudioSourceId source) const = 0;
    virtual std::optional<AudioSourceSettings> Settings(AudioSourceId source) const = 0;
};

// Loads the clip `key` from the resource `name` + ".wav" (e.g. "Audio/OnPocket").
AudioStatus LoadClipResource(AudioDevice& device, const Resources& resources, const std::string& key,
                             std::string_view name);

// Registers `device` as the Application's AudioDevice (and under its own type, so tests can reach the
// headless recorder). The device needs no frame hook: it answers from its own clock.
template <class T>
T& InstallAudioDevice(Application& app, std::shared_ptr<T> device);

}  // namespace engine

#include "engine/core/Application.h"

namespace engine {

template <class T>
T& InstallAudioDevice(Application& app, std::shared_ptr<T> device) {
    T& ref = *device;
    app.services().Register<AudioDevice>(std::shared_ptr<AudioDevice>(device));
    if constexpr (!std::is_same_v<T, AudioDevice>) app.services().Register<T>(std::move(device));
    return ref;
}

}  // namespace engine
