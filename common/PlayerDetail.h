#pragma once
#include <optional>
#include <string>

#include "common/MatchSummary.h"
#include "common/Types.h"

namespace Carrom {

// One player of a match: built by the menus, read by every play mode.
struct PlayerDetail {
    int id = 0;  // user id; 1 and 2 in same-device play
    std::string name;
    int imageId = 0;  // above 100 an uploaded picture, else a built-in avatar
    MenType menType = MenType::WHITE;
    PlayerType playerType = PlayerType::USER;
    int rank = 0;
    std::string coinBalance;
    std::string country;          // flag name
    int botIntelligencyType = 0;  // skill 0..4 of a computer or bot player
    std::string strikerName;      // striker design
    std::optional<MatchSummary> matchSummary;

    PlayerDetail() = default;
    PlayerDetail(int id_, std::string name_, int imageId_, MenType menType_, PlayerType playerType_,
                 int rank_, std::string coinBalance_, std::optional<MatchSummary> matchSummary_,
                 std::string country_, int botIntelligencyType_, std::string strikerName_)
        : id(id_),
          name(std::move(name_)),
          imageId(imageId_),
          menType(menType_),
          playerType(playerType_),
          rank(rank_),
          coinBalance(std::move(coinBalance_)),
          country(std::move(country_)),
          botIntelligencyType(botIntelligencyType_),
          strikerName(std::move(strikerName_)),
          matchSummary(std::move(matchSummary_)) {}
};

}  // namespace Carrom
