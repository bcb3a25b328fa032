// The sound service over the headless device: the switch rules, restarts, one-shots and lifetime.
#include <gtest/gtest.h>

#include "engine/audio/headless/HeadlessAudioDevice.h"
#include "engine/audio/tests/support/TestWav.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "shell/AudioManager.h"
#include "shell/SoundSwitches.h"

using namespace Carrom;
using engine::AudioCall;
using engine::HeadlessAudioDevice;

namespace {

// The two lengths differ so that one wait can outlast an effect while the music is still in its
// first pass.
constexpr double kClipSeconds = 0.5;
constexpr double kMusicSeconds = 2.0;

// One Application with sounds for every key on disk, a headless device and in-memory switches. The
// "Home" and "Local" scenes each bring an AudioManager, as the real scenes do.
struct SoundRig {
    // The order of the members matters: the device is installed into app and runs on its clock,
    // and the folder is removed only after app is gone.
    engine::testing::TempFolder assets{"audio_manager"};
    engine::Application app;
    HeadlessAudioDevice& device;
    std::shared_ptr<MemorySoundSwitches> switches = std::make_shared<MemorySoundSwitches>();

    // With writeClips false the folder stays without sounds, which is how the missing-clip case is
    // set up.
    explicit SoundRig(bool writeClips = true)
        : device(engine::InstallAudioDevice(app, std::make_shared<HeadlessAudioDevice>(app.time()))) {
        for (int i = 0; writeClips && i < kAudioKeyCount; ++i) {
            const std::string name(ToString(static_cast<AudioKey>(i)));
            // The key numbered 0 gets the 2 second clip, every other key the 0.5 second one.
            const double seconds = i == 0 ? kMusicSeconds : kClipSeconds;
            engine::testing::WriteFile(assets.path() / "Audio" / (name + ".wav"),
                                       engine::testing::ToneWav(seconds));
        }
        // The services are registered before the scene is loaded, so they are in place when the
        // scene's AudioManager is created.
        app.services().Register<SoundSwitches>(switches);
        app.services().Register(std::make_shared<engine::Resources>(std::vector{assets.path()}));
        auto withSound = [](engine::Application& a) {
            a.world().CreateObject("Sound").AddComponent<AudioManager>();
        };
        app.scenes().Register("Home", withSound);
        app.scenes().Register("Local", withSound);
        app.scenes().LoadSceneAsync("Home");
        // The load above is only requested; this frame carries it out. sound() dereferences the
        // manager without a check, so the rig must not be used before this.
        app.Frame(1.0 / 60);
    }

    AudioManager& sound() { return *AudioManager::Of(app); }
    // Counts 60 frames to the second, drops the fraction and adds one frame so that the wait does
    // not fall short: 0.25 gives 16 frames.
    void Wait(double seconds) { app.RunFrames(int(seconds * 60) + 1); }
    // Counts Play calls only. One-shots are recorded as a call of their own, so they do not show
    // up here.
    size_t Plays(AudioKey key) const { return device.Count(AudioCall::Play, ToString(key)); }
};

}  // namespace

// The rows set the two switches against each other to show that only the key's own kind counts:
// Background plays with the sound off, OnPocket with the music off.
TEST(AudioManager, PlayFollowsTheSwitchOfItsKind) {
    struct Case {
        AudioKey key;
        bool musicOn, soundOn;
        bool plays, loops;
    } cases[] = {
        {AudioKey::Background, true, false, true, true},   {AudioKey::Background, false, true, false, false},
        {AudioKey::OnPocket, false, true, true, false},    {AudioKey::OnPocket, true, false, false, false},
        {AudioKey::CoinBettings, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.key)) + " music " + (c.musicOn ? "on" : "off") + " sound " +
                     (c.soundOn ? "on" : "off"));
        // A new rig for each row, so the records and switches of one row cannot affect the next.
        SoundRig rig;
        rig.switches->SetMusicOn(c.musicOn);
        rig.switches->SetSoundOn(c.soundOn);
        rig.sound().Play(c.key);
        ASSERT_EQ(rig.Plays(c.key), c.plays ? 1u : 0u);
        EXPECT_EQ(rig.sound().IsAudioPlaying(c.key), c.plays);
        if (c.plays) {
            // The newest record is taken to be the one made by Play, so no other device call may
            // come in between.
            EXPECT_EQ(rig.device.records().back().loop, c.loops);
        }
        // 2.1 seconds is longer than either clip, so a sound that is still playing afterwards must
        // be looping.
        rig.Wait(kMusicSeconds + 0.1);
        EXPECT_EQ(rig.sound().IsAudioPlaying(c.key), c.loops) << "only the music outlives its clip";
    }
}

