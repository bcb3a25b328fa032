#pragma once
// An AudioDevice that makes no sound. It reads the same WAV files as the real backend (so a broken
// asset fails the same way), records every call with the Application's clocks, and keeps each clip
// "playing" for its length divided by the pitch, measured on the clock it was given: real time like
// a sound card by default, or game time for tests that step it.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct Time;

enum class AudioClock { Realtime, GameTime };

enum class AudioCall {
    LoadClip,
    CreateSource,
    DestroySource,
    Play,
    PlayOneShot,
    Stop,
    SetMute,
    SetVolume,
    SetPitch
};

// One call the device received. `accepted` is false for a call that was refused (unknown clip,
// unknown source, unreadable file).
struct AudioRecord {
    AudioCall call = AudioCall::Play;
    double gameTime = 0;
    double realTime = 0;
    std::string source;  // name of the source; empty for LoadClip
    std::string clip;    // Play, PlayOneShot, LoadClip
    bool loop = false;   // Play
    float value = 0;     // SetVolume and SetPitch: the clamped value; SetMute: 1 or 0
    bool accepted = true;
};

class HeadlessAudioDevice final : public AudioDevice {
public:
    explicit HeadlessAudioDevice(const Time& time, AudioClock clock = AudioClock::Realtime);

    std::string_view backendName() const override { return "headless"; }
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

    // What was asked of the device, oldest first.
    const std::vector<AudioRecord>& records() const { return records_; }
    // Accepted calls of one kind, optionally for one clip only.
    std::size_t Count(AudioCall call, std::string_view clip = {}) const;
    // The clip the source plays now (looped or once, one-shots aside), or empty.
    std::string CurrentClip(AudioSourceId source) const;
    // One-shots of the source still sounding.
    std::size_t PlayingOneShots(AudioSourceId source) const;
    void ClearRecords() { records_.clear(); }

private:
    struct Voice {
        std::string clip;
        double endsAt = 0;  // on the device clock
        bool loop = false;
    };
    struct Source {
        AudioSourceSettings settings;
        std::optional<Voice> main;
        std::vector<Voice> shots;
    };

    double Now() const;
    bool Sounding(const Voice& v) const { return v.loop || Now() < v.endsAt; }
    Source* Find(AudioSourceId id);
    const Source* Find(AudioSourceId id) const;
    std::optional<Voice> Start(std::string_view clip, const Source& source, bool loop);
    void Record(AudioCall call, const Source* source, std::string_view clip, bool loop, float value,
                bool accepted);

    const Time& time_;
    AudioClock clock_;
    std::unordered_map<std::string, double> clips_;  // key -> seconds
    std::unordered_map<uint32_t, Source> sources_;
    uint32_t nextSource_ = 1;
    std::unordered_set<std::string> reportedClips_;
    std::vector<AudioRecord> records_;
};

}  // namespace engine
