#include "trickshot/ShippedLevels.h"

#include <nlohmann/json.hpp>

#include "server/records/RecordParse.h"
#include "trickshot/TrickShotProgress.h"

namespace CarromTrickShot {

std::optional<std::vector<ShippedLevel>> ParseShippedLevels(const std::string& text, std::string& error) {
    auto parsed = Carrom::ParseRecord<Carrom::TrickShotResponse>(text);
    if (!parsed.value) {
        error = parsed.error;
        return std::nullopt;
    }
    const auto document = nlohmann::json::parse(text, nullptr, false);
    std::vector<ShippedLevel> out;
    const auto& levels = parsed.value->trickShots;
    for (size_t i = 0; i < levels.size(); ++i) {
        ShippedLevel shipped{levels[i], std::nullopt};
        const auto& entry = document["trickShots"][i];
        if (entry.contains("solution")) {
            std::string why;
            shipped.solution = Carrom::GameServer::ShotLog::Parse(entry["solution"].dump(), why);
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
