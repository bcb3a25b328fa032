#pragma once
// The way into a bot match from the command line (`carrom --bot-match`), until the matching screen
// leads there: once the device is signed in it asks the game server for a match of the user alone
// ("createMatchHistory", which seats a bot user from the server's pool), fills the session object's
// hand-over exactly as the matching screen does, and loads "OnlineWithBot". Lives on an object kept
// across the scene change and removes itself once the scene loads, or when it gives up (logged).
#include <functional>
#include <optional>
#include <string>

#include "common/Constant.h"
#include "engine/core/Component.h"
#include "server/records/MatchRecords.h"

namespace CarromOnlineBot {

// Fills the hand-over of a bot match from the server's answer (its raw text, which also carries the
// bot's seed); false with `error` when the answer names no bot opponent. Shared by the entry and
// the tests.
bool HandOverBotMatch(engine::Application& app, const std::string& answer, int entryFee,
                      Carrom::Constant::GameStyle style, std::string& error);

// The resume of a stored bot match, as the tables screen does it: asks the server about the stored
// match's room with the stored snapshot; when the match still runs, fills the hand-over (with the
// snapshot to go on from in `MatchData`) and calls `done(true, "")`; the caller loads the scene.
// Otherwise `done(false, why)`; a match the server has settled is forgotten.
void ResumeBotMatch(engine::Component& owner, std::function<void(bool resumed, const std::string& why)> done);

class BotMatchEntry : public engine::Component {
public:
    static constexpr double kWaitSeconds = 120;

    static void Begin(engine::Application& app, Carrom::Constant::GameStyle style, int entryFee = 50);

    Carrom::Constant::GameStyle style = Carrom::Constant::GameStyle::BLACK_OR_WHITE;
    int entryFee = 50;  // the smallest table

protected:
    void Start() override;

private:
    engine::Routine Run();
    void GiveUp(const std::string& why);
};

}  // namespace CarromOnlineBot
