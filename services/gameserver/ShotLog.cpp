/*
 * Turns the JSON shot log a device sends into a ShotLog, or refuses it whole with a reason in
 * error. Parse checks the outer shape and the number of shots first, then each shot through
 * ReadNumber, then the optional time-outs, whose bound depends on the number of shots read before
 * them. The first failure ends the work, so a returned log holds shots in time order with values
 * in range, and time-outs in ascending order.
 */
#include "services/gameserver/ShotLog.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Carrom::GameServer {

namespace {

bool ReadNumber(const nlohmann::json& object, const char* key, double min, double max, double& out,
                std::string& error) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        error = std::string("a shot needs a number ") + key;
        return false;
    }
    out = it->get<double>();
    // NaN makes both comparisons false, so finiteness needs its own test; the bounds themselves
    // are allowed.
    if (!std::isfinite(out) || out < min || out > max) {
        error = std::string("shot ") + key + " is out of range";
        return false;
    }
    return true;
}

}  // namespace

std::optional<ShotLog> ShotLog::Parse(const std::string& text, std::string& error) {
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "the shot log must be a JSON object";
        return std::nullopt;
    }
    ShotLog log;
    const auto shots = document.find("shots");
    if (shots == document.end() || !shots->is_array()) {
        error = "the shot log needs a list of shots";
        return std::nullopt;
    }
    if (shots->size() > kMaxShots) {
        error = "the shot log holds too many shots";
        return std::nullopt;
    }
    double lastSeconds = 0;
    for (const auto& item : *shots) {
        if (!item.is_object()) {
            error = "a shot must be an object";
            return std::nullopt;
        }
        ShotValue shot;
        if (!ReadNumber(item, "position", 0, 1, shot.position, error) ||
            !ReadNumber(item, "directionX", -1, 1, shot.directionX, error) ||
            !ReadNumber(item, "directionY", -1, 1, shot.directionY, error) ||
            !ReadNumber(item, "pull", 0, 1, shot.pull, error) ||
            !ReadNumber(item, "seconds", 0, kMaxSeconds, shot.seconds, error))
            return std::nullopt;
        if (shot.directionX == 0 && shot.directionY == 0) {
            error = "a shot needs a direction";
            return std::nullopt;
        }
        // Equal times pass: 3.5, 3.5 is accepted, while 3.5, 2.0 is refused at the second shot.
        if (shot.seconds < lastSeconds) {
            error = "shots must be in the order played";
            return std::nullopt;
        }
        lastSeconds = shot.seconds;
        log.shots.push_back(shot);
    }
    if (const auto timeouts = document.find("timeouts"); timeouts != document.end()) {
        if (!timeouts->is_array() || timeouts->size() > kMaxTimeouts) {
            error = "the shot log's time-outs must be a short list of turns";
            return std::nullopt;
        }
        // Shots and time-outs share one count of turns: 3 shots and 2 time-outs make 5 turns, so
        // an entry may be 0 to 4. The strict comparison with the last entry also refuses
        // duplicates.
        const auto turns = static_cast<long>(log.shots.size() + timeouts->size());
        for (const auto& turn : *timeouts) {
            if (!turn.is_number_integer() || turn.get<long>() < 0 || turn.get<long>() >= turns ||
                (!log.timeouts.empty() && turn.get<long>() <= log.timeouts.back())) {
                error = "the shot log's time-outs must be ascending turns of the log";
                return std::nullopt;
            }
            log.timeouts.push_back(turn.get<int>());
        }
    }
    return log;
}

}  // namespace Carrom::GameServer
