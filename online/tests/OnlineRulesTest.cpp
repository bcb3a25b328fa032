// The rules of an online match where they differ from local play's: thirteen men, ownership seen as
// colour (this device's men are white), the queen's foul when nothing is collected yet, covering
// only through the queen's own shot, a penalty per man while the queen is pending, no draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/PlayManager.h"
#include "play/ShotJudge.h"

namespace CarromOnline {
namespace {

using namespace Carrom;
using M = MessagePopUpId;
constexpr auto BW = Constant::GameStyle::BLACK_OR_WHITE;
constexpr auto FREE = Constant::GameStyle::FREE;

// Man 0 the queen, 1..6 white (player 1's), 7..12 black (player 2's). Collections name men by
// letter and take the earliest free one: W, B, Q (queen, pending) or C (queen, covered).
struct Board {
    MatchTable table;
    // Marks men already handed out by Take, so a man cannot be both collected and pocked in one
    // row.
    std::vector<bool> used = std::vector<bool>(13, false);

    explicit Board(Constant::GameStyle style) {
        // The queen must go in first: the test reads her status as men[0], and Take relies on the
        // table keeping these thirteen kinds in order.
        std::vector<MenType> kinds{MenType::QUEEN};
        for (int i = 0; i < 6; ++i) kinds.push_back(MenType::WHITE);
        for (int i = 0; i < 6; ++i) kinds.push_back(MenType::BLACK);
        table.Reset(kinds, style);
        // This id is repeated in the JudgeContext below, which makes player 1 this device's
        // player; change both together.
        table.players[0].PlayerDetail.id = 41;
        table.players[0].PlayerDetail.menType = MenType::WHITE;
        table.players[1].PlayerDetail.id = 42;
        table.players[1].PlayerDetail.menType = MenType::BLACK;
    }
    // Any letter other than W or B asks for the queen, so Q and C compete for the single queen and
    // a row may name her only once. When a kind runs out the test is marked failed but goes on
    // with man 0.
    int Take(char c) {
        const MenType type = c == 'W' ? MenType::WHITE : c == 'B' ? MenType::BLACK : MenType::QUEEN;
        for (int i = 0; i < 13; ++i)
            if (!used[i] && table.men[i].menType == type) {
                used[i] = true;
                return i;
            }
        ADD_FAILURE() << "no man left for " << c;
        return 0;
    }
    // The player is a zero-based index here, so 0 is player 1.
    void Collect(int player, const std::string& men) {
        for (char c : men) {
            const int m = Take(c);
            table.AddCarromMen(player, m);
            // Set after AddCarromMen so that the queen ends up covered whatever status the add
            // gave her.
            if (c == 'C') table.men[m].menStatus = MenStatus::COVERED;
        }
    }
    // Only reserves the men and keeps their order; the table is left untouched because crediting
    // or returning them is the judge's work. With WWWWB collected, men 1 to 4 and 7 are gone, so a
    // dropped W is man 5.
    std::vector<int> Drop(const std::string& men) {
        std::vector<int> out;
        for (char c : men) out.push_back(Take(c));
        return out;
    }
    // Keeps the order of the list, so expected strings check order as well as content. A covered
    // queen also reads Q, and her status has to be checked separately.
    std::string Letters(const std::vector<int>& men) const {
        std::string s;
        for (int m : men)
            s += table.men[m].menType == MenType::WHITE   ? 'W'
                 : table.men[m].menType == MenType::BLACK ? 'B'
                                                          : 'Q';
        return s;
    }
};

// One shot: the collections before it, the men pocked, and what the judge must decide.
struct Row {
    const char* name;
    Constant::GameStyle style;
    const char* p1;  // the shooter's collection (player 1 shoots)
    const char* p2;
    // Order matters: with one W collected, QW covers the queen at once while WQ leaves her
    // pending.
    const char* pocked;  // in drop order
    // Expected.
    const char* credit1;
    const char* credit2;
    // Holds pocked men that go back and collected men given up. In the foul row, BW is pocked
    // against WWWQ: B and W return, two collected W pay the two penalties, and the queen follows,
    // giving BWWWQ.
    const char* back;
    int penalties;
    // Compared as a whole, so an empty list means the judge must raise no message.
    std::vector<M> messages;
    int next;    // 0 the shooter, 1 the other
    int winner;  // -1 none
    MenStatus queenAfter;
};

TEST(OnlineRules, WhereTheyDifferFromLocalPlay) {
    // The free-style rows sit on either side of the winning score: six W make 120, a W being worth
    // 20, while five W and one B make 110. In the black-or-white rows a man counts for the owner
    // of its colour, so player 1 pocking the sixth B makes player 2 the winner.
    const Row rows[] = {
        {"nothing collected: an own man then the queen is the queen's foul; the own man counts and the "
         "shooter goes on",
         BW,
         "",
         "",
         "WQ",
         "W",
         "",
         "Q",
         0,
         {M::FOUL_QUEEN_POCKED},
         0,
         -1,
         MenStatus::NOT_POCKED},
        {"a pending queen is not covered by two own men without her",
         BW,
         "WQ",
         "",
         "WW",
         "WW",
         "",
         "",
         0,
         {M::AWESOME},
         0,
         -1,
         MenStatus::POCKED},
        {"foul set with the queen pending: every man back, a penalty each, the queen removed",
         BW,
         "WWWQ",
         "",
         "BW",
         "",
         "",
         "BWWWQ",
         2,
         {M::FOUL_WORNG_MEN},
         0,
         -1,
         MenStatus::NOT_POCKED},
        {"the queen in a clean shot of several, then an own man: covered at once",
         BW,
         "W",
         "",
         "QW",
         "QW",
         "",
         "",
         0,
         {M::QUEEN_COVERED},
         0,
         -1,
         MenStatus::COVERED},
        {"the queen last in a clean shot of several waits to be covered",
         BW,
         "W",
         "",
         "WQ",
         "WQ",
         "",
         "",
         0,
         {M::QUEEN_POCKED},
         0,
         -1,
         MenStatus::POCKED},
        {"free: 120 points end the match",
         FREE,
         "WWWWW",
         "",
         "W",
         "W",
         "",
         "",
         0,
         {},
         0,
         0,
         MenStatus::NOT_POCKED},
        {"free: 110 do not", FREE, "WWWWB", "", "W", "W", "", "", 0, {}, 0, -1, MenStatus::NOT_POCKED},
        {"the other reaching six own men wins without the queen covered",
         BW,
         "W",
         "BBBBBQ",
         "B",
         "",
         "B",
         "",
         0,
         {M::FOUL_WORNG_MEN},
         1,
         1,
         MenStatus::POCKED},
        {"the shooter's six own men need the queen covered",
         BW,
         "WWWWW",
         "BQ",
         "W",
         "W",
         "",
         "",
         0,
         {},
         0,
         -1,
         MenStatus::POCKED},
        {"six own men with the queen covered win",
         BW,
         "CWWWWW",
         "",
         "W",
         "W",
         "",
         "",
         0,
         {},
         0,
         0,
         MenStatus::COVERED},
    };
    // One judge serves all rows; what changes from shot to shot lives in the Board, built afresh
    // for each row.
    const ShotJudge judge(OnlinePlayMode().rules);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Board b(row.style);
        // Both collections are taken before the drop because all three draw from the same pool,
        // earliest free man first.
        b.Collect(0, row.p1);
        b.Collect(1, row.p2);
        const std::vector<int> pocked = b.Drop(row.pocked);
        ShotFacts shot{0, pocked, false, false};
        // Judge also updates the table, which is why the queen's status and the invariants are
        // checked on it afterwards.
        const ShotJudgement j = judge.Judge(b.table, shot, JudgeContext{"ONLINE", 41});
        EXPECT_EQ(b.Letters(j.Credited(0)), row.credit1);
        EXPECT_EQ(b.Letters(j.Credited(1)), row.credit2);
        EXPECT_EQ(b.Letters(j.Returned()), row.back);
        EXPECT_EQ(j.Penalties(), row.penalties);
        EXPECT_EQ(j.Messages(), row.messages);
        EXPECT_EQ(j.nextPlayer, row.next);
        // No winner is flattened to -1 so that it can be compared with the row's plain int.
        EXPECT_EQ(j.winner ? *j.winner : -1, row.winner);
        EXPECT_FALSE(j.draw);
        EXPECT_EQ(b.table.men[0].menStatus, row.queenAfter);
        EXPECT_EQ(b.table.CheckInvariants(), "");
    }
}

}  // namespace
}  // namespace CarromOnline
