// The level rules without a scene: the star clock, which levels are refused, unlocking and the next
// level, results that never lower a level's stars, the pending completions and their shot logs, and
// the judge under the trick-shot policy (the queen left alone, the queen first, the queen covered).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/BoardDimensions.h"
#include "play/ShotJudge.h"
#include "server/records/RecordParse.h"
#include "trickshot/TrickShotProgress.h"
#include "trickshot/TrickShotRules.h"

namespace CarromTrickShot {
namespace {

using Carrom::TrickShot;
using M = Carrom::MessagePopUpId;

// The rows fit limits at 30% and 70% of the time, rounded down to whole seconds. For 120 s these
// are 36 and 84, for 45 s they are 13 and 31. Very short levels lose stars at once: 1 s gives 0
// and 0, so it starts at one star, and 3 s gives 0 and 2, so it starts at two. No stars are left
// once the whole time has gone.
TEST(TrickShotRules, StarsFollowTheClock) {
    const struct {
        int maxTime, elapsed, stars;
    } rows[] = {{120, 0, 3},   {120, 35, 3},  {120, 36, 2}, {120, 83, 2}, {120, 84, 1},
                {120, 119, 1}, {120, 120, 0}, {45, 12, 3},  {45, 13, 2},  {45, 31, 1},
                {1, 0, 1},     {1, 1, 0},     {3, 0, 2},    {3, 2, 1}};
    for (const auto& r : rows)
        EXPECT_EQ(StarsAfter(r.maxTime, r.elapsed), r.stars) << r.maxTime << " s level after " << r.elapsed;
}

// Nothing is checked here, so tests that are only about stars can pass an empty list of men.
TrickShot Level(int id, int maxTime, std::vector<Carrom::TrickShotMen> men, int requiredStar = 0,
                int star = 0) {
    TrickShot t;
    t.id = id;
    t.maxTime = maxTime;
    t.trickShotMens = std::move(men);
    t.requiredStar = requiredStar;
    t.star = star;
    return t;
}

TEST(TrickShotRules, LevelsThatCannotBePlayedAreRefused) {
    namespace D = Carrom::BoardDimensions;
    // Centres two radii apart make the men just touch, which the first row expects to be allowed.
    // The rim row is the opposite edge case: its centre is on the board but half a radius of the
    // man sticks out.
    const float touching = 2 * D::kManRadius;
    const struct {
        const char* name;
        TrickShot level;
        const char* error;  // a part of the reason; null when the level is fine
    } rows[] = {
        {"fine", Level(1, 60, {{0, 0.2f, 0.3f}, {1, 0.2f + touching, 0.3f}, {2, 0, 0}}), nullptr},
        {"no men", Level(2, 60, {}), "has no men"},
        {"one man", Level(10, 60, {{2, 0, 0}}), nullptr},
        {"no time", Level(3, 0, {{0, 0, 0}}), "time limit is 0 s"},
        {"negative time", Level(4, -30, {{0, 0, 0}}), "time limit is -30 s"},
        {"off the board", Level(5, 60, {{0, 1.2f, 0}}), "man 0 lies off the board"},
        {"on the rim", Level(6, 60, {{0, 0, D::kSurfaceHalf - D::kManRadius / 2}}), "off the board"},
        {"over a pocket", Level(7, 60, {{0, D::kPocketCentre, -D::kPocketCentre}}), "over a pocket"},
        {"on top", Level(8, 60, {{0, 0.1f, 0.1f}, {1, 0.3f, 0.3f}, {1, 0.12f, 0.1f}}),
         "man 2 lies on top of man 0"},
        {"unknown type", Level(9, 60, {{5, 0, 0}}), "unknown type 5"},
    };
    std::vector<TrickShot> all;
    for (const auto& r : rows) {
        const auto error = CheckLevel(r.level);
        // Added before the branch below, so that PlayableLevels gets the fine levels as well as
        // the refused ones.
        all.push_back(r.level);
        if (!r.error) {
            EXPECT_FALSE(error) << r.name << ": " << *error;
            continue;
        }
        // Fatal, because the next line dereferences the reason.
        ASSERT_TRUE(error) << r.name;
        EXPECT_NE(error->find(r.error), std::string::npos) << r.name << ": " << *error;
    }
    // Of the ten levels only ids 1 and 10 are fine, and they have to come out in their listed
    // order.
    const auto playable = PlayableLevels(all);
    ASSERT_EQ(playable.size(), 2u);
    EXPECT_EQ(playable[0].id, 1);
    EXPECT_EQ(playable[1].id, 10);
}

TEST(TrickShotRules, TotalStarsUnlockLevelsAndTheNextLevel) {
    // Listed out of id order: the next level is the one whose id is one higher.
    std::vector<TrickShot> levels = {Level(1, 60, {}, 0, 3), Level(3, 60, {}, 4), Level(2, 60, {}, 3, 1)};
    // 3 + 0 + 1 stars, in list order.
    EXPECT_EQ(TotalStars(levels), 4);
    const struct {
        int levelId;
        bool hasNext;
    } rows[] = {{1, true} /* needs 3, holds 4 */, {2, true} /* needs 4: equal counts open */, {3, false}};
    for (const auto& r : rows) EXPECT_EQ(HasNextLevel(levels, r.levelId), r.hasNext) << r.levelId;
    EXPECT_EQ(NextLevel(levels, 1)->id, 2);
    // Index 1 is the level with id 3, which needs 4 stars: exactly 4 open it and 3 do not.
    EXPECT_TRUE(IsUnlocked(levels[1], 4));
    EXPECT_FALSE(IsUnlocked(levels[1], 3));
    // Index 2 is the level with id 2. Losing its star brings the total below the 4 that level 3
    // needs, so level 2 no longer has a next level.
    levels[2].star = 0;  // 3 stars in all now
    EXPECT_FALSE(HasNextLevel(levels, 2));
}

TEST(TrickShotRules, AResultNeverLowersALevelsStars) {
    // The steps share this list and run in order, so each row starts from what the earlier ones
    // left: level 1 goes from 0 to 2, stays there through two worse results, then rises to 3.
    std::vector<TrickShot> levels = {Level(1, 60, {}), Level(2, 60, {})};
    const struct {
        int levelId, stars;
        bool changed;
        int held;
    } steps[] = {{1, 2, true, 2}, {1, 1, false, 2}, {1, 0, false, 2} /* timed out */,
                 {1, 3, true, 3}, {2, 0, false, 0}, {7, 3, false, 0} /* unknown level */};
    for (const auto& s : steps) {
        EXPECT_EQ(KeepBestStars(levels, s.levelId, s.stars), s.changed) << s.levelId << " " << s.stars;
        // Ids 1 and 2 sit at indices 0 and 1. The unknown id 7 would index past the end, so for it
        // only the return value is checked.
        if (s.levelId <= 2) {
            EXPECT_EQ(levels[s.levelId - 1].star, s.held);
        }
    }
}

TEST(TrickShotRules, PendingCompletionsAccumulateWithTheBestShotLogOfEachLevel) {
    Carrom::GameServer::ShotLog slow, fast, other;
    slow.shots = {{0.5, 0, 1, 0.4, 20}};
    fast.shots = {{0.25, 0.1, 0.99, 0.8, 3}};
    other.shots = {{0.75, -0.2, 0.98, 0.6, 5}};

    std::string pending, logs;
    // The order matters: KeepShotLog is given the pending text as it stood before this win, so the
    // new stars are weighed against earlier wins only. Appending first would put the win among
    // those it is compared with.
    const auto win = [&](int levelId, int stars, const Carrom::GameServer::ShotLog& log) {
        TrickShot won = Level(levelId, 60, {{0, 0.1f, 0.2f}});
        won.star = stars;
        logs = KeepShotLog(logs, pending, levelId, stars, log);
        pending = AppendCompletion(pending, won);
    };
    win(1, 2, slow);
    win(1, 3, fast);
    win(1, 1, slow);  // a worse win keeps the log of the best one
    win(2, 2, other);

    const auto parsed = Carrom::ParseRecord<Carrom::TrickShotData>(pending);
    ASSERT_TRUE(parsed.value) << parsed.error;
    std::vector<std::pair<int, int>> listed;
    for (const auto& l : parsed.value->trickShots) listed.emplace_back(l.id, l.star);
    // All four wins stay listed in the order they came, repeats of level 1 included; only the shot
    // logs are cut down to one per level.
    EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {1, 1}, {2, 2}}));

    const auto document = nlohmann::json::parse(logs);
    // The logs are one JSON object keyed by the level id as text. Level 1 must hold the fast log
    // from its three-star win, not the slow one offered before and after it.
    for (const auto& [key, log] : {std::pair{"1", fast}, std::pair{"2", other}}) {
        std::string error;
        const auto read = Carrom::GameServer::ShotLog::Parse(document.at(key).dump(), error);
        ASSERT_TRUE(read) << key << ": " << error;
        EXPECT_EQ(read->shots, log.shots) << key;
    }

    // Pending text that does not read is started afresh rather than kept growing broken.
    const auto fresh =
        Carrom::ParseRecord<Carrom::TrickShotData>(AppendCompletion("{broken", Level(4, 60, {})));
    // Only the new level is expected, with nothing rescued from the broken text.
    ASSERT_TRUE(fresh.value);
    ASSERT_EQ(fresh.value->trickShots.size(), 1u);
}

