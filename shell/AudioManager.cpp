/*
 * Plays the game's sounds through one audio source per key on the registered device. The first
 * instance to wake registers itself as the service, creates the sources and loads the clips; a
 * later one destroys its game object, and playback calls made on it are forwarded to the
 * registered instance. Starting a sound first consults the music or sound switch, while stopping
 * and muting do not. Volume and pitch are clamped before they are stored, then pushed to the
 * sources. The device and the switches must be registered before Awake runs.
 */
#include "shell/AudioManager.h"

#include <cassert>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "shell/SoundSwitches.h"

namespace Carrom {

namespace {
// Indexed by the key's numeric value, so the order must follow the enum. Each name also serves as
// the source name, the clip name and the file name under Audio/, so renaming an entry means
// renaming its sound file.
constexpr std::array<std::string_view, kAudioKeyCount> kNames = {
    "Background", "Notification", "ButtonClick",       "CoinCollection",     "Spinner",  "SelectionClick",
    "OnTurn",     "OnStrike",     "OnCollideWithMens", "OnCollideWithBoard", "OnPocket", "Collect",
    "OnFoul",     "Timer",        "StrikeMove",        "StrikeHit",          "Penalty",  "CoinBettings",
};
}  // namespace

std::string_view ToString(AudioKey key) {
    return kNames[static_cast<std::size_t>(key)];
}

// Accepts 0 to kAudioKeyCount - 1, which keeps a converted key usable as an index into the per-key
// arrays.
std::optional<AudioKey> ToAudioKey(int value) {
    if (value < 0 || value >= kAudioKeyCount) return std::nullopt;
    return static_cast<AudioKey>(value);
}

// Keys not mentioned here keep the defaults of AudioClipSettings.
std::array<AudioClipSettings, kAudioKeyCount> AudioManager::DefaultSettings() {
    std::array<AudioClipSettings, kAudioKeyCount> s{};
    auto set = [&](AudioKey k, float volume) { s[static_cast<std::size_t>(k)].volume = volume; };
    // Music sits well under the effects so the pieces stay audible over it.
    s[static_cast<std::size_t>(AudioKey::Background)] = {0.3f, 1.0f, true};
    // Sounds that repeat many times a shot are kept softer than the ones that mark an event.
    set(AudioKey::OnCollideWithMens, 0.7f);
    set(AudioKey::OnCollideWithBoard, 0.5f);
    set(AudioKey::StrikeMove, 0.4f);
    set(AudioKey::Timer, 0.7f);
    set(AudioKey::Spinner, 0.6f);
    set(AudioKey::ButtonClick, 0.8f);
    set(AudioKey::SelectionClick, 0.6f);
    return s;
}

AudioManager::AudioManager() : AudioManager(DefaultSettings()) {}

AudioManager::AudioManager(const std::array<AudioClipSettings, kAudioKeyCount>& settings)
    : settings_(settings) {
    for (AudioClipSettings& s : settings_) {
        s.volume = engine::ClampVolume(s.volume);
        s.pitch = engine::ClampPitch(s.pitch);
    }
}

AudioManager* AudioManager::Of(engine::Application& app) {
    return app.Find<AudioManager>();
}

void AudioManager::Awake() {
    // Tested before anything is created, so a duplicate makes no sources and does not replace the
    // registered service.
    if (AudioManager* existing = Of(app()); existing && existing != this) {
        gameObject().Destroy();
        return;
    }
    device_ = app().Find<engine::AudioDevice>();
    assert(device_ && "register an engine::AudioDevice before the AudioManager");
    assert(app().Find<SoundSwitches>() && "register SoundSwitches before the AudioManager");
    // Registration precedes LoadClips at the end, which does its work only on the active instance
    // and otherwise looks up the registered one.
    app().services().Provide<AudioManager>(this);
    app().world().DontDestroyOnLoad(gameObject());
    for (int i = 0; i < kAudioKeyCount; ++i) {
        const auto key = static_cast<AudioKey>(i);
        sources_[static_cast<std::size_t>(i)] = device_->CreateSource(std::string(ToString(key)));
        ApplySettings(key);
    }
    if (const auto* resources = app().Find<engine::Resources>()) LoadClips(*resources);
}

void AudioManager::OnDestroy() {
    // A duplicate that Awake discarded ends here too, and must not withdraw the service or destroy
    // sources it does not own.
    if (!IsActiveInstance()) return;
    app().services().Withdraw<AudioManager>(this);
    // The device may already be gone when the whole Application is torn down.
    if (auto* device = app().Find<engine::AudioDevice>(); device == device_)
        for (engine::AudioSourceId id : sources_) device_->DestroySource(id);
    device_ = nullptr;
}

// Returns how many clips loaded. A missing file or a failed load is logged and the loop goes on:
// with 18 keys, two files missing and one failing to load, the result is 15.
int AudioManager::LoadClips(const engine::Resources& resources) {
    if (!IsActiveInstance()) return Of(app()) ? Of(app())->LoadClips(resources) : 0;
    int loaded = 0;
    std::string missing;  // one line for all: a build without sounds would otherwise log eighteen
    for (int i = 0; i < kAudioKeyCount; ++i) {
        const std::string name(ToString(static_cast<AudioKey>(i)));
        std::optional<std::filesystem::path> file = resources.Resolve("Audio/" + name, {".wav"});
        if (!file) {
            missing += (missing.empty() ? "" : ", ") + name;
            continue;
        }
        if (engine::AudioStatus status = device_->LoadClip(name, *file); status)
            ++loaded;
        else
            engine::LogWarning("AudioManager: " + status.error());
    }
    if (!missing.empty())
        engine::LogWarning("AudioManager: no Audio/<key>.wav under the asset roots for " + missing);
    return loaded;
}

const SoundSwitches& AudioManager::Switches() const {
    return app().Get<SoundSwitches>();
}

// A key that is already playing is left to run, not restarted. Background follows the music switch
// and loops whatever its settings say; the other keys follow the sound switch and their own loop
// setting.
void AudioManager::Play(AudioKey key) {
    if (!IsActiveInstance()) return Forward([&](AudioManager* serving) { serving->Play(key); });
    const engine::AudioSourceId source = sources_[static_cast<std::size_t>(Index(key))];
    if (key == AudioKey::Background) {
        if (Switches().IsMusicOn() && !device_->IsPlaying(source)) device_->Play(source, ToString(key), true);
        return;
    }
    if (Switches().IsSoundOn() && !device_->IsPlaying(source))
        device_->Play(source, ToString(key), Settings(key).loop);
}

// Has no check for a playing source, unlike Play, so quick repeats such as piece collisions each
// reach the device.
void AudioManager::PlayOnShot(AudioKey key) {
    if (!IsActiveInstance()) return Forward([&](AudioManager* serving) { serving->PlayOnShot(key); });
    if (Switches().IsSoundOn())
        device_->PlayOneShot(sources_[static_cast<std::size_t>(Index(key))], ToString(key));
}

void AudioManager::Stop(AudioKey key) {
    if (!IsActiveInstance()) return Forward([&](AudioManager* serving) { serving->Stop(key); });
    device_->Stop(sources_[static_cast<std::size_t>(Index(key))]);
}

void AudioManager::Mute(AudioKey key, bool status) {
    if (!IsActiveInstance()) return Forward([&](AudioManager* serving) { serving->Mute(key, status); });
    device_->SetMute(sources_[static_cast<std::size_t>(Index(key))], status);
}

bool AudioManager::IsAudioPlaying(AudioKey key) const {
    if (!IsActiveInstance()) {
        const AudioManager* serving = Of(app());
        // Comparing with `this` stops the call from recursing endlessly if the registered instance
        // is itself not active.
        return serving && serving != this && serving->IsAudioPlaying(key);
    }
    return device_->IsPlaying(sources_[static_cast<std::size_t>(Index(key))]);
}

// Not forwarded, unlike the playback calls: an instance that is not active changes only its own
// copy. Values set before Awake are kept and reach the sources when Awake creates them.
void AudioManager::Configure(AudioKey key, const AudioClipSettings& settings) {
    AudioClipSettings& s = settings_[static_cast<std::size_t>(Index(key))];
    s = settings;
    s.volume = engine::ClampVolume(s.volume);
    s.pitch = engine::ClampPitch(s.pitch);
    if (IsActiveInstance()) ApplySettings(key);
}

// Loop is not pushed here because Play passes it on each start, so a changed loop setting takes
// effect at the next Play, while volume and pitch go to the source at once.
void AudioManager::ApplySettings(AudioKey key) {
    const engine::AudioSourceId source = sources_[static_cast<std::size_t>(Index(key))];
    device_->SetVolume(source, Settings(key).volume);
    device_->SetPitch(source, Settings(key).pitch);
}

}  // namespace Carrom