TEST(AudioManager, PlayNeverRestartsASoundThatIsStillPlaying) {
    SoundRig rig;
    rig.sound().Play(AudioKey::Background);
    rig.sound().Play(AudioKey::OnCollideWithBoard);
    // Half of the effect's clip: both sounds are still running when Play is called again.
    rig.Wait(kClipSeconds / 2);
    rig.sound().Play(AudioKey::Background);
    rig.sound().Play(AudioKey::OnCollideWithBoard);
    EXPECT_EQ(rig.Plays(AudioKey::Background), 1u);
    EXPECT_EQ(rig.Plays(AudioKey::OnCollideWithBoard), 1u);

    rig.Wait(kClipSeconds);  // the effect has ended, the music loops on
    EXPECT_FALSE(rig.sound().IsAudioPlaying(AudioKey::OnCollideWithBoard));
    rig.sound().Play(AudioKey::OnCollideWithBoard);
    // Six seconds are three passes of the music, so a loop wrongly taken for an ended sound would
    // show as a second Play.
    rig.Wait(kMusicSeconds * 3);
    rig.sound().Play(AudioKey::Background);
    EXPECT_EQ(rig.Plays(AudioKey::OnCollideWithBoard), 2u);
    EXPECT_EQ(rig.Plays(AudioKey::Background), 1u);

    // A one-shot still sounding counts as that sound playing.
    rig.sound().PlayOnShot(AudioKey::OnFoul);
    // Ignored because the one-shot is still sounding. The count stays 0 since the one-shot itself
    // is not a Play.
    rig.sound().Play(AudioKey::OnFoul);
    EXPECT_EQ(rig.Plays(AudioKey::OnFoul), 0u);
}

TEST(AudioManager, PlayOnShotOverlapsAndObeysTheSoundSwitchOnly) {
    SoundRig rig;
    // With the music off, the three one-shots below show that this switch has no say over them.
    rig.switches->SetMusicOn(false);
    rig.sound().PlayOnShot(AudioKey::OnPocket);
    rig.Wait(kClipSeconds / 2);
    rig.sound().PlayOnShot(AudioKey::OnPocket);
    rig.sound().PlayOnShot(AudioKey::OnPocket);
    EXPECT_EQ(rig.device.Count(AudioCall::PlayOneShot, "OnPocket"), 3u);
    // About 0.58 seconds after the first one-shot but only about 0.3 after the other two, so those
    // two must keep the key playing.
    rig.Wait(kClipSeconds * 0.6);  // the first has ended
    EXPECT_TRUE(rig.sound().IsAudioPlaying(AudioKey::OnPocket));
    rig.Wait(kClipSeconds);
    EXPECT_FALSE(rig.sound().IsAudioPlaying(AudioKey::OnPocket));

    rig.switches->SetSoundOn(false);
    // Uses a key not played before in this test, so a count of 0 proves that the call was refused.
    rig.sound().PlayOnShot(AudioKey::Collect);
    EXPECT_EQ(rig.device.Count(AudioCall::PlayOneShot, "Collect"), 0u);
}

TEST(AudioManager, StopAndMute) {
    SoundRig rig;
    rig.sound().Play(AudioKey::Background);
    rig.sound().Mute(AudioKey::Background, true);
    EXPECT_TRUE(rig.sound().IsAudioPlaying(AudioKey::Background)) << "muting keeps the music running";
    // This refers into the device's own records, so its fields are checked before the next Mute
    // adds another one.
    const auto& last = rig.device.records().back();
    EXPECT_EQ(last.call, AudioCall::SetMute);
    EXPECT_EQ(last.source, "Background");
    EXPECT_EQ(last.value, 1);
    rig.sound().Mute(AudioKey::Background, false);
    EXPECT_EQ(rig.device.records().back().value, 0);

    rig.sound().Stop(AudioKey::Background);
    EXPECT_FALSE(rig.sound().IsAudioPlaying(AudioKey::Background));
    rig.sound().Play(AudioKey::Background);
    // Two, because the device still holds the record of the first start.
    EXPECT_EQ(rig.Plays(AudioKey::Background), 2u) << "stopped music starts again";

    rig.sound().PlayOnShot(AudioKey::Penalty);
    // A second one-shot, so that Stop has to end more than one voice of the key.
    rig.sound().PlayOnShot(AudioKey::Penalty);
    rig.sound().Stop(AudioKey::Penalty);
    EXPECT_FALSE(rig.sound().IsAudioPlaying(AudioKey::Penalty)) << "Stop ends the one-shots too";
    EXPECT_TRUE(rig.sound().IsAudioPlaying(AudioKey::Background)) << "and nothing of other keys";
}

