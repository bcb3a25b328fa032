/*
 * Turns the men that dropped in one shot into changes of the match table and an ordered list of
 * effects. Judge decides on the untouched table whether the queen stands alone and whether a wrong
 * man fell, then hands the shot to CleanShot or FoulShot, and tests for a winner or a draw once
 * that walk has changed the table. Both walks work through a Walk, whose helpers change the table
 * and append the matching effect together, so the two stay in step. The order of reads and credits
 * matters, because covering the queen depends on which man was collected last.
 */
#include "play/ShotJudge.h"

#include <algorithm>

namespace Carrom {

namespace {
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

std::vector<MessagePopUpId> ShotJudgement::Messages() const {
    std::vector<MessagePopUpId> out;
    for (const JudgeEffect& e : effects)
        if (e.kind == JudgeEffectKind::Message) out.push_back(e.message);
    return out;
}

int ShotJudgement::Penalties() const {
    return static_cast<int>(std::count_if(effects.begin(), effects.end(), [](const JudgeEffect& e) {
        return e.kind == JudgeEffectKind::Penalty;
    }));
}

std::vector<int> ShotJudgement::Credited(int player) const {
    std::vector<int> out;
    for (const JudgeEffect& e : effects)
        if (e.kind == JudgeEffectKind::Credit && e.player == player) out.push_back(e.man);
    return out;
}

std::vector<int> ShotJudgement::Returned() const {
    std::vector<int> out;
    for (const JudgeEffect& e : effects)
        if (e.kind == JudgeEffectKind::BackOnBoard || e.kind == JudgeEffectKind::Penalty ||
            e.kind == JudgeEffectKind::QueenRemoved)
            out.push_back(e.man);
    return out;
}

// The state of one judging: the table being changed and the effects so far.
struct ShotJudge::Walk {
    MatchTable& table;
    const ShotFacts& shot;
    const JudgeContext& context;
    ShotJudgement& out;
    // C is the shooter and N is 1 - C, so the shooter must be 0 or 1; both index table.players.
    int C, N;
    // Index in table.men, empty when the table has no queen. Cover and RemovePendingQueen
    // dereference it, so they need a queen that is known to be collected.
    std::optional<int> queen;

