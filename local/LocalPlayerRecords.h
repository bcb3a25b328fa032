#pragma once
// The two players' records a same-device or a computer game starts with, as the start panels make
// them from the stored preferences; the "Local" scene makes the same ones when it is opened without
// a session object to carry them.
#include <string>
#include <string_view>

#include "common/PlayerDetail.h"

namespace Carrom {
class PreferenceManager;
}

namespace CarromLocal {

struct LocalPlayerRecords {
    Carrom::PlayerDetail player1, player2;
};

// Same device: the stored `Player1` and `Player2` names, avatars 1 and 3, white against black.
LocalPlayerRecords SameDevicePlayers(const Carrom::PreferenceManager& prefs);
// Against the computer: "You" (avatar 1, white) and "Computer" (avatar 2, black, the "Common" striker).
LocalPlayerRecords ComputerPlayers(const Carrom::PreferenceManager& prefs);
// A typed name as stored: `fallback` when it is empty after trimming blanks, else exactly as typed.
std::string NameOrDefault(std::string_view typed, std::string_view fallback);

}  // namespace CarromLocal
