#pragma once
// The player's two sound switches as the sound service reads them. The preference manager answers
// from the stored flags `IsMusicOnOff` and `IsSoundOnOff` (both on for a new install); until it is
// registered, or in tests, MemorySoundSwitches holds them.
namespace Carrom {

class SoundSwitches {
public:
    virtual ~SoundSwitches() = default;
    virtual bool IsMusicOn() const = 0;  // background music
    virtual bool IsSoundOn() const = 0;  // every other sound
};

class MemorySoundSwitches final : public SoundSwitches {
public:
    explicit MemorySoundSwitches(bool musicOn = true, bool soundOn = true)
        : musicOn_(musicOn), soundOn_(soundOn) {}
    bool IsMusicOn() const override { return musicOn_; }
    bool IsSoundOn() const override { return soundOn_; }
    void SetMusicOn(bool on) { musicOn_ = on; }
    void SetSoundOn(bool on) { soundOn_ = on; }

private:
    bool musicOn_;
    bool soundOn_;
};

}  // namespace Carrom