// The knob at 0.15 on a line from -0.6 to 0.6 is (0.15 + 0.6) / 1.2 = 0.625 of the way along. Knob
// and pull are rescaled and may come back off by 1e-6, while the direction's x has to return
// exactly.
TEST(TrickShotRules, ShotsSurviveTheLogRoundTrip) {
    const KnobLine line{-0.6f, 0.6f};
    const Carrom::Shot shot{0.15f, engine::Vec3{0.6f, 0.8f, 0}, 1.15f};
    const auto value = ToShotValue(shot, line, 12.5);
    EXPECT_DOUBLE_EQ(value.seconds, 12.5);
    EXPECT_NEAR(value.position, 0.625, 1e-6);
    EXPECT_NEAR(value.pull, 0.5, 1e-6);
    const Carrom::Shot back = ToShot(value, line);
    EXPECT_NEAR(back.knobX, shot.knobX, 1e-6);
    EXPECT_NEAR(back.pull, shot.pull, 1e-6);
    EXPECT_EQ(back.direction.x, shot.direction.x);
}

// The judge under the trick-shot policy: one player (seat 0), the free style.
struct JudgeRow {
    const char* name;
    const char* board;      // the level's men: W, B, Q
    const char* collected;  // indices into board already collected by the player, in order
    // Indices into board of the men this shot pockets, in the order they fall.
    std::vector<int> pocked;
    bool strikerPocked;
    bool foul;
    std::vector<int> back;  // men put back on the board, in order
    std::vector<M> messages;
    // Read from the table after judging, since Judge changes the men's statuses in place.
    Carrom::MenStatus queenAfter;
};

