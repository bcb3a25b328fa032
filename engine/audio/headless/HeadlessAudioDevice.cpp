/*
 * Simulates playback with timestamps alone: starting a clip stores the moment it will end, and
 * queries compare that moment with the clock. Nothing ticks or expires by itself, so finished
 * voices may linger in a source until they are replaced, pruned or stopped, and readers go through
 * Sounding. Each source has one main voice and a list of one-shots. Calls that change state also
 * append to records_, refused ones included, while queries leave no record.
 */
#include "engine/audio/headless/HeadlessAudioDevice.h"

#include <algorithm>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// The Time object is held by reference and read on each call, so it must outlive the device.
HeadlessAudioDevice::HeadlessAudioDevice(const Time& time, AudioClock clock) : time_(time), clock_(clock) {}

double HeadlessAudioDevice::Now() const {
    return clock_ == AudioClock::Realtime ? time_.realtimeSinceStartup : time_.time;
}

AudioStatus HeadlessAudioDevice::LoadClip(const std::string& key, const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    std::optional<WavInfo> info;
    // Both steps write to the same error string, so the failure message below gives the reason
    // from whichever one refused the file.
    if (ReadSoundFile(file, bytes, &error)) info = ParseWav(bytes, &error);
    Record(AudioCall::LoadClip, nullptr, key, false, 0, info.has_value());
    if (!info) return AudioStatus::Failure("sound '" + key + "' from " + file.string() + ": " + error);
    clips_[key] = info->seconds;
    // Forgets the earlier warning, so the key could be reported again if it were ever missing.
    reportedClips_.erase(key);
    // A replaced clip ends wherever it was sounding, as SDL_mixer halts a freed chunk.
    for (auto& [id, s] : sources_) {
        if (s.main && s.main->clip == key) s.main.reset();
        std::erase_if(s.shots, [&](const Voice& v) { return v.clip == key; });
    }
    return AudioStatus::Success();
}

std::optional<double> HeadlessAudioDevice::ClipSeconds(std::string_view key) const {
    auto it = clips_.find(std::string(key));
    if (it == clips_.end()) return std::nullopt;
    return it->second;
}

AudioSourceId HeadlessAudioDevice::CreateSource(std::string name) {
    // Ids count up and are not reused, so a stale id cannot reach a newer source.
    const AudioSourceId id{nextSource_++};
    Source& s = sources_[id.value];
    s.settings.name = std::move(name);
    Record(AudioCall::CreateSource, &s, {}, false, 0, true);
    return id;
}

void HeadlessAudioDevice::DestroySource(AudioSourceId id) {
    Source* s = Find(id);
    // Recorded before the erase, because the record copies the source's name.
    Record(AudioCall::DestroySource, s, {}, false, 0, s != nullptr);
    if (s) sources_.erase(id.value);
}

// Builds a voice without attaching it; Play puts it in main and PlayOneShot in shots. An unloaded
// clip gives none.
std::optional<HeadlessAudioDevice::Voice> HeadlessAudioDevice::Start(std::string_view clip,
                                                                     const Source& source, bool loop) {
    auto it = clips_.find(std::string(clip));
    if (it == clips_.end()) {
        // insert reports true only for a new key, so a missing clip warns once however often it is
        // played, naming the first source that asked.
        if (reportedClips_.insert(std::string(clip)).second)
            LogWarning("audio: no clip '" + std::string(clip) + "' loaded; '" + source.settings.name +
                       "' stays silent");
        return std::nullopt;
    }
    // A 3-second clip started at 10 with pitch 1.5 ends at 10 + 3 / 1.5 = 12. The end is fixed
    // here, so a later SetPitch affects only later plays. For a loop the end time is ignored.
    return Voice{it->first, Now() + it->second / source.settings.pitch, loop};
}

bool HeadlessAudioDevice::Play(AudioSourceId id, std::string_view clip, bool loop) {
    Source* s = Find(id);
    std::optional<Voice> v = s ? Start(clip, *s, loop) : std::nullopt;
    Record(AudioCall::Play, s, clip, loop, 0, v.has_value());
    if (!v) return false;
    // Replaces whatever the source was playing, but leaves its one-shots sounding.
    s->main = std::move(v);
    return true;
}

