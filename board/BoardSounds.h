#pragma once
// The sounds the pieces ask for. The play scene registers an implementation in app.services() that
// forwards to the sound service (`AudioManager`); without one the board is silent.
#include <vector>

namespace Carrom {

// The board's subset of `AudioKey`, with the same numbers.
enum class BoardSound { OnCollideWithMens = 8, OnCollideWithBoard = 9, OnPocket = 10, StrikeMove = 14 };

class BoardSounds {
public:
    virtual ~BoardSounds() = default;
    // Plays once unless that sound is already playing.
    virtual void Play(BoardSound sound) = 0;
    // Plays as an overlapping one-shot.
    virtual void PlayOnShot(BoardSound sound) = 0;
};

// Remembers every request in order; for headless runs and tests.
class RecordedBoardSounds : public BoardSounds {
public:
    struct Entry {
        BoardSound sound;
        bool oneShot;
        bool operator==(const Entry&) const = default;
    };
    void Play(BoardSound sound) override { played.push_back({sound, false}); }
    void PlayOnShot(BoardSound sound) override { played.push_back({sound, true}); }
    std::vector<Entry> played;
};

}  // namespace Carrom
