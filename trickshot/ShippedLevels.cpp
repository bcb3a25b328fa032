/*
 * Converts between the level file's text and levels with optional solutions. The levels go through
 * the shared record parser and writer, which handle no solutions here, so both directions also
 * work on the raw JSON and match each solution to its level by array index. That holds only while
 * the two lists keep the same order and length.
 */
#include "trickshot/ShippedLevels.h"

#include <nlohmann/json.hpp>

#include "server/records/RecordParse.h"
#include "trickshot/TrickShotProgress.h"

namespace CarromTrickShot {

namespace {

// A solution as the level file writes it: {"shots": [{position, directionX, directionY, pull,
// seconds}, ...]}, each part a number, at most ShotLog::kMaxShots shots.
std::optional<Carrom::GameServer::ShotLog> ReadSolution(const nlohmann::json& value, std::string& why) {
    // An empty array passes and gives a log without shots.
    if (!value.is_object() || !value.contains("shots") || !value["shots"].is_array()) {
        why = "expected an object with an array \"shots\"";
        return std::nullopt;
    }
    if (value["shots"].size() > Carrom::GameServer::ShotLog::kMaxShots) {
        why = "too many shots";
        return std::nullopt;
    }
    Carrom::GameServer::ShotLog log;
    for (const auto& shot : value["shots"]) {
        Carrom::GameServer::ShotValue v;
        // Pairs each key with the field it fills, so all five parts get the same check. One
        // missing or non-numeric part rejects the whole solution, not just its shot.
        for (const auto& [key, field] :
             {std::pair{"position", &v.position}, std::pair{"directionX", &v.directionX},
              std::pair{"directionY", &v.directionY}, std::pair{"pull", &v.pull},
              std::pair{"seconds", &v.seconds}}) {
            if (!shot.is_object() || !shot.contains(key) || !shot[key].is_number()) {
                why = std::string("a shot's \"") + key + "\" is not a number";
                return std::nullopt;
            }
            *field = shot[key].get<double>();
        }
        log.shots.push_back(v);
    }
    return log;
}

}  // namespace

// Returns nothing only when the level list itself cannot be read. A bad solution leaves its level
// in the result without one and adds a line to error, so callers should look at error even when
// they get a value.
std::optional<std::vector<ShippedLevel>> ParseShippedLevels(const std::string& text, std::string& error) {
    auto parsed = Carrom::ParseRecord<Carrom::TrickShotResponse>(text);
    if (!parsed.value) {
        error = parsed.error;
        return std::nullopt;
    }
    // With exceptions turned off, a failed parse gives a discarded value instead of throwing.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    std::vector<ShippedLevel> out;
    const auto& levels = parsed.value->trickShots;
    for (size_t i = 0; i < levels.size(); ++i) {
        ShippedLevel shipped{levels[i], std::nullopt};
        const auto& entry = document["trickShots"][i];
        if (entry.contains("solution")) {
            std::string why;
            shipped.solution = ReadSolution(entry["solution"], why);
            if (!shipped.solution)
                error +=
                    "level " + std::to_string(levels[i].id) + ": its solution does not read: " + why + "\n";
        }
        out.push_back(std::move(shipped));
    }
    return out;
}

std::string ShippedLevelsText(const std::vector<ShippedLevel>& levels) {
    Carrom::TrickShotResponse response;
    // The levels are wrapped in a successful response, the same record type that
    // ParseShippedLevels reads.
    response.requestStatus.responseCode = "200";
    response.requestStatus.status = "OK";
    for (const auto& l : levels) response.trickShots.push_back(l.level);
    nlohmann::json document = nlohmann::json::parse(Carrom::RecordToText(response));
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].solution)
            document["trickShots"][i]["solution"] = nlohmann::json::parse(ShotLogText(*levels[i].solution));
    return document.dump(1) + "\n";
}

}  // namespace CarromTrickShot
