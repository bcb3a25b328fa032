#pragma once
// The sound service: one clip per AudioKey, each on its own source with the volume, pitch and loop the
// scene gives it. One instance per Application: the first AudioManager made (on the "Home" scene's
// root object) keeps its object across scene loads and answers AudioManager::Of(app); copies that
// later scenes bring remove themselves.
//
// Needs, registered before its object is created: an engine::AudioDevice and a SoundSwitches. Clips
// are loaded in Awake from the resources "Audio/<key name>" when an engine::Resources is registered,
// or later through LoadClips. Main thread only.
#include <array>
#include <optional>
#include <string_view>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace engine {
class Resources;
}

namespace Carrom {

class SoundSwitches;

enum class AudioKey {
    Background = 0,
    Notification = 1,
    ButtonClick = 2,
    CoinCollection = 3,
    Spinner = 4,
    SelectionClick = 5,
    OnTurn = 6,
    OnStrike = 7,
    OnCollideWithMens = 8,
    OnCollideWithBoard = 9,
    OnPocket = 10,
    Collect = 11,
    OnFoul = 12,
    Timer = 13,
    StrikeMove = 14,
    StrikeHit = 15,
    Penalty = 16,
    CoinBettings = 17,
};
constexpr int kAudioKeyCount = 18;

// "Background", "OnPocket", ...: also the clip's file name.
std::string_view ToString(AudioKey key);
// Refuses numbers outside 0..17 (values read from saved or received data).
std::optional<AudioKey> ToAudioKey(int value);

// How one key sounds. `loop` applies to keys other than Background, which always loops.
struct AudioClipSettings {
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed factor, 0.25..4
    bool loop = false;
};

class AudioManager : public engine::Component {
public:
    // Starts from DefaultSettings(); a scene may pass its own before the component wakes.
    AudioManager();
    explicit AudioManager(const std::array<AudioClipSettings, kAudioKeyCount>& settings);

    // The Application's sound service, or null before one woke.
    static AudioManager* Of(engine::Application& app);

    // What a shipped scene uses: quiet looping music under full-volume effects.
    static std::array<AudioClipSettings, kAudioKeyCount> DefaultSettings();

    // Background: when the music switch is on, starts it looping unless it already plays.
    // Any other key: when the sound switch is on and that sound is not already playing, plays it once.
    void Play(AudioKey key);
    // When the sound switch is on, plays the clip as a one-shot overlapping whatever plays already.
    void PlayOnShot(AudioKey key);
    // Ends the key's sound and its one-shots.
    void Stop(AudioKey key);
    // status true silences the key without stopping it.
    void Mute(AudioKey key, bool status);
    bool IsAudioPlaying(AudioKey key) const;

    void Configure(AudioKey key, const AudioClipSettings& settings);  // applies at once
    const AudioClipSettings& Settings(AudioKey key) const { return settings_[Index(key)]; }

    // Loads every key's clip "Audio/<key name>.wav" from the asset roots; missing ones are logged
    // once each and stay silent. Returns how many loaded.
    int LoadClips(const engine::Resources& resources);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static int Index(AudioKey key) { return static_cast<int>(key); }
    void ApplySettings(AudioKey key);
    bool IsActiveInstance() const { return device_ != nullptr; }
    const SoundSwitches& Switches() const;
    // A copy that removed itself hands calls that still reach it to the serving instance.
    template <class F>
    void Forward(F&& call) {
        if (AudioManager* serving = Of(app()); serving && serving != this) call(serving);
    }

    std::array<AudioClipSettings, kAudioKeyCount> settings_;
    std::array<engine::AudioSourceId, kAudioKeyCount> sources_{};
    engine::AudioDevice* device_ = nullptr;  // set only on the instance that serves the Application
};

}  // namespace Carrom
