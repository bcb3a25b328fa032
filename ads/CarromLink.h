#pragma once
// The game's own links, as the desktop hands them over (registered for the carrom:// scheme by
// scripts/install-desktop-link.sh) or as a house ad opens them:
//   carrom://challenge/<room id>   join a friend's challenge room (letters, digits, '-', '_'; ≤ 64)
//   carrom://room/<code>           join a private room by its code (letters and digits; ≤ 16)
//   carrom://store, carrom://trickshot, carrom://tables
// Anything else is refused with a message; nothing of a refused link is kept.
#include <optional>
#include <string>
#include <string_view>

namespace Carrom {

struct ParsedLink;

struct CarromLink {
    enum class Kind { Challenge, Room, Store, TrickShot, Tables };
    Kind kind = Kind::Store;
    std::string argument;  // the room id or code; "" for the others
    std::string text;      // the link as given

    using Parsed = ParsedLink;
    static ParsedLink Parse(std::string_view text);
};

struct ParsedLink {
    std::optional<CarromLink> link;
    std::string error;
};

}  // namespace Carrom