    bool IsQueen(int man) const { return queen && man == *queen; }
    bool QueenInP() const { return queen && Contains(shot.pocked, *queen); }
    bool LastIsQueen(int player) const {
        const auto last = table.players[player].LastPockedCarromMen();
        return last && IsQueen(*last);
    }
    void Message(MessagePopUpId id) { out.effects.push_back({JudgeEffectKind::Message, -1, -1, id}); }
    // The praise of a clean shot of `men` men (two or more).
    void Praise(size_t men) {
        Message(men == 2   ? MessagePopUpId::AWESOME
                : men <= 4 ? MessagePopUpId::EXCELLENT
                           : MessagePopUpId::MARVELLOUS);
    }
    // For men of this shot that nobody has been credited with: the status is reset and no
    // collection is touched. A collected man has to leave through RemoveCarromMen.
    void Back(int man) {
        table.men[man].menStatus = MenStatus::NOT_POCKED;
        out.effects.push_back({JudgeEffectKind::BackOnBoard, man, -1});
    }
    // When there is nothing to pay with, the penalty lapses without an effect, so Penalties()
    // counts men paid rather than penalties called for.
    void Penalty() {
        const auto pick = table.players[C].PenaltyPick(table.style);
        if (!pick) return;
        table.RemoveCarromMen(C, *pick);
        out.effects.push_back({JudgeEffectKind::Penalty, *pick, C});
    }
    void Cover() {
        table.men[*queen].menStatus = MenStatus::COVERED;
        out.effects.push_back({JudgeEffectKind::QueenCovered, *queen, C});
    }
    void RemovePendingQueen() {
        table.RemoveCarromMen(C, *queen);
        out.effects.push_back({JudgeEffectKind::QueenRemoved, *queen, C});
    }
};

bool ShotJudge::IsOwnMan(const MatchTable& table, int player, int man) const {
    if (policy_.isOwnMan) return policy_.isOwnMan(table, player, man);
    return table.men[man].menType == table.players[player].PlayerDetail.menType;
}

bool ShotJudge::ShowsPraise(const MatchTable& table, int shooter, const JudgeContext& context) const {
    if (policy_.showsPraise) return policy_.showsPraise(table, shooter, context);
    return table.players[shooter].PlayerDetail.id == context.userId ||
           context.gameType == Constant::GameType::LOCAL;
}

// Must run before the shot's men are credited, so that TotalMen() means men from earlier shots.
// Judge asks just whether the result is empty; FoulShot walks the whole shot again.
std::vector<int> ShotJudge::FoulSet(const MatchTable& table, const ShotFacts& shot) const {
    std::vector<int> foulSet;
    const CarromPlayerCore& c = table.players[shot.shooter];
    const auto isQueen = [&](int m) { return table.men[m].menType == MenType::QUEEN; };
    if (table.style == Constant::GameStyle::FREE) {
        const bool queenFirst = !shot.pocked.empty() && isQueen(shot.pocked.front());
        for (int m : shot.pocked)
            if (isQueen(m) && c.TotalMen() == 0 && queenFirst) foulSet.push_back(m);
        return foulSet;
    }
    int ownSoFar = 0;  // the running list O: only its size matters
    for (int m : shot.pocked) {
        if (isQueen(m)) {
            // Drop order decides. For a white shooter with nothing collected, {white, queen} is
            // clean because ownSoFar is 1 when the queen comes up, while {queen, white} is a foul.
            // With queenFoulWhenNothingCollected both are fouls.
            if (c.TotalMen() == 0 && (ownSoFar == 0 || policy_.queenFoulWhenNothingCollected))
                foulSet.push_back(m);
        } else if (IsOwnMan(table, shot.shooter, m)) {
            ++ownSoFar;
        } else {
            foulSet.push_back(m);
        }
    }
    return foulSet;
}

// The queen goes to the shooter in any style. Under BLACK_OR_WHITE a man that is not the shooter's
// goes to N, so a black pocketed by white can complete black's set.
void ShotJudge::Credit(Walk& w, int man) const {
    int receiver = w.C;
    if (w.table.style == Constant::GameStyle::BLACK_OR_WHITE && !w.IsQueen(man) &&
        !IsOwnMan(w.table, w.C, man))
        receiver = w.N;
    w.table.AddCarromMen(receiver, man);
    w.out.effects.push_back({JudgeEffectKind::Credit, man, receiver});
}

// Looks at what dropped, not at where it ended up, so an own man that a foul put back still keeps
// the turn.
int ShotJudge::DecisionToTurnPass(const MatchTable& table, int current,
                                  const std::vector<int>& pocked) const {
    const bool keeps = std::any_of(pocked.begin(), pocked.end(), [&](int m) {
        if (table.style == Constant::GameStyle::FREE) return table.men[m].menType != MenType::QUEEN;
        return table.men[m].menType != MenType::QUEEN && IsOwnMan(table, current, m);
    });
    return keeps ? current : 1 - current;
}

// Asks `current` first, which settles the case where both qualify. Outside FREE the sides are not
// treated alike: the shooter's cleared colour counts once either player has covered the queen, the
// opponent's counts regardless.
std::optional<int> ShotJudge::GetWinner(const MatchTable& table, int current) const {
    const int next = 1 - current;
    const CarromPlayerCore& c = table.players[current];
    const CarromPlayerCore& n = table.players[next];
    if (table.style == Constant::GameStyle::FREE) {
        if (c.TotalScore() >= policy_.maxFreeStylePoint) return current;
        if (n.TotalScore() >= policy_.maxFreeStylePoint) return next;
        return std::nullopt;
    }
    const bool queenCovered = c.IsQueenCovered() || n.IsQueenCovered();
    const bool cCleared = c.TotalOf(c.PlayerDetail.menType) >= policy_.menPerColour;
    const bool nCleared = n.TotalOf(n.PlayerDetail.menType) >= policy_.menPerColour;
    if (cCleared && queenCovered) return current;
    if (nCleared) return next;  // with or without the queen covered
    return std::nullopt;
}

bool ShotJudge::IsDraw(const MatchTable& table) const {
    return table.style == Constant::GameStyle::FREE && table.OnBoardCount() == 0;
}

void ShotJudge::CleanShot(Walk& w) const {
    const auto& P = w.shot.pocked;
    const bool free = w.table.style == Constant::GameStyle::FREE;

    if (P.empty()) {  // rule 5
        if (w.table.players[w.C].IsQueenPending()) {
            w.Message(MessagePopUpId::QUEEN_NOT_COVERED);
            w.RemovePendingQueen();
        }
        w.out.nextPlayer = w.N;
        return;
    }

    int turn = w.C;       // CurrentTurnId, which an invalid sequence hands to N
    if (P.size() == 1) {  // rule 6
        const int m = P.front();
        // Both are read before Credit, which makes m the last man collected and would hide the
        // queen.
        const bool l0Queen = w.LastIsQueen(w.C);
        const bool l0Pending = w.table.players[w.C].IsQueenPending();
        Credit(w, m);
        if (w.IsQueen(m)) {
            w.Message(MessagePopUpId::QUEEN_POCKED);
        } else if (l0Queen && (w.table.men[m].menType == w.table.players[w.C].PlayerDetail.menType || free)) {
            w.Message(MessagePopUpId::QUEEN_COVERED);
            w.Cover();
        } else if (l0Pending) {
            w.Message(MessagePopUpId::QUEEN_NOT_COVERED);
            w.RemovePendingQueen();
        }
    } else {              // rule 7
        int ownLeft = 0;  // A: C's men and the queen still on the board, not counting P
        for (size_t i = 0; i < w.table.men.size(); ++i) {
            const int m = static_cast<int>(i);
            if (Contains(P, m) || w.table.men[i].menStatus != MenStatus::NOT_POCKED) continue;
            if (free || w.IsQueen(m) || IsOwnMan(w.table, w.C, m)) ++ownLeft;
        }
        // Example: white drops its last man and then the queen, so no man is left to cover her.
        // Both go back, a penalty is due and turn becomes N, which the nextPlayer line below picks
        // up because the queen is in P.
        if (policy_.invalidSequence && ownLeft == 0 && w.IsQueen(P.back())) {
            for (int m : P) w.Back(m);
            w.Penalty();
            turn = w.N;
            w.Message(MessagePopUpId::INVALID_SEQUENCE);
        } else if (policy_.creditShotBeforeCovering) {
            for (int m : P) Credit(w, m);
            // All men are credited by now, so a queen that is not last was followed by another man
            // of this shot, and that man covers her.
            if (w.QueenInP() && w.LastIsQueen(w.C)) {
                w.Message(MessagePopUpId::QUEEN_POCKED);
            } else if (w.QueenInP()) {
                w.Cover();
                w.Message(MessagePopUpId::QUEEN_COVERED);
            } else if (ShowsPraise(w.table, w.C, w.context)) {
                w.Praise(P.size());
            }
        } else {
            for (int m : P) {
                // Read afresh for each man, so one shot can pocket and cover the queen: in {queen,
                // white} the white finds her last and covers her. In {white, queen} she stays last
                // and uncovered.
                const bool l0Queen = w.LastIsQueen(w.C);
                const bool l0Pending = w.table.players[w.C].IsQueenPending();
                Credit(w, m);
                if (l0Queen &&
                    (w.table.men[m].menType == w.table.players[w.C].PlayerDetail.menType || free)) {
                    w.Message(MessagePopUpId::QUEEN_COVERED);
                    w.Cover();
                } else if (l0Pending) {
                    w.Message(MessagePopUpId::QUEEN_NOT_COVERED);
                    w.RemovePendingQueen();
                }
            }
            if (w.QueenInP() && w.LastIsQueen(w.C)) {
                w.Message(MessagePopUpId::QUEEN_POCKED);
            } else if (ShowsPraise(w.table, w.C, w.context)) {
                w.Praise(P.size());
            }
        }
    }
    // Rule 8: a pocketed queen keeps the turn where it stands, so its pocketer can cover it.
    w.out.nextPlayer = w.QueenInP() ? turn : DecisionToTurnPass(w.table, w.C, P);
}

// Takes the first case that fits: striker foul, queen left alone, wrong men. The first two put the
// whole shot back and call for one penalty; the third goes man by man. In all three, a queen
// pending from before the shot goes back as well.
void ShotJudge::FoulShot(Walk& w, bool queenLeftAlone) const {
    const auto& P = w.shot.pocked;
    const bool l0Pending = w.table.players[w.C].IsQueenPending();
    w.out.effects.push_back({JudgeEffectKind::Foul, -1, w.C});

    if (w.shot.strikerPocked || w.shot.strikerTouched) {
        w.Message(w.shot.strikerPocked ? MessagePopUpId::FOUL_STRICKER_POCKED
                                       : MessagePopUpId::FOUL_TOUCH_WITH_MEN);
        for (int m : P) w.Back(m);
        w.Penalty();
    } else if (queenLeftAlone) {
        for (int m : P) w.Back(m);
        w.Message(MessagePopUpId::FOUL_WORNG_MEN);
        w.Penalty();
    } else {
        MessagePopUpId message = MessagePopUpId::FOUL_WORNG_MEN;
        bool penaltyPaid = false;
        // By default {white, black} shot by white is credited, each man to its owner and without a
        // penalty, if no queen is in the shot or pending; otherwise the men go back for one
        // penalty in total. With perMan and a pending queen, two men call for two penalties.
        const bool perMan = policy_.penaltyPerManWhileQueenPending;
        for (int m : P) {
            if (w.IsQueen(m)) {
                w.Back(m);
                message = MessagePopUpId::FOUL_QUEEN_POCKED;
            } else if (perMan && l0Pending) {
                w.Back(m);
                w.Penalty();
            } else if (perMan || (!w.QueenInP() && !l0Pending)) {
                Credit(w, m);
            } else {
                w.Back(m);
                if (!penaltyPaid) w.Penalty();
                penaltyPaid = true;
            }
        }
        w.Message(message);
    }
    if (l0Pending) w.RemovePendingQueen();

    // Rule 10.
    w.out.nextPlayer = (w.shot.strikerPocked || w.shot.strikerTouched || queenLeftAlone)
                           ? w.N
                           : DecisionToTurnPass(w.table, w.C, P);
}

ShotJudgement ShotJudge::Judge(MatchTable& table, const ShotFacts& shot, const JudgeContext& context) const {
    ShotJudgement out;
    Walk w{table, shot, context, out, shot.shooter, 1 - shot.shooter, table.QueenIndex()};

    // Rule 1: the queen left alone on the board, not counting what dropped this turn.
    bool queenLeftAlone = false;
    if (w.queen && !Contains(shot.pocked, *w.queen) &&
        table.men[*w.queen].menStatus == MenStatus::NOT_POCKED) {
        int white = 0, black = 0, all = 0;  // on the board in R, the queen included in each
        // This shot's men are not yet applied to the table, hence the skip by P. With the queen
        // and three blacks left, white is 1 and black is 4, which is a foul because one colour has
        // run out before the queen.
        for (size_t i = 0; i < table.men.size(); ++i) {
            if (Contains(shot.pocked, static_cast<int>(i)) || table.men[i].menStatus != MenStatus::NOT_POCKED)
                continue;
            ++all;
            const MenType t = table.men[i].menType;
            if (t == MenType::WHITE || t == MenType::QUEEN) ++white;
            if (t == MenType::BLACK || t == MenType::QUEEN) ++black;
        }
        queenLeftAlone = table.style == Constant::GameStyle::FREE ? all == 1 : (white == 1 || black == 1);
    }

    const std::vector<int> foulSet = FoulSet(table, shot);
    out.queenLeftAlone = queenLeftAlone;
    out.foul = queenLeftAlone || shot.strikerPocked || shot.strikerTouched || !foulSet.empty();
    if (out.foul)
        FoulShot(w, queenLeftAlone);
    else
        CleanShot(w);

    // Needs the table as the walk left it: men put back do not count, men credited in a foul do.
    out.winner = GetWinner(table, w.C);
    // A winner rules out the draw: in FREE, clearing the board with the points that reach the
    // target is a win.
    out.draw = !out.winner && policy_.allowsDraw && IsDraw(table);
    return out;
}

}  // namespace Carrom
