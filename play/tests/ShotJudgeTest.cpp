// The decision table of the rules and its edge cases, as one table: each row sets up the players'
// collections and the men that dropped, judges, and checks credits, returns, penalties, messages,
// next player, winner and draw, and that no man was lost or counted twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/ShotJudge.h"

namespace Carrom {
namespace {

using M = MessagePopUpId;
using S = Constant::GameStyle;
constexpr S BW = S::BLACK_OR_WHITE;
constexpr S FREE = S::FREE;

// Man letters: W white, B black, Q the queen (collected: pending), C the queen collected and covered.
char Letter(const MatchTable& t, int man) {
    switch (t.men[man].menType) {
        case MenType::WHITE:
            return 'W';
        case MenType::BLACK:
            return 'B';
        case MenType::QUEEN:
            return t.men[man].menStatus == MenStatus::COVERED ? 'C' : 'Q';
    }
    return '?';
}

std::string Letters(const MatchTable& t, const std::vector<int>& men) {
    std::string s;
    for (int m : men) s += Letter(t, m);
    return s;
}

struct Row {
    const char* name;
    S style;
    const char* gameType;
    int userId;
    int shooter;     // player id, 1 or 2
    const char* p1;  // player 1's collection, in order
    const char* p2;
    const char* pocked;  // P in drop order
    bool strikerPocked;
    bool strikerTouched;
    // Expected.
    const char* credit1;  // credited to player 1 this shot
    const char* credit2;
    const char* back;  // every man put back, in order (shot men, penalties, the pending queen)
    int penalties;
    std::vector<M> messages;
    int next;    // player id
    int winner;  // player id, 0 for none
    bool draw;
};

const Row kRows[] = {
    // Fouls of the striker and the queen left alone: all back, a penalty, turn to N.
    {"striker pocketed with two own men",
     BW,
     "LOCAL",
     0,
     1,
     "W",
     "",
     "WW",
     true,
     false,
     "",
     "",
     "WWW",
     1,
     {M::FOUL_STRICKER_POCKED},
     2,
     0,
     false},
    {"striker over a man, nothing to pay with",
     BW,
     "LOCAL",
     0,
     1,
     "",
     "B",
     "",
     false,
     true,
     "",
     "",
     "",
     0,
     {M::FOUL_TOUCH_WITH_MEN},
     2,
     0,
     false},
    {"striker pocketed beats the foul set",
     BW,
     "LOCAL",
     0,
     1,
     "W",
     "",
     "B",
     true,
     false,
     "",
     "",
     "BW",
     1,
     {M::FOUL_STRICKER_POCKED},
     2,
     0,
     false},
    {"last own man while the queen is on the board",
     BW,
     "LOCAL",
     0,
     1,
     "WWWWWWWW",
     "",
     "W",
     false,
     false,
     "",
     "",
     "WW",
     1,
     {M::FOUL_WORNG_MEN},
     2,
     0,
     false},
    {"opponent's last man while the queen is on the board",
     BW,
     "LOCAL",
     0,
     1,
     "W",
     "BBBBBBBB",
     "B",
     false,
     false,
     "",
     "",
     "BW",
     1,
     {M::FOUL_WORNG_MEN},
     2,
     0,
     false},
    {"FREE: the queen alone on the board",
     FREE,
     "LOCAL",
     0,
     2,
     "WWWWWWWW",
     "WBBBBBBBB",
     "B",
     false,
     false,
     "",
     "",
     "BB",
     1,
     {M::FOUL_WORNG_MEN},
     1,
     0,
     false},
    // Foul set without the queen: men go to their owners, no penalty, rule 11.
    {"opponent's man alone",
     BW,
     "LOCAL",
     0,
     1,
     "",
     "",
     "B",
     false,
     false,
     "",
     "B",
     "",
     0,
     {M::FOUL_WORNG_MEN},
     2,
     0,
     false},
    {"own and opponent's man",
     BW,
     "LOCAL",
     0,
     1,
     "",
     "",
     "WB",
     false,
     false,
     "W",
     "B",
     "",
     0,
     {M::FOUL_WORNG_MEN},
     1,
     0,
     false},
    // Foul set with the queen in P or pending: back, one penalty at most.
    {"queen first by a player with nothing",
     BW,
     "LOCAL",
     0,
     1,
     "",
     "",
     "Q",
     false,
     false,
     "",
     "",
     "Q",
     0,
     {M::FOUL_QUEEN_POCKED},
     2,
     0,
     false},
    {"queen then own man by a player with nothing",
     BW,
     "LOCAL",
     0,
     1,
     "",
     "",
     "QW",
     false,
     false,
     "",
     "",
     "QW",
     0,
     {M::FOUL_QUEEN_POCKED},
     1,
     0,
     false},
    {"opponent's man and queen, penalty once",
     BW,
     "LOCAL",
     0,
     1,
     "WW",
     "",
     "BQW",
     false,
     false,
     "",
     "",
     "BWQW",
     1,
     {M::FOUL_QUEEN_POCKED},
     1,
     0,
     false},
    {"foul while the queen is pending: all back, queen removed",
     BW,
     "LOCAL",
     0,
     1,
     "WQ",
     "",
     "BW",
     false,
     false,
     "",
     "",
     "BWWQ",
     1,
     {M::FOUL_WORNG_MEN},
     1,
     0,
     false},
    {"FREE: queen first by a player with nothing",
     FREE,
     "LOCAL",
     0,
     2,
     "W",
     "",
     "QB",
     false,
     false,
     "",
     "",
     "QB",
     0,
     {M::FOUL_QUEEN_POCKED},
     2,
     0,
     false},
    {"FREE: queen with men collected is no foul",
     FREE,
     "LOCAL",
     0,
     2,
     "",
     "W",
     "Q",
     false,
     false,
     "",
     "Q",
     "",
     0,
     {M::QUEEN_POCKED},
     2,
     0,
     false},
    // Clean shots.
    {"nothing pocketed", BW, "LOCAL", 0, 1, "W", "", "", false, false, "", "", "", 0, {}, 2, 0, false},
    {"one own man", BW, "LOCAL", 0, 2, "", "", "B", false, false, "", "B", "", 0, {}, 2, 0, false},
    {"queen after an own man in the same shot",
     BW,
     "LOCAL",
     0,
     1,
     "",
     "",
     "WQ",
     false,
     false,
     "WQ",
     "",
     "",
     0,
     {M::QUEEN_POCKED},
     1,
     0,
     false},
    {"queen alone with men collected",
     BW,
     "LOCAL",
     0,
     1,
     "W",
     "",
     "Q",
     false,
     false,
     "Q",
     "",
     "",
     0,
     {M::QUEEN_POCKED},
     1,
     0,
     false},
    {"own man covers the pending queen",
     BW,
     "LOCAL",
     0,
     1,
     "WQ",
     "",
     "W",
     false,
     false,
     "W",
     "",
     "",
     0,
     {M::QUEEN_COVERED},
     1,
     0,
     false},
    {"FREE: any man covers the pending queen",
     FREE,
     "LOCAL",
     0,
     1,
     "WQ",
     "",
     "B",
     false,
     false,
     "B",
     "",
     "",
     0,
     {M::QUEEN_COVERED},
     1,
     0,
     false},
    {"nothing after the queen: not covered, back",
     BW,
     "LOCAL",
     0,
     1,
     "WQ",
     "",
     "",
     false,
     false,
     "",
     "",
     "Q",
     0,
     {M::QUEEN_NOT_COVERED},
     2,
     0,
     false},
    {"queen and own man in one shot",
     BW,
     "LOCAL",
     0,
     1,
     "W",
     "",
     "QW",
     false,
     false,
     "QW",
     "",
     "",
     0,
     {M::QUEEN_COVERED, M::AWESOME},
     1,
     0,
     false},
    {"own men after the pending queen: first covers",
     BW,
     "LOCAL",
     0,
     1,
     "WQ",
     "",
     "WW",
     false,
     false,
     "WW",
     "",
     "",
     0,
     {M::QUEEN_COVERED, M::AWESOME},
     1,
     0,
     false},
    {"invalid sequence: last own man then the queen",
     BW,
     "LOCAL",
     0,
     1,
     "WWWWWWWW",
     "",
     "WQ",
     false,
     false,
     "",
     "",
     "WQW",
     1,
     {M::INVALID_SEQUENCE},
     2,
     0,
     false},
    {"queen not last is no invalid sequence",
     BW,
     "LOCAL",
     0,
     1,
     "WWWWWWWW",
     "",
     "QW",
     false,
     false,
     "QW",
     "",
     "",
     0,
     {M::QUEEN_COVERED, M::AWESOME},
     1,
     1,
     false},
    // Praise: by count, only for the device's user unless the game is LOCAL.
    {"three men in a local game",
     BW,
     "LOCAL",
     0,
     1,
     "",
     "",
     "WWW",
     false,
     false,
     "WWW",
     "",
     "",
     0,
     {M::EXCELLENT},
     1,
     0,
     false},
    {"five men in a local game",
     BW,
     "LOCAL",
     0,
     2,
     "",
     "",
     "BBBBB",
     false,
     false,
     "",
     "BBBBB",
     "",
     0,
     {M::MARVELLOUS},
     2,
     0,
     false},
    {"computer game, shooter is not the stored user",
     BW,
     "COMPUTER",
     4711,
     1,
     "",
     "",
     "WW",
     false,
     false,
     "WW",
     "",
     "",
     0,
     {},
     1,
     0,
     false},
    {"computer game, stored user id equals the shooter",
     BW,
     "COMPUTER",
     2,
     2,
     "",
     "",
     "BBBB",
     false,
     false,
     "",
     "BBBB",
     "",
     0,
     {M::EXCELLENT},
     2,
     0,
     false},
    // Winners and the draw.
    {"last own man with the queen covered wins",
     BW,
     "LOCAL",
     0,
     1,
     "WCWWWWWWW",
     "",
     "W",
     false,
     false,
     "W",
     "",
     "",
     0,
     {},
     1,
     1,
     false},
    {"opponent's ninth man hands N the game",
     BW,
     "LOCAL",
     0,
     1,
     "WC",
     "BBBBBBBB",
     "B",
     false,
     false,
     "",
     "B",
     "",
     0,
     {M::FOUL_WORNG_MEN},
     2,
     2,
     false},
    {"N with nine men wins without the queen covered",
     BW,
     "LOCAL",
     0,
     1,
     "W",
     "BBBBBBBBQ",
     "B",
     false,
     false,
     "",
     "B",
     "",
     0,
     {M::FOUL_WORNG_MEN},
     2,
     2,
     false},
    {"FREE: 170 with the queen pending does not count",
     FREE,
     "LOCAL",
     0,
     1,
     "WWWWWW",
     "",
     "Q",
     false,
     false,
     "Q",
     "",
     "",
     0,
     {M::QUEEN_POCKED},
     1,
     0,
     false},
    {"FREE: covering the queen reaches 180",
     FREE,
     "LOCAL",
     0,
     1,
     "WWWWWWQ",
     "",
     "B",
     false,
     false,
     "B",
     "",
     "",
     0,
     {M::QUEEN_COVERED},
     1,
     1,
     false},
    {"FREE: N's score decides when C's does not",
     FREE,
     "LOCAL",
     0,
     1,
     "",
     "WWWWWWWWB",
     "B",
     false,
     false,
     "B",
     "",
     "",
     0,
     {},
     1,
     2,
     false},
    {"FREE: everything collected below 170 is a draw",
     FREE,
     "COMPUTER",
     0,
     1,
     "CWWWWW",
     "WWWWBBBBBBBB",
     "B",
     false,
     false,
     "B",
     "",
     "",
     0,
     {},
     1,
     0,
     true},
};

// Builds the table: the queen, nine white, nine black; collections take the earliest free men.
MatchTable BuildTable(const Row& row, std::vector<int>& pocked) {
    MatchTable t;
    std::vector<MenType> kinds{MenType::QUEEN};
    for (int i = 0; i < 9; ++i) kinds.push_back(MenType::WHITE);
    for (int i = 0; i < 9; ++i) kinds.push_back(MenType::BLACK);
    t.Reset(kinds, row.style);
    t.players[0].PlayerDetail.id = 1;
    t.players[0].PlayerDetail.menType = MenType::WHITE;
    t.players[1].PlayerDetail.id = 2;
    t.players[1].PlayerDetail.menType = MenType::BLACK;
    std::vector<bool> used(t.men.size(), false);
    auto take = [&](char c) {
        const MenType type = c == 'W' ? MenType::WHITE : c == 'B' ? MenType::BLACK : MenType::QUEEN;
        for (size_t i = 0; i < t.men.size(); ++i)
            if (!used[i] && t.men[i].menType == type) {
                used[i] = true;
                return static_cast<int>(i);
            }
        ADD_FAILURE() << row.name << ": no man left for " << c;
        return 0;
    };
    for (int p = 0; p < 2; ++p)
        for (const char* c = p == 0 ? row.p1 : row.p2; *c; ++c) {
            const int m = take(*c);
            t.AddCarromMen(p, m);
            if (*c == 'C') t.men[m].menStatus = MenStatus::COVERED;
        }
    for (const char* c = row.pocked; *c; ++c) pocked.push_back(take(*c));
    return t;
}

TEST(ShotJudge, DecisionTable) {
    const ShotJudge judge;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        std::vector<int> pocked;
        MatchTable table = BuildTable(row, pocked);
        ASSERT_EQ(table.CheckInvariants(pocked), "");
        const int coveredBefore =
            table.QueenIndex() && table.men[*table.QueenIndex()].menStatus == MenStatus::COVERED;

        ShotFacts shot{row.shooter - 1, pocked, row.strikerPocked, row.strikerTouched};
        const ShotJudgement j = judge.Judge(table, shot, JudgeContext{row.gameType, row.userId});

        // Letters after the judgement: a queen credited and covered in the same shot reads 'C'.
        std::string credit1 = Letters(table, j.Credited(0)), credit2 = Letters(table, j.Credited(1));
        for (std::string* s : {&credit1, &credit2})
            for (char& c : *s) c = c == 'C' ? 'Q' : c;
        EXPECT_EQ(credit1, row.credit1);
        EXPECT_EQ(credit2, row.credit2);
        std::string back;
        for (int m : j.Returned())
            back += table.men[m].menType == MenType::WHITE   ? 'W'
                    : table.men[m].menType == MenType::BLACK ? 'B'
                                                             : 'Q';
        EXPECT_EQ(back, row.back);
        EXPECT_EQ(j.Penalties(), row.penalties);
        EXPECT_EQ(j.Messages(), row.messages);
        EXPECT_EQ(j.foul, !j.effects.empty() && j.effects.front().kind == JudgeEffectKind::Foul);
        EXPECT_EQ(table.players[j.nextPlayer].PlayerDetail.id, row.next);
        EXPECT_EQ(j.winner ? table.players[*j.winner].PlayerDetail.id : 0, row.winner);
        EXPECT_EQ(j.draw, row.draw);
        // Nothing lost, nothing twice, every returned man on the board, a covered queen stays covered.
        EXPECT_EQ(table.CheckInvariants(), "");
        for (int m : j.Returned()) EXPECT_EQ(table.men[m].menStatus, MenStatus::NOT_POCKED);
        if (coveredBefore) {
            EXPECT_EQ(table.men[*table.QueenIndex()].menStatus, MenStatus::COVERED);
        }
    }
}

// A penalty hands back the earliest collected man of the required kind, never the queen.
TEST(ShotJudge, PenaltyTakesTheEarliestSuitableMan) {
    struct Case {
        S style;
        const char* collection;
        int expectedPosition;  // index in the collection, -1 for none
    } cases[] = {
        {BW, "BWQW", 1},    // own colour (white), the earliest
        {BW, "BC", -1},     // nothing of the own colour; the covered queen is never taken
        {FREE, "WWBB", 2},  // FREE prefers black
        {FREE, "QWW", 1},   // then white
        {FREE, "C", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collection);
        Row row{"",    c.style, "LOCAL", 0,  1, c.collection, "", "", false,
                false, "",      "",      "", 0, {},           0,  0,  false};
        std::vector<int> none;
        MatchTable t = BuildTable(row, none);
        const auto pick = t.players[0].PenaltyPick(c.style);
        if (c.expectedPosition < 0) {
            EXPECT_FALSE(pick);
        } else {
            EXPECT_EQ(pick, t.players[0].CollectedCarromMens[c.expectedPosition]);
        }
    }
}

// TotalScore: 10 a black, 20 a white, 50 a queen, nothing for a queen that is the last collected man.
TEST(ShotJudge, TotalScoreLeavesOutThePendingQueen) {
    struct Case {
        const char* collection;
        int score;
    } cases[] = {{"", 0}, {"WB", 30}, {"WBQ", 30}, {"WQB", 80}, {"QW", 70}, {"CW", 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collection);
        Row row{"", FREE, "LOCAL", 0, 1, c.collection, "", "", false, false, "", "", "", 0, {}, 0, 0, false};
        std::vector<int> none;
        MatchTable t = BuildTable(row, none);
        EXPECT_EQ(t.players[0].TotalScore(), c.score);
    }
}

// A second mode's rules through the judge's hooks: every man but the queen belongs to whoever pockets
// it, and nothing is praised. The same shots the local rules call fouls or praise come out clean and
// quiet, and the walk (crediting, covering, the turn) is the shared one.
TEST(ShotJudge, ModeHooksReplaceOwnershipAndPraise) {
    JudgePolicy anyMan;
    anyMan.isOwnMan = [](const MatchTable& t, int, int man) { return t.men[man].menType != MenType::QUEEN; };
    anyMan.showsPraise = [](const MatchTable&, int, const JudgeContext&) { return false; };
    const ShotJudge local, other(anyMan);

    struct Case {
        const char* name;
        const char* p1;
        const char* pocked;  // shot by player 1 (white)
        std::vector<M> localMessages, otherMessages;
        const char* otherCredit;
        int otherNext;
    } cases[] = {
        {"a black by the white player", "", "B", {M::FOUL_WORNG_MEN}, {}, "B", 1},
        {"a black and a white", "W", "BW", {M::FOUL_WORNG_MEN}, {}, "BW", 1},
        {"two own men", "", "WW", {M::AWESOME}, {}, "WW", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row row{"", BW, "LOCAL", 0, 1, c.p1, "", c.pocked, false, false, "", "", "", 0, {}, 0, 0, false};
        std::vector<int> pocked;
        MatchTable forLocal = BuildTable(row, pocked);
        MatchTable forOther = forLocal;
        const ShotFacts shot{0, pocked, false, false};
        const JudgeContext context{"LOCAL", 0};
        EXPECT_EQ(local.Judge(forLocal, shot, context).Messages(), c.localMessages);
        const ShotJudgement j = other.Judge(forOther, shot, context);
        EXPECT_EQ(j.Messages(), c.otherMessages);
        EXPECT_FALSE(j.foul);
        std::string credit = Letters(forOther, j.Credited(0));
        for (char& ch : credit) ch = ch == 'C' ? 'Q' : ch;
        EXPECT_EQ(credit, c.otherCredit);
        EXPECT_EQ(forOther.players[j.nextPlayer].PlayerDetail.id, c.otherNext);
        EXPECT_EQ(forOther.CheckInvariants(), "");
    }
}

}  // namespace
}  // namespace Carrom
