/*
 * Turns the stored preferences into the pair of records an offline game starts with, and decides
 * which name a blank entry gives. Both builders read the preferences when called, so a later
 * change there shows only in records made afterwards.
 */
#include "local/LocalPlayerRecords.h"

#include "server/PreferenceManager.h"

namespace CarromLocal {

using Carrom::MenType;
using Carrom::PlayerDetail;
using Carrom::PlayerType;

namespace {
// Every offline player is recorded at the top skill, as the computer opponent's own level comes
// from the stored difficulty instead.
constexpr int kBotIntelligency = 4;
}  // namespace

LocalPlayerRecords SameDevicePlayers(const Carrom::PreferenceManager& prefs) {
    const std::string country = prefs.countryName(), striker = prefs.strikerSelectedName();
    return {PlayerDetail(1, prefs.Player1(), 1, MenType::WHITE, PlayerType::USER, 0, "0", std::nullopt,
                         country, kBotIntelligency, striker),
            PlayerDetail(2, prefs.Player2(), 3, MenType::BLACK, PlayerType::USER, 0, "0", std::nullopt,
                         country, kBotIntelligency, striker)};
}

LocalPlayerRecords ComputerPlayers(const Carrom::PreferenceManager& prefs) {
    // The BOT type on the second record is what makes PlayManager seat a computer shot source
    // there; a USER record gets a person's input.
    const std::string country = prefs.countryName();
    return {PlayerDetail(1, "You", 1, MenType::WHITE, PlayerType::USER, 0, "0", std::nullopt, country,
                         kBotIntelligency, prefs.strikerSelectedName()),
            PlayerDetail(2, "Computer", 2, MenType::BLACK, PlayerType::BOT, 0, "0", std::nullopt, country,
                         kBotIntelligency, "Common")};
}

std::string NameOrDefault(std::string_view typed, std::string_view fallback) {
    // An empty or all-blank string has no first non-blank character, so the search gives npos and
    // the fallback wins; " Ann " passes and keeps its spaces.
    const bool blank = typed.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
    return std::string(blank ? fallback : typed);
}

}  // namespace CarromLocal