// The pointer taken at the start is compared after a scene load. The count of created sources and
// the count of Play calls then show that neither the sources nor the music were set up again.
TEST(AudioManager, OneInstanceSurvivesSceneLoadsWithItsSettings) {
    SoundRig rig;
    AudioManager* first = &rig.sound();
    EXPECT_TRUE(first->Settings(AudioKey::Background).loop);
    EXPECT_LT(first->Settings(AudioKey::Background).volume, first->Settings(AudioKey::OnPocket).volume);
    // Volume 0.25 and pitch 1.5 differ from what a plain clip would give, so the checks at the end
    // can tell that they were applied.
    first->Configure(AudioKey::StrikeHit, {0.25f, 1.5f, false});
    rig.sound().Play(AudioKey::Background);

    rig.app.scenes().LoadSceneAsync("Local");  // brings a second AudioManager, which removes itself
    rig.app.RunFrames(2);
    EXPECT_EQ(AudioManager::Of(rig.app), first);
    // One source for each key; a second set would double the count.
    EXPECT_EQ(rig.device.Count(AudioCall::CreateSource), size_t(kAudioKeyCount))
        << "the copy made no sources";
    EXPECT_TRUE(first->IsAudioPlaying(AudioKey::Background));
    first->Play(AudioKey::Background);
    EXPECT_EQ(rig.Plays(AudioKey::Background), 1u) << "the music plays on through the load";

    // The configured key reached its source.
    first->Play(AudioKey::StrikeHit);
    // 0.5 / 1.5 is about 0.33 seconds, so the wait is about 0.38. At pitch 1 the clip would still
    // be sounding then.
    rig.Wait(kClipSeconds / 1.5 + 0.05);
    EXPECT_FALSE(first->IsAudioPlaying(AudioKey::StrikeHit)) << "pitch 1.5 shortens the clip";
    // Starts at -1 so that the check fails if no volume was ever set. The loop keeps the last
    // match, which is the value in force.
    float volume = -1;
    for (const auto& r : rig.device.records())
        if (r.call == AudioCall::SetVolume && r.source == "StrikeHit") volume = r.value;
    EXPECT_FLOAT_EQ(volume, 0.25f);
}

TEST(AudioManager, MissingClipsStaySilentWithoutBreakingTheGame) {
    SoundRig rig(/*writeClips=*/false);
    rig.sound().Play(AudioKey::ButtonClick);
    rig.sound().PlayOnShot(AudioKey::ButtonClick);
    EXPECT_FALSE(rig.sound().IsAudioPlaying(AudioKey::ButtonClick));
    EXPECT_EQ(rig.device.Count(AudioCall::Play), 0u);

    // Clips that arrive later load through the serving instance.
    engine::testing::WriteFile(rig.assets.path() / "Audio" / "ButtonClick.wav",
                               engine::testing::ToneWav(0.2));
    // The result is the number of clips loaded: only ButtonClick is on disk by now.
    EXPECT_EQ(rig.sound().LoadClips(rig.app.Get<engine::Resources>()), 1);
    rig.sound().Play(AudioKey::ButtonClick);
    EXPECT_TRUE(rig.sound().IsAudioPlaying(AudioKey::ButtonClick));
}

// Pins the names and numbers of the keys. The last key is 17, so 18 and -1 test the values just
// outside both ends of the range.
TEST(AudioManager, KeysHaveTheirNumbersAndNames) {
    EXPECT_EQ(ToString(AudioKey::Background), "Background");
    EXPECT_EQ(ToString(AudioKey::OnCollideWithMens), "OnCollideWithMens");
    EXPECT_EQ(ToString(AudioKey::CoinBettings), "CoinBettings");
    EXPECT_EQ(static_cast<int>(AudioKey::CoinBettings), 17);
    EXPECT_EQ(ToAudioKey(10), AudioKey::OnPocket);
    EXPECT_EQ(ToAudioKey(18), std::nullopt);
    EXPECT_EQ(ToAudioKey(-1), std::nullopt);
}