bool HeadlessAudioDevice::PlayOneShot(AudioSourceId id, std::string_view clip) {
    Source* s = Find(id);
    std::optional<Voice> v = s ? Start(clip, *s, false) : std::nullopt;
    Record(AudioCall::PlayOneShot, s, clip, false, 0, v.has_value());
    if (!v) return false;
    // Finished one-shots are dropped here so the list does not grow with every effect played.
    std::erase_if(s->shots, [&](const Voice& shot) { return !Sounding(shot); });
    s->shots.push_back(std::move(*v));
    return true;
}

void HeadlessAudioDevice::Stop(AudioSourceId id) {
    Source* s = Find(id);
    Record(AudioCall::Stop, s, {}, false, 0, s != nullptr);
    if (!s) return;
    s->main.reset();
    s->shots.clear();
}

void HeadlessAudioDevice::SetMute(AudioSourceId id, bool mute) {
    Source* s = Find(id);
    Record(AudioCall::SetMute, s, {}, false, mute ? 1.f : 0.f, s != nullptr);
    if (s) s->settings.mute = mute;
}

void HeadlessAudioDevice::SetVolume(AudioSourceId id, float volume) {
    Source* s = Find(id);
    // Clamped before recording, so the record shows the value in effect and not the one asked for.
    volume = ClampVolume(volume);
    Record(AudioCall::SetVolume, s, {}, false, volume, s != nullptr);
    if (s) s->settings.volume = volume;
}

void HeadlessAudioDevice::SetPitch(AudioSourceId id, float pitch) {
    Source* s = Find(id);
    pitch = ClampPitch(pitch);
    Record(AudioCall::SetPitch, s, {}, false, pitch, s != nullptr);
    if (s) s->settings.pitch = pitch;
}

bool HeadlessAudioDevice::IsPlaying(AudioSourceId id) const {
    const Source* s = Find(id);
    if (!s) return false;
    if (s->main && Sounding(*s->main)) return true;
    return std::any_of(s->shots.begin(), s->shots.end(), [&](const Voice& v) { return Sounding(v); });
}

std::optional<AudioSourceSettings> HeadlessAudioDevice::Settings(AudioSourceId id) const {
    const Source* s = Find(id);
    if (!s) return std::nullopt;
    return s->settings;
}

// Refused calls are left out, and an empty clip matches records of any clip.
std::size_t HeadlessAudioDevice::Count(AudioCall call, std::string_view clip) const {
    return std::size_t(std::count_if(records_.begin(), records_.end(), [&](const AudioRecord& r) {
        return r.accepted && r.call == call && (clip.empty() || r.clip == clip);
    }));
}

std::string HeadlessAudioDevice::CurrentClip(AudioSourceId id) const {
    const Source* s = Find(id);
    // main can still hold a clip that has run out, so having a voice is not enough.
    return s && s->main && Sounding(*s->main) ? s->main->clip : std::string();
}

std::size_t HeadlessAudioDevice::PlayingOneShots(AudioSourceId id) const {
    const Source* s = Find(id);
    if (!s) return 0;
    return std::size_t(
        std::count_if(s->shots.begin(), s->shots.end(), [&](const Voice& v) { return Sounding(v); }));
}

HeadlessAudioDevice::Source* HeadlessAudioDevice::Find(AudioSourceId id) {
    auto it = sources_.find(id.value);
    return it == sources_.end() ? nullptr : &it->second;
}

const HeadlessAudioDevice::Source* HeadlessAudioDevice::Find(AudioSourceId id) const {
    auto it = sources_.find(id.value);
    return it == sources_.end() ? nullptr : &it->second;
}

void HeadlessAudioDevice::Record(AudioCall call, const Source* source, std::string_view clip, bool loop,
                                 float value, bool accepted) {
    // Both clocks are stored whichever one the device runs on. A null source, from LoadClip or an
    // unknown id, leaves the name empty.
    records_.push_back(AudioRecord{call, time_.time, time_.realtimeSinceStartup,
                                   source ? source->settings.name : std::string(), std::string(clip), loop,
                                   value, accepted});
}

}  // namespace engine
