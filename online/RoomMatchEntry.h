#pragma once
// The way into an online match by a room name both players know (`carrom --online-room NAME`), until
// the matching screen leads there: once the device is signed in it joins (or creates) the named room,
// waits for the opponent, opens the game server's match for the two of them, and loads the "Online"
// scene with the person's input. Lives on an object kept across the scene change and removes itself
// once the match scene is loading, or when it gives up (logged).
#include <string>

#include "common/Constant.h"
#include "engine/core/Component.h"

namespace CarromOnline {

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
