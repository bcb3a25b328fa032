#pragma once
// The AudioDevice on SDL_mixer: each clip is one decoded Mix_Chunk, each playing voice one mixer
// channel. SDL_mixer is a single mixer per process, so only one SdlAudioDevice can be open at a time;
// CreateAudioDevice hands a second Application a headless device instead.
//
// Pitch is done by resampling a copy of the chunk (SDL_mixer has no pitch of its own); copies are
// cached per clip and pitch.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

struct Time;

struct SdlAudioConfig {
    int frequency = 44100;
    int chunkSamples = 1024;  // mixer buffer: about 23 ms of latency at 44.1 kHz
    int channels = 32;        // voices to start with; doubled on demand up to maxChannels
    int maxChannels = 256;
};

class SdlAudioDevice final : public AudioDevice {
public:
    // Opens the default output. None, with the reason in `error`, when SDL's audio cannot start, no
    // output device opens, or the mixer is already open in this process.
    static std::shared_ptr<SdlAudioDevice> Open(const SdlAudioConfig& config, std::string* error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string_view backendName() const override { return "sdl"; }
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

    // Mixer channels sounding right now, of every source.
    int PlayingChannels() const;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct Pitched {
        std::vector<uint8_t> samples;  // owned here: a chunk made by Mix_QuickLoad_RAW only borrows them
        ChunkPtr chunk;
    };
    struct Clip {
        ChunkPtr chunk;
        double seconds = 0;
        std::map<int, Pitched> pitched;  // by pitch in hundredths
    };
    // A voice is a channel plus the play that started it: once the channel finishes, the mixer may
    // give it to another play, and the stamp tells the two apart.
    struct Voice {
        int channel = -1;
        uint64_t play = 0;
    };
    struct Source {
        AudioSourceSettings settings;
        Voice main;
        std::vector<Voice> shots;
    };

    explicit SdlAudioDevice(const SdlAudioConfig& config);
    bool Sounding(const Voice& v) const;
    Source* Find(AudioSourceId id);
    const Source* Find(AudioSourceId id) const;
    Mix_Chunk* ChunkFor(Clip& clip, float pitch);
    std::optional<Voice> Start(Source& source, std::string_view clip, bool loop);
    void ApplyVolume(const Source& source);
    void Halt(const Voice& v);

    SdlAudioConfig config_;
    int channelCount_ = 0;
    std::vector<uint64_t> channelPlay_;  // per channel: the play last started on it
    uint64_t nextPlay_ = 1;
    std::unordered_map<std::string, Clip> clips_;
    std::unordered_map<uint32_t, Source> sources_;
    uint32_t nextSource_ = 1;
    std::unordered_set<std::string> reported_;
};

// The real output when one can be opened, else (one log line saying why) a HeadlessAudioDevice on
// real time, so a game without a sound card (CI, a server box) runs unchanged.
std::shared_ptr<AudioDevice> CreateAudioDevice(const Time& time, const SdlAudioConfig& config = {});

}  // namespace engine
