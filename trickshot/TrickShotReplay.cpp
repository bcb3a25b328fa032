/*
 * Runs a logged attempt to its end in an application of its own. ReplayLevel turns away unplayable
 * levels, builds the scene around a source fed from the log, and then steps the application until
 * the end callback fires or a limit is reached.
 */
#include "trickshot/TrickShotReplay.h"

#include <memory>

#include "common/MessagePopUpId.h"
#include "engine/core/Application.h"
#include "trickshot/LoggedShotSource.h"
#include "trickshot/TrickShotRules.h"
#include "trickshot/TrickShotScene.h"

namespace CarromTrickShot {

namespace {
const char* TypeName(Carrom::MenType t) {
    return t == Carrom::MenType::QUEEN ? "queen" : t == Carrom::MenType::WHITE ? "white" : "black";
}
}  // namespace

std::optional<ReplayReport> ReplayLevel(const Carrom::TrickShot& level,
                                        const Carrom::GameServer::ShotLog& log, std::string& error) {
    if (const auto refused = CheckLevel(level)) {
        error = *refused;
        return std::nullopt;
    }
    engine::Application app(engine::ApplicationConfig{1, 1.0 / 120, true});
    // The source has to exist before the scene that creates the manager. Its clock therefore
    // captures this variable by reference and reads 0 until the pointer is filled in below.
    PlayManager* manager = nullptr;
    auto source = std::make_unique<LoggedShotSource>(
        log.shots, [&manager] { return manager ? manager->ClockSeconds() : 0.0; });
    TrickShotSceneObjects scene = BuildTrickShotScene(app, &level, std::move(source), false);
    manager = scene.manager;

    ReplayReport report;
    manager->onShotJudged = [&](const Carrom::JudgedShot& s) {
        std::string line = "shot " + std::to_string(s.shot) + ":";
        if (s.facts.pocked.empty()) line += " nothing pocketed";
        // The indices refer to the men as they stood before the shot, so types are looked up
        // there.
        for (int m : s.facts.pocked) line += std::string(" ") + TypeName(s.before.men[m].menType);
        if (s.facts.strikerPocked) line += ", striker pocketed";
        for (auto id : s.judgement.Messages()) line += ", " + std::string(Carrom::MessageText(id));
        report.shotLines.push_back(std::move(line));
    };
    bool ended = false;
    manager->onAttemptEnded = [&](const AttemptResult& r) {
        report.result = r;
        ended = true;
    };
    // Both delays, the level's time and 5 seconds more: an attempt that has not ended by then is
    // reported as an error instead of running on.
    const double bound =
        PlayManager::kStartDelaySeconds + PlayManager::kClockDelaySeconds + level.maxTime + 5;
    app.RunUntil([&] { return ended; }, static_cast<int>(bound * 60) + 60);
    if (!ended) {
        error = "the level did not end within its time";
        return std::nullopt;
    }
    return report;
}

}  // namespace CarromTrickShot
