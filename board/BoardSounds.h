#pragma once
// The sounds the pieces and the play core ask for. The program registers an implementation in
// app.services() that forwards to the sound service (`AudioManager`); without one play is silent.
#include <vector>

#include "engine/core/Application.h"

namespace Carrom {

// The match's subset of `AudioKey`, with the same numbers.
enum class BoardSound {
    OnTurn = 6,
    OnCollideWithMens = 8,
    OnCollideWithBoard = 9,
    OnPocket = 10,
    Collect = 11,
    OnFoul = 12,
    StrikeMove = 14,
    Penalty = 16,
};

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

// An overlapping one-shot through the app's BoardSounds, when it has one.
inline void PlayBoardSound(engine::Application& app, BoardSound sound) {
    if (auto* sounds = app.Find<BoardSounds>()) sounds->PlayOnShot(sound);
}

}  // namespace Carrom
