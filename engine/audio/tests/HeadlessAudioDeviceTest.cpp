// The headless device stands in for the sound card in every game test, so its notion of "still
// playing" and its recording must be right.
#include <gtest/gtest.h>

#include "engine/audio/headless/HeadlessAudioDevice.h"
#include "engine/audio/tests/support/TestWav.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"

using namespace engine;
using engine::testing::ToneWav;
using engine::testing::WriteFile;

namespace {
constexpr double kFrame = 1.0 / 60;

// The members are built in this order because `device` needs the clock of `app`; each test gets
// its own folder, application and recording.
struct HeadlessAudio : ::testing::Test {
    engine::testing::TempFolder dir{"headless_audio"};
    Application app;
    HeadlessAudioDevice& device = InstallAudioDevice(app, std::make_shared<HeadlessAudioDevice>(app.time()));

    // Returns void because ASSERT_TRUE needs it; a failed assertion leaves only this helper, and
    // the calling test goes on.
    void Load(const std::string& key, double seconds) {
        AudioStatus status = device.LoadClip(key, WriteFile(dir.path() / (key + ".wav"), ToneWav(seconds)));
        ASSERT_TRUE(status.Ok()) << status.error();
    }
};
}  // namespace

TEST_F(HeadlessAudio, ClipsPlayForTheirLengthOverPitchUnlessLooped) {
    Load("Hit", 0.5);
    const AudioSourceId once = device.CreateSource("once");
    const AudioSourceId fast = device.CreateSource("fast");
    const AudioSourceId looped = device.CreateSource("looped");
    device.SetPitch(fast, 2);
    ASSERT_TRUE(device.Play(once, "Hit", false));
    ASSERT_TRUE(device.Play(fast, "Hit", false));
    ASSERT_TRUE(device.Play(looped, "Hit", true));

    app.RunFrames(20);  // 0.33 s
    EXPECT_TRUE(device.IsPlaying(once));
    // The fast source is done after 0.5 / 2 = 0.25 s, so at 0.33 s it has ended while the one at
    // normal pitch has not.
    EXPECT_FALSE(device.IsPlaying(fast)) << "pitch 2 halves the 0.5 s clip";
    app.RunFrames(20);  // 0.67 s
    EXPECT_FALSE(device.IsPlaying(once));
    EXPECT_EQ(device.CurrentClip(once), "");
    // Another 10 s is twenty times the clip's length, which only a loop survives.
    app.RunFrames(600);
    EXPECT_TRUE(device.IsPlaying(looped));
    device.Stop(looped);
    EXPECT_FALSE(device.IsPlaying(looped));

    // Playing again restarts from the beginning.
    ASSERT_TRUE(device.Play(once, "Hit", false));
    // Were the first start time kept, far more than 0.5 s would have passed and the clip would
    // count as finished.
    app.RunFrames(20);
    EXPECT_TRUE(device.IsPlaying(once));
}

TEST_F(HeadlessAudio, OneShotsOverlapEachOtherAndTheSourceClip) {
    Load("Music", 10);
    Load("Pock", 0.5);
    const AudioSourceId s = device.CreateSource("board");
    ASSERT_TRUE(device.Play(s, "Music", true));
    ASSERT_TRUE(device.PlayOneShot(s, "Pock"));
    app.RunFrames(12);  // 0.2 s
    ASSERT_TRUE(device.PlayOneShot(s, "Pock"));
    EXPECT_EQ(device.PlayingOneShots(s), 2u);
    EXPECT_EQ(device.CurrentClip(s), "Music") << "one-shots never replace the source's clip";

    device.Stop(s);  // music and both shots
    EXPECT_FALSE(device.IsPlaying(s));
    EXPECT_EQ(device.PlayingOneShots(s), 0u);

    // A source without a clip of its own, so IsPlaying can only be answered by its one-shots.
    const AudioSourceId shots = device.CreateSource("shots");
    ASSERT_TRUE(device.PlayOneShot(shots, "Pock"));
    app.RunFrames(12);
    ASSERT_TRUE(device.PlayOneShot(shots, "Pock"));
    // The first shot is now 36 frames old, past its 0.5 s, and the second 24 frames or 0.4 s; the
    // last 12 frames take that one to 0.6 s.
    app.RunFrames(24);  // 0.6 s: the first has ended, the second not
    EXPECT_EQ(device.PlayingOneShots(shots), 1u);
    EXPECT_TRUE(device.IsPlaying(shots));
    app.RunFrames(12);
    EXPECT_FALSE(device.IsPlaying(shots));
}

