// SDL_mixer on SDL's dummy output driver: a real mixer, real decoding and real channel bookkeeping,
// without a sound card. Waits poll the condition with a bound and never assert on durations.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>

#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/audio/tests/support/TestWav.h"
#include "engine/core/Time.h"

using namespace engine;
using engine::testing::ToneWav;
using engine::testing::WriteFile;

namespace {

// SDL reads the driver from the environment when its audio starts; each test sets its own.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (saved_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

bool WaitFor(const std::function<bool()>& done, Uint32 boundMs = 10000) {
    const Uint32 start = SDL_GetTicks();
    while (!done()) {
        if (SDL_GetTicks() - start > boundMs) return false;
        SDL_Delay(2);
    }
    return true;
}

struct SdlAudio : ::testing::Test {
    ScopedAudioDriver driver{"dummy"};
    engine::testing::TempFolder dir{"sdl_audio"};
    Time time;

    std::shared_ptr<SdlAudioDevice> OpenOrFail() {
        std::string error;
        auto device = SdlAudioDevice::Open({}, &error);
        EXPECT_TRUE(device) << error;
        return device;
    }
};

}  // namespace

TEST_F(SdlAudio, PlaysAClipOnceUntilItFinishes) {
    auto device = OpenOrFail();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->backendName(), "sdl");

    // The clip is resampled to the mixer's 44.1 kHz stereo; its length must survive that.
    AudioStatus status =
        device->LoadClip("Tone", WriteFile(dir.path() / "Tone.wav", ToneWav(0.05, 22050, 1)));
    ASSERT_TRUE(status.Ok()) << status.error();
    EXPECT_NEAR(*device->ClipSeconds("Tone"), 0.05, 1e-3);

    const AudioSourceId s = device->CreateSource("pocket");
    ASSERT_TRUE(device->Play(s, "Tone", false));
    EXPECT_TRUE(device->IsPlaying(s));
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(s); })) << "a clip played once must end";

    // The same for a pitched copy, which is made on first use.
    device->SetPitch(s, 0.5f);
    ASSERT_TRUE(device->Play(s, "Tone", false));
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(s); }));

    // A sound the art generator wrote, when this build made them.
    const std::filesystem::path generated =
        std::filesystem::path(CARROM_ASSET_DIR) / "Audio" / "OnPocket.wav";
    if (std::filesystem::exists(generated)) {
        AudioStatus real = device->LoadClip("OnPocket", generated);
        ASSERT_TRUE(real.Ok()) << real.error();
        ASSERT_TRUE(device->Play(s, "OnPocket", false));
        EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(s); }));
    }
}

TEST_F(SdlAudio, LoopsOneShotsStopAndMute) {
    auto device = OpenOrFail();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->LoadClip("Short", WriteFile(dir.path() / "Short.wav", ToneWav(0.02))).Ok());
    ASSERT_TRUE(device->LoadClip("Long", WriteFile(dir.path() / "Long.wav", ToneWav(30))).Ok());

    const AudioSourceId music = device->CreateSource("music");
    const AudioSourceId once = device->CreateSource("once");
    ASSERT_TRUE(device->Play(music, "Short", true));
    ASSERT_TRUE(device->Play(once, "Short", false));
    ASSERT_TRUE(WaitFor([&] { return !device->IsPlaying(once); }));
    EXPECT_TRUE(device->IsPlaying(music)) << "a looped clip outlives its own length";

    const AudioSourceId effects = device->CreateSource("effects");
    ASSERT_TRUE(device->PlayOneShot(effects, "Long"));
    ASSERT_TRUE(device->PlayOneShot(effects, "Long"));
    EXPECT_EQ(device->PlayingChannels(), 3) << "two overlapping one-shots beside the music";

    device->SetMute(effects, true);
    EXPECT_TRUE(device->IsPlaying(effects)) << "muted sources keep playing";
    device->Stop(effects);
    EXPECT_FALSE(device->IsPlaying(effects));
    EXPECT_TRUE(device->IsPlaying(music)) << "stopping one source leaves the others";
    device->Stop(music);
    EXPECT_EQ(device->PlayingChannels(), 0);

    // More voices than the mixer started with: it grows instead of dropping sounds.
    SdlAudioConfig small;
    EXPECT_GE(small.channels, 2);
    for (int i = 0; i < small.channels + 4; ++i) ASSERT_TRUE(device->PlayOneShot(effects, "Long")) << i;
    EXPECT_EQ(device->PlayingChannels(), small.channels + 4);
    device->Stop(effects);

    EXPECT_FALSE(device->Play(music, "Missing", false));
    EXPECT_FALSE(device->LoadClip("Bad", WriteFile(dir.path() / "Bad.wav", "not a wav")).Ok());
}

TEST_F(SdlAudio, FallsBackToHeadlessWhenNoOutputOpens) {
    {
        auto first = CreateAudioDevice(time);
        ASSERT_EQ(first->backendName(), "sdl");
        // SDL_mixer has one mixer per process: a second Application must not share its channels.
        auto second = CreateAudioDevice(time);
        EXPECT_EQ(second->backendName(), "headless");
    }
    {
        ScopedAudioDriver none("no_such_driver");
        auto device = CreateAudioDevice(time);
        EXPECT_EQ(device->backendName(), "headless");
        // The fallback is a working device, not a dead end.
        ASSERT_TRUE(device->LoadClip("Tone", WriteFile(dir.path() / "Tone.wav", ToneWav(0.1))).Ok());
        EXPECT_TRUE(device->Play(device->CreateSource("s"), "Tone", false));
    }
    auto again = CreateAudioDevice(time);
    EXPECT_EQ(again->backendName(), "sdl") << "the mixer opens again once the first device closed";
}
