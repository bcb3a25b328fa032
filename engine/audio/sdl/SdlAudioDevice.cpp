/*
 * Plays clips through SDL_mixer, giving each started sound a mixer channel of its own. Open brings
 * up SDL and the mixer, LoadClip converts files to the output format, and Start picks a chunk for
 * the source's pitch and claims a channel. The mixer reuses channels once they fall silent, so a
 * Voice pairs its channel with a play number, and channelPlay_ holds the number of the latest play
 * on each channel. Sounding compares the two, and halting or changing volume goes through it.
 * CreateAudioDevice falls back to the headless device when Open fails.
 */
#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/WavFile.h"
#include "engine/audio/headless/HeadlessAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Every chunk is converted to this layout on load, which the pitch resampler relies on.
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
// Two channels of 2-byte samples, so 4 bytes per frame.
constexpr int kFrameBytes = kOutputChannels * 2;
}  // namespace

void SdlAudioDevice::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

// Gives null on failure and undoes the SDL start on each path that got past it, as SDL counts
// subsystem starts and stops.
std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open(const SdlAudioConfig& config, std::string* error) {
    auto fail = [&](std::string message) -> std::shared_ptr<SdlAudioDevice> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("SDL audio did not start: ") + SDL_GetError());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Returns how many times the mixer has been opened, so anything but 0 means someone else holds
    // it. The mixer's channels are global to the process and cannot be shared between two devices.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the mixer is already open for another Application in this process");
    }
    // No changes allowed: SDL converts to the device itself, and our chunks keep one known layout.
    if (Mix_OpenAudioDevice(config.frequency, kFormat, kOutputChannels, config.chunkSamples, nullptr, 0) !=
        0) {
        // The message is copied before SDL shuts down, which could replace the stored error.
        std::string why = std::string("no output device opened: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    return std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice(config));
}

SdlAudioDevice::SdlAudioDevice(const SdlAudioConfig& config) : config_(config) {
    // At least one channel is requested, and the count the mixer reports back is the one kept.
    // channelPlay_ must always have an entry for each channel.
    channelCount_ = Mix_AllocateChannels(std::max(1, config.channels));
    channelPlay_.assign(std::size_t(channelCount_), 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    // Channels stop first so none is still reading a chunk when it is freed; the last call
    // balances the start in Open.
    Mix_HaltChannel(-1);
    clips_.clear();  // chunks go before the mixer closes
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioStatus SdlAudioDevice::LoadClip(const std::string& key, const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    std::optional<WavInfo> info;
    if (ReadSoundFile(file, bytes, &error)) info = ParseWav(bytes, &error);
    auto failure = [&](const std::string& why) {
        return AudioStatus::Failure("sound '" + key + "' from " + file.string() + ": " + why);
    };
    if (!info) return failure(error);
    // The stream reads straight from bytes without copying, so bytes must live until the chunk is
    // loaded. The size fits an int because ReadSoundFile caps it.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return failure(SDL_GetError());
    // The 1 makes the mixer close the stream, whether or not loading works.
    ChunkPtr chunk(Mix_LoadWAV_RW(rw, 1));
    if (!chunk) return failure(Mix_GetError());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Clip clip;
    // Measured on the converted chunk, hence with the output rate: 176400 bytes are 44100 frames,
    // or 1 second at 44100 Hz.
    clip.seconds = double(chunk->alen / kFrameBytes) / frequency;
    clip.chunk = std::move(chunk);
    // Freeing the old chunk halts the channels playing it, which matches the headless device.
    clips_[key] = std::move(clip);
    reported_.erase(key);
    return AudioStatus::Success();
}

std::optional<double> SdlAudioDevice::ClipSeconds(std::string_view key) const {
    auto it = clips_.find(std::string(key));
    if (it == clips_.end()) return std::nullopt;
    return it->second.seconds;
}

AudioSourceId SdlAudioDevice::CreateSource(std::string name) {
    const AudioSourceId id{nextSource_++};
    sources_[id.value].settings.name = std::move(name);
    return id;
}

void SdlAudioDevice::DestroySource(AudioSourceId id) {
    if (!Find(id)) return;
    // Stopped while the source can still be found; otherwise a loop would keep sounding with
    // nothing left that could halt it.
    Stop(id);
    sources_.erase(id.value);
}

// Gives the chunk to play at a pitch, resampling on first use and caching the result in the clip.
// The mixer has no pitch control of its own, so each pitch needs its own samples.
Mix_Chunk* SdlAudioDevice::ChunkFor(Clip& clip, float pitch) {
    // Rounding to hundredths limits the number of copies: 1.234 shares the copy for 1.23, and
    // 1.004 uses the original chunk.
    const int hundredths = int(std::lround(pitch * 100));
    if (hundredths == 100) return clip.chunk.get();
    if (auto it = clip.pitched.find(hundredths); it != clip.pitched.end()) return it->second.chunk.get();

    // Linear resampling: good enough for short effects, and the clips are made for pitch 1 anyway.
    const double step = hundredths / 100.0;
    const std::size_t inFrames = clip.chunk->alen / kFrameBytes;
    // At pitch 1.5, 44100 frames become 29400, which sound for two thirds of the time; at 0.5 they
    // become 88200.
    const std::size_t outFrames = std::max<std::size_t>(1, std::size_t(double(inFrames) / step));
    std::vector<int16_t> in(inFrames * kOutputChannels);
    std::memcpy(in.data(), clip.chunk->abuf, in.size() * sizeof(int16_t));
    std::vector<int16_t> out(outFrames * kOutputChannels);
    for (std::size_t f = 0; f < outFrames; ++f) {
        // With step 1.5, output frame 1 reads position 1.5, halfway between input frames 1 and 2.
        // At the end i1 is held at the last frame.
        const double at = double(f) * step;
        const std::size_t i0 = std::min(inFrames - 1, std::size_t(at));
        const std::size_t i1 = std::min(inFrames - 1, i0 + 1);
        const double t = at - double(i0);
        for (int c = 0; c < kOutputChannels; ++c) {
            const double a = in[i0 * kOutputChannels + c], b = in[i1 * kOutputChannels + c];
            out[f * kOutputChannels + c] = int16_t(std::lround(a + (b - a) * t));
        }
    }
    Pitched p;
    p.samples.resize(out.size() * sizeof(int16_t));
    std::memcpy(p.samples.data(), out.data(), p.samples.size());
    // The chunk points into p.samples and does not copy it, so the two are stored together and the
    // buffer must last as long as the chunk.
    p.chunk.reset(Mix_QuickLoad_RAW(p.samples.data(), Uint32(p.samples.size())));
    if (!p.chunk) {
        LogWarning(std::string("audio: pitched copy failed, playing at pitch 1: ") + Mix_GetError());
        return clip.chunk.get();
    }
    Mix_Chunk* chunk = p.chunk.get();
    clip.pitched.emplace(hundredths, std::move(p));
    return chunk;
}

std::optional<SdlAudioDevice::Voice> SdlAudioDevice::Start(Source& source, std::string_view clipKey,
                                                           bool loop) {
    auto it = clips_.find(std::string(clipKey));
    if (it == clips_.end()) {
        if (reported_.insert(std::string(clipKey)).second)
            LogWarning("audio: no clip '" + std::string(clipKey) + "' loaded; '" + source.settings.name +
                       "' stays silent");
        return std::nullopt;
    }
    Mix_Chunk* chunk = ChunkFor(it->second, source.settings.pitch);
    // -1 asks for any free channel; the loop count is -1 for endless and 0 for a single pass.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Doubles the channels when the play finds none, up to maxChannels: with a limit of 48, 16
    // grows to 32 and then 48. channelPlay_ grows along with them.
    while (channel < 0 && channelCount_ < config_.maxChannels) {
        channelCount_ = Mix_AllocateChannels(std::min(config_.maxChannels, channelCount_ * 2));
        channelPlay_.resize(std::size_t(channelCount_), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        LogWarning("audio: every mixer channel is busy; '" + std::string(clipKey) + "' dropped");
        return std::nullopt;
    }
    const Voice v{channel, nextPlay_++};
    // Marks the channel as belonging to this play. If channel 3 carried play 7 and now gets play
    // 12, the older voice no longer counts as sounding, and stopping its source leaves the new
    // sound alone.
    channelPlay_[std::size_t(channel)] = v.play;
    // A channel keeps the volume of its previous user, so it is set on every start. Volume 0.5
    // gives 64 of the mixer's 128.
    Mix_Volume(channel, source.settings.mute ? 0 : int(std::lround(source.settings.volume * MIX_MAX_VOLUME)));
    return v;
}

bool SdlAudioDevice::Play(AudioSourceId id, std::string_view clip, bool loop) {
    Source* s = Find(id);
    if (!s) return false;
    // Halting first frees the channel, so the new clip can take it even when all others are busy.
    Halt(s->main);
    s->main = {};
    std::optional<Voice> v = Start(*s, clip, loop);
    if (!v) return false;
    s->main = *v;
    return true;
}

bool SdlAudioDevice::PlayOneShot(AudioSourceId id, std::string_view clip) {
    Source* s = Find(id);
    if (!s) return false;
    // Pruned before starting, so finished voices do not pile up in the list.
    std::erase_if(s->shots, [&](const Voice& v) { return !Sounding(v); });
    std::optional<Voice> v = Start(*s, clip, false);
    if (!v) return false;
    s->shots.push_back(*v);
    return true;
}

void SdlAudioDevice::Stop(AudioSourceId id) {
    Source* s = Find(id);
    if (!s) return;
    Halt(s->main);
    for (const Voice& v : s->shots) Halt(v);
    s->main = {};
    s->shots.clear();
}

void SdlAudioDevice::SetMute(AudioSourceId id, bool mute) {
    if (Source* s = Find(id)) {
        // The volume setting is untouched, so unmuting brings back the earlier level.
        s->settings.mute = mute;
        ApplyVolume(*s);
    }
}

void SdlAudioDevice::SetVolume(AudioSourceId id, float volume) {
    if (Source* s = Find(id)) {
        s->settings.volume = ClampVolume(volume);
        ApplyVolume(*s);
    }
}

void SdlAudioDevice::SetPitch(AudioSourceId id, float pitch) {
    // Sounding voices keep their chunk; the new pitch is picked up by the next Start.
    if (Source* s = Find(id)) s->settings.pitch = ClampPitch(pitch);
}

bool SdlAudioDevice::IsPlaying(AudioSourceId id) const {
    const Source* s = Find(id);
    if (!s) return false;
    if (Sounding(s->main)) return true;
    return std::any_of(s->shots.begin(), s->shots.end(), [&](const Voice& v) { return Sounding(v); });
}

std::optional<AudioSourceSettings> SdlAudioDevice::Settings(AudioSourceId id) const {
    const Source* s = Find(id);
    if (!s) return std::nullopt;
    return s->settings;
}

int SdlAudioDevice::PlayingChannels() const {
    return Mix_Playing(-1);
}

// The channel test comes first because it guards the index into channelPlay_.
bool SdlAudioDevice::Sounding(const Voice& v) const {
    return v.channel >= 0 && channelPlay_[std::size_t(v.channel)] == v.play && Mix_Playing(v.channel) != 0;
}

// Does nothing for a voice that has ended or lost its channel to another play.
void SdlAudioDevice::Halt(const Voice& v) {
    if (Sounding(v)) Mix_HaltChannel(v.channel);
}

void SdlAudioDevice::ApplyVolume(const Source& s) {
    const int volume = s.settings.mute ? 0 : int(std::lround(s.settings.volume * MIX_MAX_VOLUME));
    if (Sounding(s.main)) Mix_Volume(s.main.channel, volume);
    for (const Voice& v : s.shots)
        if (Sounding(v)) Mix_Volume(v.channel, volume);
}

SdlAudioDevice::Source* SdlAudioDevice::Find(AudioSourceId id) {
    auto it = sources_.find(id.value);
    return it == sources_.end() ? nullptr : &it->second;
}

const SdlAudioDevice::Source* SdlAudioDevice::Find(AudioSourceId id) const {
    auto it = sources_.find(id.value);
    return it == sources_.end() ? nullptr : &it->second;
}

// Never returns null, so callers need no separate path for a machine without sound; time is used
// only by the fallback.
std::shared_ptr<AudioDevice> CreateAudioDevice(const Time& time, const SdlAudioConfig& config) {
    std::string error;
    if (auto device = SdlAudioDevice::Open(config, &error)) return device;
    LogWarning("audio: " + error + "; sound is off for this run");
    return std::make_shared<HeadlessAudioDevice>(time, AudioClock::Realtime);
}

}  // namespace engine
