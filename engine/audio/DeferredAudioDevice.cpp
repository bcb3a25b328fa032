/*
 * Forwards each audio call to whichever device current_ points at, translating the caller's source
 * id into that device's own id through inner_. Up to the switch, LoadClip and Play also note
 * accepted clips and running loops in clips_ and loops_, while volume, pitch, mute and name live
 * in the headless device. Open replays all of that into the real device, rewrites inner_ and only
 * then moves current_ over and drops the headless device.
 */
#include "engine/audio/DeferredAudioDevice.h"

#include "engine/audio/headless/HeadlessAudioDevice.h"

namespace engine {

// current_ is taken from headless_, which works because the members are declared, and so
// initialized, in that order.
DeferredAudioDevice::DeferredAudioDevice(const Time& time, Opener open)
    : open_(std::move(open)),
      headless_(std::make_shared<HeadlessAudioDevice>(time, AudioClock::Realtime)),
      current_(headless_.get()) {}

DeferredAudioDevice::~DeferredAudioDevice() = default;

DeferredAudioDevice& DeferredAudioDevice::Install(Application& app, Opener open) {
    auto device = std::make_shared<DeferredAudioDevice>(app.time(), std::move(open));
    // The local shared_ptr ends with this function, so the returned reference stays good only
    // while the app keeps its own share.
    DeferredAudioDevice& ref = InstallAudioDevice(app, device);
    app.AddSystem(ref);
    return ref;
}

void DeferredAudioDevice::BeginFrame(Application& app) {
    // Frame 1 builds and shows the first screen; the device opens as frame 2 begins.
    if (!opened_ && app.time().frameCount >= 2) Open();
}

void DeferredAudioDevice::Open() {
    if (opened_) return;
    // Set before the opener runs, so an opener that gives nothing is not tried again on each later
    // frame.
    opened_ = true;
    real_ = open_ ? open_() : nullptr;
    if (!real_) return;
    // Clips go in before the sources, since the loops restarted below need them.
    for (const auto& [key, file] : clips_) (void)real_->LoadClip(key, file);  // each loaded once already
    clips_.clear();
    for (auto& [id, inner] : inner_) {
        // The entry still holds the headless id here; it must be read before inner is overwritten.
        const std::optional<AudioSourceSettings> s = headless_->Settings(inner);
        AudioSourceId made = real_->CreateSource(s ? s->name : std::string());
        if (s) {
            real_->SetVolume(made, s->volume);
            real_->SetPitch(made, s->pitch);
            real_->SetMute(made, s->mute);
        }
        // Played after the settings are applied, because a device may fix the pitch when a clip
        // starts.
        if (auto loop = loops_.find(id); loop != loops_.end()) real_->Play(made, loop->second, true);
        inner = made;
    }
    loops_.clear();
    current_ = real_.get();
    headless_.reset();
}

// An unknown or destroyed id gives a default id, which tests false; callers use that to skip the
// forward.
AudioSourceId DeferredAudioDevice::Inner(AudioSourceId source) const {
    auto it = inner_.find(source.value);
    return it == inner_.end() ? AudioSourceId{} : it->second;
}

std::string_view DeferredAudioDevice::backendName() const {
    return Current().backendName();
}

AudioStatus DeferredAudioDevice::LoadClip(const std::string& key, const std::filesystem::path& file) {
    AudioStatus status = Current().LoadClip(key, file);
    // A key loaded twice is listed twice, and replaying in order leaves the later file in place.
    if (!real_ && status) clips_.emplace_back(key, file);
    return status;
}

std::optional<double> DeferredAudioDevice::ClipSeconds(std::string_view key) const {
    return Current().ClipSeconds(key);
}

AudioSourceId DeferredAudioDevice::CreateSource(std::string name) {
    const AudioSourceId id{nextSource_++};
    inner_[id.value] = Current().CreateSource(std::move(name));
    return id;
}

void DeferredAudioDevice::DestroySource(AudioSourceId source) {
    const AudioSourceId inner = Inner(source);
    if (!inner) return;
    Current().DestroySource(inner);
    inner_.erase(source.value);
    loops_.erase(source.value);
}

bool DeferredAudioDevice::Play(AudioSourceId source, std::string_view clip, bool loop) {
    const AudioSourceId inner = Inner(source);
    if (!inner) return false;
    const bool ok = Current().Play(inner, clip, loop);
    // A source has one main clip, so playing a different loop overwrites the entry and a clip
    // played once removes it.
    if (!real_) {
        if (ok && loop)
            loops_[source.value] = std::string(clip);
        else
            loops_.erase(source.value);
    }
    return ok;
}

bool DeferredAudioDevice::PlayOneShot(AudioSourceId source, std::string_view clip) {
    const AudioSourceId inner = Inner(source);
    return inner && Current().PlayOneShot(inner, clip);
}

void DeferredAudioDevice::Stop(AudioSourceId source) {
    if (const AudioSourceId inner = Inner(source)) Current().Stop(inner);
    loops_.erase(source.value);
}

void DeferredAudioDevice::SetMute(AudioSourceId source, bool mute) {
    if (const AudioSourceId inner = Inner(source)) Current().SetMute(inner, mute);
}

void DeferredAudioDevice::SetVolume(AudioSourceId source, float volume) {
    if (const AudioSourceId inner = Inner(source)) Current().SetVolume(inner, volume);
}

void DeferredAudioDevice::SetPitch(AudioSourceId source, float pitch) {
    if (const AudioSourceId inner = Inner(source)) Current().SetPitch(inner, pitch);
}

bool DeferredAudioDevice::IsPlaying(AudioSourceId source) const {
    const AudioSourceId inner = Inner(source);
    return inner && Current().IsPlaying(inner);
}

std::optional<AudioSourceSettings> DeferredAudioDevice::Settings(AudioSourceId source) const {
    const AudioSourceId inner = Inner(source);
    if (!inner) return std::nullopt;
    return Current().Settings(inner);
}

}  // namespace engine
