#pragma once
// What makes a trick-shot level what it is, apart from the scene: the play core's policies for the
// mode (one player who always shoots again, the free style with its exceptions, men whose drag stops
// growing, no break damping, returned men on the left half of the lines), the star clock, the check
// a level must pass before it is offered, and the shot log's conversion to and from shots.
//
// Pure functions; any thread.
#include <optional>
#include <string>
#include <vector>

#include "board/Shot.h"
#include "play/PlayMode.h"
#include "server/records/TrickShotRecords.h"
#include "services/gameserver/ShotLog.h"

namespace CarromTrickShot {

// The play core's values for a trick-shot level.
Carrom::PlayMode TrickShotMode();

// The stars a level of `maxTime` seconds still earns when its clock has run `elapsedSeconds` whole
// seconds: 3 before 30 % of the time, 2 before 70 %, 1 before the end, 0 at or after it (the
// percentages in whole seconds, rounded down). `maxTime` must be positive.
int StarsAfter(int maxTime, int elapsedSeconds);

// Why `level` cannot be played (a time limit of 0 or less, no men, a man off the surface or over a
// pocket, two men on top of each other, an unknown man type); nullopt when it can.
std::optional<std::string> CheckLevel(const Carrom::TrickShot& level);

// The levels that pass CheckLevel, in order; each one left out is logged once with its reason.
std::vector<Carrom::TrickShot> PlayableLevels(const std::vector<Carrom::TrickShot>& levels);

// The knob's line of the player's striker, in the same frame as Shot::knobX.
struct KnobLine {
    float minX = 0, maxX = 1;
};

// A shot as the server's log keeps it (`position` 0..1 along the knob line, `pull` 0..1 of the
// longest pull), released `seconds` after the level clock started; and back.
Carrom::GameServer::ShotValue ToShotValue(const Carrom::Shot& shot, const KnobLine& line, double seconds);
Carrom::Shot ToShot(const Carrom::GameServer::ShotValue& value, const KnobLine& line);

}  // namespace CarromTrickShot
