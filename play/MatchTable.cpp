/*
 * Holds a match's record in two linked views: each man's status in men, and the man indices each
 * player has collected. AddCarromMen and RemoveCarromMen change both views together, and
 * CheckInvariants cross-checks them. The player queries walk the collection in order and look each
 * man up through the bound men_ pointer, so a core must be bound before they are used on a
 * non-empty collection.
 */
#include "play/MatchTable.h"

#include <algorithm>
#include <string>

namespace Carrom {

// Counted afresh on each call, so there is no stored total to keep in step. The indices are not
// range-checked here.
int CarromPlayerCore::TotalOf(MenType type) const {
    int n = 0;
    for (int m : CollectedCarromMens)
        if ((*men_)[m].menType == type) ++n;
    return n;
}

std::optional<int> CarromPlayerCore::LastPockedCarromMen() const {
    if (CollectedCarromMens.empty()) return std::nullopt;
    return CollectedCarromMens.back();
}

std::optional<int> CarromPlayerCore::Queen() const {
    for (int m : CollectedCarromMens)
        if ((*men_)[m].menType == MenType::QUEEN) return m;
    return std::nullopt;
}

bool CarromPlayerCore::IsQueenCovered() const {
    const auto q = Queen();
    return q && (*men_)[*q].menStatus == MenStatus::COVERED;
}

// The order of collection matters: with {2, 7} and man 7 a POCKED queen this is true, and
// appending man 3 makes it false.
bool CarromPlayerCore::IsQueenPending() const {
    const auto last = LastPockedCarromMen();
    return last && (*men_)[*last].menType == MenType::QUEEN && (*men_)[*last].menStatus == MenStatus::POCKED;
}

int CarromPlayerCore::TotalScore() const {
    const int menPoints = BlackMenPoint * TotalBlackMen() + WhiteMenPoint * TotalWhiteMen();
    // Position alone decides, not the queen's status. Two blacks, a white and then the queen score
    // 40; one more black after her makes it 50 + 50 = 100.
    const auto last = LastPockedCarromMen();
    if (last && (*men_)[*last].menType == MenType::QUEEN) return menPoints;
    return QueenPoint * TotalQueen() + menPoints;
}

// Only chooses; the caller does the removal. Earliest means collection order, not lowest index:
// under FREE, white 4, black 9, black 2 gives man 9.
std::optional<int> CarromPlayerCore::PenaltyPick(Constant::GameStyle style) const {
    auto firstOf = [&](MenType type) -> std::optional<int> {
        for (int m : CollectedCarromMens)
            if ((*men_)[m].menType == type) return m;
        return std::nullopt;
    };
    if (style == Constant::GameStyle::FREE) {
        if (auto black = firstOf(MenType::BLACK)) return black;
        return firstOf(MenType::WHITE);
    }
    // A player's colour is never QUEEN, so the queen cannot be taken here either.
    if (PlayerDetail.menType == MenType::QUEEN) return std::nullopt;
    return firstOf(PlayerDetail.menType);
}

// The order of kinds fixes each man's index for the whole game. The collections are emptied
// because their indices name the old men; the players' details are kept.
void MatchTable::Reset(std::vector<MenType> kinds, Constant::GameStyle gameStyle) {
    style = gameStyle;
    men.clear();
    for (MenType k : kinds) men.push_back({k, MenStatus::NOT_POCKED});
    for (CarromPlayerCore& p : players) p.CollectedCarromMens.clear();
    Rebind();
}

std::optional<int> MatchTable::QueenIndex() const {
    for (size_t i = 0; i < men.size(); ++i)
        if (men[i].menType == MenType::QUEEN) return static_cast<int>(i);
    return std::nullopt;
}

// A man that has dropped but is not yet judged still has NOT_POCKED here, so it is counted.
int MatchTable::OnBoardCount() const {
    return static_cast<int>(std::count_if(
        men.begin(), men.end(), [](const TableMan& m) { return m.menStatus == MenStatus::NOT_POCKED; }));
}

int MatchTable::OnBoardCount(MenType type) const {
    return static_cast<int>(std::count_if(men.begin(), men.end(), [type](const TableMan& m) {
        return m.menType == type && m.menStatus == MenStatus::NOT_POCKED;
    }));
}

void MatchTable::AddCarromMen(int player, int man) {
    // There is no check for a man already held, so the caller must add each man once; a repeat
    // would be counted twice in the totals.
    players[player].CollectedCarromMens.push_back(man);
    men[man].menStatus = MenStatus::POCKED;
}

bool MatchTable::RemoveCarromMen(int player, int man) {
    auto& list = players[player].CollectedCarromMens;
    auto it = std::find(list.begin(), list.end(), man);
    // Leaves the man's status untouched when this player does not hold him.
    if (it == list.end()) return false;
    // erase keeps the order of the remaining men, on which PenaltyPick and the last-man tests
    // depend.
    list.erase(it);
    men[man].menStatus = MenStatus::NOT_POCKED;
    return true;
}

std::string MatchTable::CheckInvariants(const std::vector<int>& inFlight) const {
    std::vector<int> holders(men.size(), 0);
    for (const CarromPlayerCore& p : players)
        for (int m : p.CollectedCarromMens) {
            // The range is tested before the index is used on holders and men.
            if (m < 0 || m >= static_cast<int>(men.size()))
                return "a collection names man " + std::to_string(m);
            ++holders[m];
            if (men[m].menStatus == MenStatus::NOT_POCKED)
                return "man " + std::to_string(m) + " is collected but on the board";
        }
    int onBoard = 0, collected = 0;
    for (size_t i = 0; i < men.size(); ++i) {
        const bool flying =
            std::find(inFlight.begin(), inFlight.end(), static_cast<int>(i)) != inFlight.end();
        if (holders[i] > 1) return "man " + std::to_string(i) + " is collected twice";
        // Men in flight are left out of onBoard here and come back through inFlight.size() in the
        // final sum: of 19 men, 14 on the board, 3 collected and 2 in flight add up.
        if (holders[i] == 1)
            ++collected;
        else if (men[i].menStatus != MenStatus::NOT_POCKED)
            return "man " + std::to_string(i) + " is neither on the board nor collected";
        else if (!flying)
            ++onBoard;
        if (men[i].menStatus == MenStatus::COVERED && men[i].menType != MenType::QUEEN)
            return "man " + std::to_string(i) + " is covered but not the queen";
    }
    // Reached with a wrong sum when inFlight itself does not fit, for example when it names a
    // collected man, who is then counted twice.
    if (onBoard + collected + static_cast<int>(inFlight.size()) != static_cast<int>(men.size()))
        return "men lost: " + std::to_string(onBoard) + " on the board + " + std::to_string(collected) +
               " collected of " + std::to_string(men.size());
    return {};
}

}  // namespace Carrom
