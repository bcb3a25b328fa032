#pragma once
// The way into an online match by a room name both players know (`carrom --online-room NAME`), until
// the matching screen leads there: once the device is signed in it joins (or creates) the named room,
// waits for the opponent, opens the game server's match for the two of them, and loads the "Online"
// scene with the person's input. Lives on an object kept across the scene change and removes itself
// once the match scene is loading, or when it gives up (logged).
#include <functional>
#include <string>
#include <vector>

#include "common/Constant.h"
#include "engine/core/Component.h"

namespace CarromOnline {

// Asks the game server for the match of `room` between `playerIds` (the first device to ask opens it,
// the second joins it and pays its fee). `done` gets the match id, or an empty one and why not.
void OpenServerMatch(engine::Component& owner, std::vector<int> playerIds, const std::string& room,
                     int entryFee, Carrom::Constant::GameStyle style,
                     std::function<void(const std::string& matchId, const std::string& failure)> done);

class RoomMatchEntry : public engine::Component {
public:
    // Seconds to wait for the sign-in, the room and the opponent.
    static constexpr double kWaitSeconds = 300;

    static void Begin(engine::Application& app, std::string room, Carrom::Constant::GameStyle style);

    std::string room;
    Carrom::Constant::GameStyle style = Carrom::Constant::GameStyle::BLACK_OR_WHITE;
    int entryFee = 50;  // the smallest table

protected:
    void Start() override;

private:
    engine::Routine Run();
    void GiveUp(const std::string& why);
};

}  // namespace CarromOnline
