#pragma once
// The rules' view of a match: every man's kind and status, and what each of the two players has
// collected, in the order collected. It is the one record the judge reads and changes; the scene's
// men and trays follow it (a play manager applies each judgement's effects to the pieces), so the
// rules never depend on the physics, and a judgement can be replayed or checked on its own.
//
// Men are named by their index in creation order (the manager's `carromMens`). Players are 0 (near
// side, player 1) and 1. Plain data, copyable; main thread only like everything of a match.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "common/Types.h"

namespace Carrom {

struct TableMan {
    MenType menType = MenType::WHITE;
    MenStatus menStatus = MenStatus::NOT_POCKED;
};

// One player's collection and the totals the rules, the trays and the result popup read. Shared by
// every play mode's player object.
class CarromPlayerCore {
public:
    static constexpr int BlackMenPoint = 10;
    static constexpr int WhiteMenPoint = 20;
    static constexpr int QueenPoint = 50;

    ::Carrom::PlayerDetail PlayerDetail;
    std::vector<int> CollectedCarromMens;  // man indices, in the order collected

    // `men` is the table this collection indexes; it must outlive the core (MatchTable rebinds on copy).
    void Bind(const std::vector<TableMan>* men) { men_ = men; }

    int TotalOf(MenType type) const;
    int TotalBlackMen() const { return TotalOf(MenType::BLACK); }
    int TotalWhiteMen() const { return TotalOf(MenType::WHITE); }
    int TotalQueen() const { return TotalOf(MenType::QUEEN); }
    int TotalMen() const { return static_cast<int>(CollectedCarromMens.size()); }
    std::optional<int> LastPockedCarromMen() const;
    // The first collected man that is the queen.
    std::optional<int> Queen() const;
    bool IsQueenCovered() const;
    // The queen is this player's last collected man and still POCKED: it waits to be covered.
    bool IsQueenPending() const;
    // 10 per black, 20 per white, 50 per queen; nothing for a queen that is the last collected man.
    int TotalScore() const;
    // The man a penalty puts back: FREE, the earliest black, else the earliest white; BLACK_OR_WHITE,
    // the earliest of the player's own colour. Never the queen; none when nothing fits.
    std::optional<int> PenaltyPick(Constant::GameStyle style) const;

private:
    const std::vector<TableMan>* men_ = nullptr;
};

struct MatchTable {
    Constant::GameStyle style = Constant::GameStyle::BLACK_OR_WHITE;
    std::vector<TableMan> men;
    std::array<CarromPlayerCore, 2> players;

    MatchTable() { Rebind(); }
    MatchTable(const MatchTable& o) : style(o.style), men(o.men), players(o.players) { Rebind(); }
    MatchTable& operator=(const MatchTable& o) {
        style = o.style;
        men = o.men;
        players = o.players;
        Rebind();
        return *this;
    }

    // A new game: every man on the board, both collections empty.
    void Reset(std::vector<MenType> kinds, Constant::GameStyle gameStyle);

    std::optional<int> QueenIndex() const;
    int PlayerIndexOfId(int id) const { return players[1].PlayerDetail.id == id ? 1 : 0; }
    int OnBoardCount() const;  // status NOT_POCKED
    int OnBoardCount(MenType type) const;

    // The collection operations of the rules. Add: appended, status POCKED. Remove: out of the
    // collection and back on the board (NOT_POCKED); false when the player did not hold it.
    void AddCarromMen(int player, int man);
    bool RemoveCarromMen(int player, int man);

    // Every man is either on the board or in exactly one collection, and a collected man is not
    // NOT_POCKED. Empty when that holds, else what is wrong. `inFlight` are men that dropped this
    // shot and are not judged yet (on neither).
    std::string CheckInvariants(const std::vector<int>& inFlight = {}) const;

private:
    void Rebind() {
        for (CarromPlayerCore& p : players) p.Bind(&men);
    }
};

}  // namespace Carrom
