// Every level the game ships is playable and its shipped solution clears it with three stars on the
// real scene; the game server offers exactly these levels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services/gameserver/GameContent.h"
#include "trickshot/ShippedLevels.h"
#include "trickshot/TrickShotReplay.h"
#include "trickshot/TrickShotRules.h"

namespace CarromTrickShot {
namespace {

// A failed parse is recorded with EXPECT rather than ASSERT, because ASSERT cannot be used in a
// function that returns a value. The caller then gets an empty list.
std::vector<ShippedLevel> Shipped() {
    std::ifstream in(CARROM_LEVELS_FILE);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto levels = ParseShippedLevels(text.str(), error);
    EXPECT_TRUE(levels && error.empty()) << error;
    return levels ? *levels : std::vector<ShippedLevel>{};
}

TEST(ShippedLevels, EverySolutionClearsItsLevelWithThreeStars) {
    const auto levels = Shipped();
    // Without this floor an empty list would skip the loop and pass with nothing checked.
    ASSERT_GE(levels.size(), 30u);
    for (const ShippedLevel& l : levels) {
        // Must be fatal, since the solution is dereferenced below.
        ASSERT_TRUE(l.solution) << "level " << l.level.id << " ships without a solution";
        std::string error;
        const auto replay = ReplayLevel(l.level, *l.solution, error);
        ASSERT_TRUE(replay) << "level " << l.level.id << ": " << error;
        EXPECT_TRUE(replay->result.cleared) << "level " << l.level.id;
        EXPECT_EQ(replay->result.stars, 3)
            << "level " << l.level.id << " after " << replay->result.seconds << " s";
        // Clearing the level is not enough: the replay has to count as many shots as the log
        // holds, so a log with spare shots at the end fails.
        EXPECT_EQ(replay->result.shots, static_cast<int>(l.solution->shots.size())) << "level " << l.level.id;
    }
}

TEST(ShippedLevels, TheServerOffersTheLevelsTheGameShips) {
    const auto shipped = Shipped();
    const auto offered = Carrom::GameServer::MakeDefaultGameContent().trickShots;
    // Fatal because the loop walks both lists by one index; the order of the levels has to agree
    // too.
    ASSERT_EQ(offered.size(), shipped.size());
    for (size_t i = 0; i < shipped.size(); ++i) {
        const auto& a = shipped[i].level;
        const auto& b = offered[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.maxTime, b.maxTime);
        EXPECT_EQ(a.requiredStar, b.requiredStar);
        EXPECT_EQ(a.winCoin, b.winCoin);
        ASSERT_EQ(a.trickShotMens.size(), b.trickShotMens.size()) << a.id;
        for (size_t m = 0; m < a.trickShotMens.size(); ++m) {
            // Positions are compared exactly, with no tolerance for rounding.
            EXPECT_EQ(a.trickShotMens[m].xPosition, b.trickShotMens[m].xPosition);
            EXPECT_EQ(a.trickShotMens[m].yPosition, b.trickShotMens[m].yPosition);
        }
        // The message is evaluated only on failure, when CheckLevel does hold a reason to
        // dereference.
        EXPECT_FALSE(CheckLevel(a)) << *CheckLevel(a);
    }
}

}  // namespace
}  // namespace CarromTrickShot
