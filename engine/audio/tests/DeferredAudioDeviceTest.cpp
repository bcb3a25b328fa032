// The game's sound device opens after the first frame; what was asked of it before must still sound.
#include <gtest/gtest.h>

#include "engine/audio/DeferredAudioDevice.h"
#include "engine/audio/headless/HeadlessAudioDevice.h"
#include "engine/audio/tests/support/TestWav.h"
#include "engine/core/Application.h"

using namespace engine;
using engine::testing::ToneWav;
using engine::testing::WriteFile;

// Setup happens entirely before the first frame, then two frames open the real device, and the
// rest compares what that device recorded with what was asked of the deferred one.
TEST(DeferredAudioDevice, OpensOnTheSecondFrameCarryingClipsSourcesAndTheMusic) {
    engine::testing::TempFolder dir{"deferred_audio"};
    Application app;
    std::shared_ptr<HeadlessAudioDevice> real;
    int opens = 0;
    // The factory keeps a second reference in `real`, so the test can read the recording of the
    // device behind the deferred one, and `opens` counts how often the factory runs.
    DeferredAudioDevice& device = DeferredAudioDevice::Install(app, [&]() -> std::shared_ptr<AudioDevice> {
        ++opens;
        real = std::make_shared<HeadlessAudioDevice>(app.time());
        return real;
    });
    ASSERT_EQ(&app.Get<AudioDevice>(), &device);
    ASSERT_TRUE(device.LoadClip("Music", WriteFile(dir.path() / "Music.wav", ToneWav(0.2))).Ok());
    ASSERT_TRUE(device.LoadClip("Hit", WriteFile(dir.path() / "Hit.wav", ToneWav(0.05))).Ok());
    // Loading is judged at once, before a device exists: a missing file is refused here and a good
    // clip already has its length.
    EXPECT_FALSE(device.LoadClip("Missing", dir.path() / "Missing.wav").Ok());
    EXPECT_NEAR(*device.ClipSeconds("Music"), 0.2, 1e-3);

    const AudioSourceId music = device.CreateSource("Music");
    const AudioSourceId effects = device.CreateSource("Effects");
    // This source is played and destroyed before the opening, so the counts below would be 3
    // sources and 2 plays if it were carried over.
    const AudioSourceId gone = device.CreateSource("Gone");
    device.SetVolume(music, 0.4f);
    device.SetMute(effects, true);
    ASSERT_TRUE(device.Play(music, "Music", true));
    ASSERT_TRUE(device.PlayOneShot(effects, "Hit"));
    ASSERT_TRUE(device.Play(gone, "Music", true));
    device.DestroySource(gone);
    EXPECT_FALSE(device.Play(gone, "Music", false));

    app.Frame(1.0 / 60);
    EXPECT_FALSE(device.opened());
    EXPECT_EQ(opens, 0) << "the first frame is drawn before the device opens";
    app.Frame(1.0 / 60);
    ASSERT_TRUE(device.opened());
    ASSERT_EQ(opens, 1);

    EXPECT_TRUE(real->HasClip("Music"));
    EXPECT_TRUE(real->HasClip("Hit"));
    EXPECT_EQ(real->Count(AudioCall::CreateSource), 2u) << "the destroyed source is not made again";
    EXPECT_EQ(real->Count(AudioCall::Play, "Music"), 1u);
    EXPECT_EQ(real->Count(AudioCall::PlayOneShot), 0u) << "a one-shot from before is over";
    EXPECT_TRUE(device.IsPlaying(music));
    // Only 2/60 s, about 0.033 s, of the 0.05 s clip could have passed, so silence here means the
    // shot was dropped, not that it ran out.
    EXPECT_FALSE(device.IsPlaying(effects));
    EXPECT_FLOAT_EQ(device.Settings(music)->volume, 0.4f);
    EXPECT_TRUE(device.Settings(effects)->mute);

    // After opening everything goes straight to the real device, under the same ids.
    EXPECT_TRUE(device.PlayOneShot(effects, "Hit"));
    EXPECT_EQ(real->Count(AudioCall::PlayOneShot, "Hit"), 1u);
    const AudioSourceId later = device.CreateSource("Later");
    // Ids handed out before and after the opening must not collide, or a call for one source would
    // reach another.
    EXPECT_NE(later, music);
    EXPECT_TRUE(device.Play(later, "Hit", false));
    device.Stop(music);
    EXPECT_FALSE(device.IsPlaying(music));
    app.RunFrames(3);
    EXPECT_EQ(opens, 1);
}

TEST(DeferredAudioDevice, StaysHeadlessWhenNoDeviceOpens) {
    engine::testing::TempFolder dir{"deferred_audio_none"};
    Application app;
    // A factory that returns null still ends the waiting: opened() turns true and the headless
    // device stays in use.
    DeferredAudioDevice& device = DeferredAudioDevice::Install(app, [] { return nullptr; });
    ASSERT_TRUE(device.LoadClip("Hit", WriteFile(dir.path() / "Hit.wav", ToneWav(0.5))).Ok());
    const AudioSourceId s = device.CreateSource("s");
    ASSERT_TRUE(device.Play(s, "Hit", false));
    app.RunFrames(3);
    EXPECT_TRUE(device.opened());
    EXPECT_EQ(device.backendName(), "headless");
    EXPECT_TRUE(device.IsPlaying(s));
    // The first 3 frames cover 0.05 s of the 0.5 s clip; 60 more bring it to 1.05 s, well past its
    // end.
    app.RunFrames(60);
    EXPECT_FALSE(device.IsPlaying(s));
}