TEST(TrickShotRules, TheJudgeKeepsTheQueenFromStandingAloneAndMakesItCovered) {
    using S = Carrom::MenStatus;
    // Order and history decide the outcome. Pocketing 1 and 2 leaves the queen alone, so both go
    // back; when 0 follows them in the same shot the board is clear and there is no foul. With the
    // queen already collected, a shot that pockets 1 covers it, and a shot that pockets nothing
    // sends it back. In the last row the pocketed striker costs man 1 from this shot and man 2
    // from earlier.
    const JudgeRow rows[] = {
        {"the last men leave the queen alone",
         "QWB",
         "",
         {1, 2},
         false,
         true,
         {1, 2},
         {M::FOUL_WORNG_MEN},
         S::NOT_POCKED},
        {"the queen first with nothing collected",
         "QWB",
         "",
         {0, 1},
         false,
         true,
         {0},
         {M::FOUL_QUEEN_POCKED},
         S::NOT_POCKED},
        {"the queen alone, then covered", "QWB", "0", {1}, false, false, {}, {M::QUEEN_COVERED}, S::COVERED},
        {"the queen not covered goes back",
         "QWB",
         "0",
         {},
         false,
         false,
         {0},
         {M::QUEEN_NOT_COVERED},
         S::NOT_POCKED},
        {"the board cleared with the queen last is no invalid sequence",
         "QWB",
         "",
         {1, 2, 0},
         false,
         false,
         {},
         {M::QUEEN_POCKED},
         S::POCKED},
        {"three men are praised", "WWWBQ", "", {0, 1, 2}, false, false, {}, {M::EXCELLENT}, S::NOT_POCKED},
        {"a pocketed striker returns the shot's men and one collected",
         "QWBB",
         "2",
         {1},
         true,
         true,
         {1, 2},
         {M::FOUL_STRICKER_POCKED},
         S::NOT_POCKED},
    };
    // One judge serves all the rows, because what changes from shot to shot lives in the table.
    const Carrom::ShotJudge judge(TrickShotMode().rules);
    for (const JudgeRow& r : rows) {
        Carrom::MatchTable table;
        std::vector<Carrom::MenType> kinds;
        // Any letter other than W or B becomes a queen.
        for (const char* c = r.board; *c; ++c)
            kinds.push_back(*c == 'W'   ? Carrom::MenType::WHITE
                            : *c == 'B' ? Carrom::MenType::BLACK
                                        : Carrom::MenType::QUEEN);
        // Comes before the collected men are added, as they need the men of this row's board in
        // place.
        table.Reset(kinds, Carrom::Constant::GameStyle::FREE);
        table.players[0].PlayerDetail.id = 1;
        table.players[1].PlayerDetail.id = -1;
        // Each character is one index, so '2' gives man 2 and a board here can have at most ten
        // men. All go to seat 0.
        for (const char* c = r.collected; *c; ++c) table.AddCarromMen(0, *c - '0');
        Carrom::ShotFacts facts;
        facts.shooter = 0;
        facts.pocked = r.pocked;
        facts.strikerPocked = r.strikerPocked;
        // The user id 1 is the id given to seat 0 above.
        const auto j = judge.Judge(table, facts, Carrom::JudgeContext{"TRICK_SHOT", 1});
        EXPECT_EQ(j.foul, r.foul) << r.name;
        EXPECT_EQ(j.Returned(), r.back) << r.name;
        EXPECT_EQ(j.Messages(), r.messages) << r.name;
        // This holds even for the row that clears the board, so the judge's verdict alone does not
        // tell that an attempt has ended.
        EXPECT_FALSE(j.IsOver()) << r.name;
        if (const auto q = table.QueenIndex()) {
            EXPECT_EQ(table.men[*q].menStatus, r.queenAfter) << r.name;
        }
        // An empty text means that the table is still consistent after men were collected, covered
        // or put back.
        EXPECT_EQ(table.CheckInvariants(), "") << r.name;
    }
}

}  // namespace
}  // namespace CarromTrickShot
