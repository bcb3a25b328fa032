#pragma once
// The shots a device played in a mode whose result pays coins (trick-shot levels, bot matches),
// sent with the claim so the server can replay them instead of taking the device's word.
//
// Wire form (one form field, JSON):
//   {"shots": [{"position": 0.42, "directionX": 0.10, "directionY": 0.99, "pull": 0.80,
//               "seconds": 3.5}, ...],
//    "timeouts": [2, 7]}
// A shot is the striker's knob position on its line (0 to 1), the aim direction (each part -1 to 1,
// not both 0), the pull length (0 to 1) and when it was released, in seconds since the level or
// match began. `timeouts` (bot matches) lists the player's turns, counted from 0 over shots and
// time-outs together, that ran out of time without a shot; ascending.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Carrom::GameServer {

struct ShotValue {
    double position = 0.5;
    double directionX = 0;
    double directionY = 1;
    double pull = 0;
    double seconds = 0;
    bool operator==(const ShotValue&) const = default;
};

struct ShotLog {
    static constexpr std::size_t kMaxShots = 400;     // far more than a whole match needs
    static constexpr std::size_t kMaxTimeouts = 200;  // a match ends long before this many
    static constexpr double kMaxSeconds = 4 * 3600;

    std::vector<ShotValue> shots;
    std::vector<int> timeouts;

    // The log in its wire form; nullopt with error set when the shape or a bound is wrong.
    static std::optional<ShotLog> Parse(const std::string& text, std::string& error);
};

}  // namespace Carrom::GameServer