TEST_F(HeadlessAudio, RecordsEveryCallWithBothClocks) {
    Load("Tick", 0.1);
    // Set before any frame runs, so the two clocks drift apart: every 1/60 s frame adds all of it
    // to real time and half to game time.
    app.time().timeScale = 0.5;
    app.RunFrames(60);  // 1 s real, 0.5 s game
    const AudioSourceId s = device.CreateSource("timer");
    device.SetVolume(s, 3);  // clamped
    device.SetMute(s, true);
    EXPECT_TRUE(device.Play(s, "Tick", false));
    EXPECT_FALSE(device.PlayOneShot(s, "Nope"));

    const std::vector<AudioRecord>& r = device.records();
    // One record per call in call order: load, create, volume, mute, play and the refused
    // one-shot, which is kept but marked as not accepted.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].call, AudioCall::LoadClip);
    EXPECT_EQ(r[0].clip, "Tick");
    EXPECT_EQ(r[2].call, AudioCall::SetVolume);
    // The record holds the clamped volume, 1 and not the 3 passed in; mute is recorded as a number
    // too, 1 for true.
    EXPECT_FLOAT_EQ(r[2].value, 1);
    EXPECT_EQ(r[3].value, 1);
    const AudioRecord& play = r[4];
    EXPECT_EQ(play.call, AudioCall::Play);
    EXPECT_EQ(play.source, "timer");
    EXPECT_EQ(play.clip, "Tick");
    EXPECT_FALSE(play.loop);
    EXPECT_NEAR(play.gameTime, 0.5, 1e-9);
    EXPECT_NEAR(play.realTime, 1.0, 1e-9);
    EXPECT_FALSE(r[5].accepted);
    EXPECT_EQ(device.Count(AudioCall::Play, "Tick"), 1u);
    EXPECT_EQ(device.Count(AudioCall::PlayOneShot), 0u) << "refused calls are not counted";
    EXPECT_TRUE(device.Settings(s)->mute);
}

TEST_F(HeadlessAudio, FollowsTheClockItWasGiven) {
    Load("Hit", 0.5);
    // This second device is not installed in the application; it only reads the same clock, so
    // both devices see the same frames and differ just in which time they follow.
    HeadlessAudioDevice gameClock(app.time(), AudioClock::GameTime);
    ASSERT_TRUE(gameClock.LoadClip("Hit", dir.path() / "Hit.wav").Ok());
    const AudioSourceId onGame = gameClock.CreateSource("game");
    const AudioSourceId onReal = device.CreateSource("real");
    gameClock.Play(onGame, "Hit", false);
    device.Play(onReal, "Hit", false);

    app.time().timeScale = 0;  // a paused game: sound cards keep playing, game time stands still
    // Real time gains 1 s, enough to end the 0.5 s clip, while game time gains 60 times zero.
    app.RunFrames(60);
    EXPECT_FALSE(device.IsPlaying(onReal));
    EXPECT_TRUE(gameClock.IsPlaying(onGame));
    app.time().timeScale = 1;
    // 30 frames would land exactly on 0.5 s, where rounding in the summed deltas could decide the
    // result; one more frame puts the clock clearly past the end.
    app.RunFrames(31);
    EXPECT_FALSE(gameClock.IsPlaying(onGame));
}

TEST_F(HeadlessAudio, LoadFailuresAndReplacedClips) {
    AudioStatus missing = device.LoadClip("Gone", dir.path() / "Gone.wav");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.error().find("sound 'Gone'"), std::string::npos) << missing.error();
    EXPECT_NE(missing.error().find("no such file"), std::string::npos) << missing.error();
    // The RIFF and WAVE marks are in their right places, but only four bytes follow, too few for a
    // chunk's tag and size.
    AudioStatus broken = device.LoadClip("Bad", WriteFile(dir.path() / "Bad.wav", "RIFF....WAVEjunk"));
    ASSERT_FALSE(broken.Ok());
    EXPECT_FALSE(device.HasClip("Bad"));

    Load("Hit", 5);
    const AudioSourceId s = device.CreateSource("s");
    device.Play(s, "Hit", false);
    // No frame runs between Play and this load, so the 5 s clip can have stopped only because it
    // was replaced.
    Load("Hit", 0.25);  // replacing a clip halts where it sounds
    EXPECT_FALSE(device.IsPlaying(s));
    // 0.25 s at 22050 Hz is 5512.5 frames, which ToneWav rounds to a whole number, so the length
    // may be off by half a frame; the tolerance is one frame.
    EXPECT_NEAR(*device.ClipSeconds("Hit"), 0.25, 1.0 / 22050);

    // Through the asset roots, by resource name.
    Resources resources({dir.path()});
    WriteFile(dir.path() / "Audio" / "Spinner.wav", ToneWav(0.2));
    EXPECT_TRUE(LoadClipResource(device, resources, "Spinner", "Audio/Spinner").Ok());
    AudioStatus none = LoadClipResource(device, resources, "Timer", "Audio/Timer");
    // The resource name is given without an extension; the error must show the file name that was
    // looked for.
    EXPECT_NE(none.error().find("Audio/Timer.wav"), std::string::npos) << none.error();

    device.DestroySource(s);
    EXPECT_FALSE(device.Play(s, "Hit", false)) << "a destroyed source is ignored";
}
