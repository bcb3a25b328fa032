#pragma once
// An AudioDevice whose real output opens after the first frame is shown. Opening a sound device can
// take a tenth of a second (SDL tries one audio system after another, and with no sound card each
// refusal is slow), and the first frame needs no sound.
//
// Until Open() it answers as a HeadlessAudioDevice on real time: clips load (and their lengths are
// known), sources keep their settings, plays are remembered. Open() makes the real device, loads into it
// every clip loaded so far, makes every live source with its settings, and starts again from the top
// the looped clip of each source that still plays one (the music). One-shots and clips played once
// before Open() are not heard. Source ids stay the same across Open(). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"

namespace engine {

class HeadlessAudioDevice;
struct Time;

class DeferredAudioDevice final : public AudioDevice, public FrameSystem {
public:
    using Opener = std::function<std::shared_ptr<AudioDevice>()>;

    DeferredAudioDevice(const Time& time, Opener open);
    ~DeferredAudioDevice() override;
    // Registers a deferred device as the app's AudioDevice, opened by `open` at the start of the
    // second frame (after the first one has been presented).
    static DeferredAudioDevice& Install(Application& app, Opener open);

    // Opens the real device now; later calls do nothing. Should `open` give nothing, the headless
    // device stays.
    void Open();
    bool opened() const { return opened_; }

    void BeginFrame(Application& app) override;

    std::string_view backendName() const override;
    AudioStatus LoadClip(const std::string& key, const std::filesystem::path& file) override;
    std::optional<double> ClipSeconds(std::string_view key) const override;
    AudioSourceId CreateSource(std::string name) override;
    void DestroySource(AudioSourceId source) override;
    bool Play(AudioSourceId source, std::string_view clip, bool loop) override;
    bool PlayOneShot(AudioSourceId source, std::string_view clip) override;
    void Stop(AudioSourceId source) override;
    void SetMute(AudioSourceId source, bool mute) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetPitch(AudioSourceId source, float pitch) override;
    bool IsPlaying(AudioSourceId source) const override;
    std::optional<AudioSourceSettings> Settings(AudioSourceId source) const override;

private:
    AudioDevice& Current() const { return *current_; }
    AudioSourceId Inner(AudioSourceId source) const;

    Opener open_;
    std::shared_ptr<HeadlessAudioDevice> headless_;
    std::shared_ptr<AudioDevice> real_;
    AudioDevice* current_;
    bool opened_ = false;
    std::vector<std::pair<std::string, std::filesystem::path>> clips_;  // loaded before Open, in order
    std::unordered_map<uint32_t, AudioSourceId> inner_;                 // our id -> the current device's
    std::unordered_map<uint32_t, std::string> loops_;                   // looped clip per source, before Open
    uint32_t nextSource_ = 1;
};

}  // namespace engine
