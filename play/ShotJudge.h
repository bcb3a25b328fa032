#pragma once
// The rules judge: once every piece is still after a shot, decides which pocketed men are credited
// to whom, which go back on the board, what penalty the shooter pays, which messages are shown, who
// shoots next and whether the game is over (rules 1 to 12, and the draw test of rule 13).
//
// The judge changes the MatchTable and lists what it did, in order, as effects; the play manager
// replays them on the scene (flights to the trays, men back on the return lines, sounds, messages).
// Effects must be replayed in order: where a returned man lands depends on the men returned before it.
//
// One judge serves every mode. The local rules are the defaults; a mode with other rules (ownership
// instead of colour, other targets, other praise) hands in a JudgePolicy with its own hooks instead of
// copying the walk. Pure logic: no engine, no clock, no random draws.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/MessagePopUpId.h"
#include "play/MatchTable.h"

namespace Carrom {

struct ShotFacts {
    int shooter = 0;              // player index of C
    std::vector<int> pocked;      // P: men that dropped this turn, in drop order
    bool strikerPocked = false;   // the striker's IsPocked
    bool strikerTouched = false;  // the striker's IsTouchedWithCarromMen
};

struct JudgeContext {
    std::string_view gameType = "LOCAL";  // Constant::GameType
    int userId = 0;                       // the stored UserId
};

// A mode's rules: its counts and the two decisions modes make differently. An empty hook keeps the
// local rule written beside it.
struct JudgePolicy {
    int menPerColour = 9;         // TotalBlackMen / TotalWhiteMen of the mode
    int maxFreeStylePoint = 170;  // MaxFreeStylePoint
    // Whether `man` counts as `player`'s own. Local: the man is of the player's colour.
    std::function<bool(const MatchTable& table, int player, int man)> isOwnMan;
    // Whether a clean shot of several men is praised. Local: the device's user shot, or a LOCAL game.
    std::function<bool(const MatchTable& table, int shooter, const JudgeContext& context)> showsPraise;

    // Where the online rules differ from local play's (all off for local play).
    // The queen goes into the foul set whenever the shooter holds no men, whatever else it pocketed.
    bool queenFoulWhenNothingCollected = false;
    // A shot of several men credits them all first; only the queen in the shot can then be covered.
    bool creditShotBeforeCovering = false;
    // In a foul with the queen pending, each returned man costs its own penalty, and other men are
    // credited even when the queen is in the shot.
    bool penaltyPerManWhileQueenPending = false;
    bool allowsDraw = true;
    // Clearing one's last men with the queen last in the same shot is the invalid sequence (a foul
    // that passes the turn); off where a lone player clears the board.
    bool invalidSequence = true;
};

enum class JudgeEffectKind {
    Foul,          // the foul sound, once at the start of a foul judging
    Credit,        // `man` collected by `player` (status POCKED, flown to the tray, sound Collect)
    BackOnBoard,   // `man` of this shot put back on a return line (BroughBack)
    Penalty,       // `player` pays with `man` (sound Penalty, BroughBack)
    QueenRemoved,  // the pending queen `man` taken out of `player`'s collection and put back
    QueenCovered,  // the queen `man` is now COVERED
    Message,       // `message` shown, replacing the one on screen
};

struct JudgeEffect {
    JudgeEffectKind kind;
    int man = -1;
    int player = -1;
    MessagePopUpId message = MessagePopUpId::GAME_START;
    bool operator==(const JudgeEffect&) const = default;
};

struct ShotJudgement {
    std::vector<JudgeEffect> effects;
    bool foul = false;
    bool queenLeftAlone = false;  // the foul of a queen left alone on the board
    int nextPlayer = 0;           // player index who shoots next (when the game goes on)
    std::optional<int> winner;    // player index
    bool draw = false;

    bool IsOver() const { return winner.has_value() || draw; }
    std::vector<MessagePopUpId> Messages() const;
    int Penalties() const;  // men returned by penalties
    std::vector<int> Credited(int player) const;
    std::vector<int> Returned() const;  // BackOnBoard, Penalty and QueenRemoved men, in order
};

class ShotJudge {
public:
    explicit ShotJudge(JudgePolicy policy = {}) : policy_(std::move(policy)) {}

    // `ValidateAllCarromPockedCarromMen`: judges the shot and applies it to `table`.
    ShotJudgement Judge(MatchTable& table, const ShotFacts& shot, const JudgeContext& context) const;

    // Rule 11: the player who shoots next when no queen decides it.
    int DecisionToTurnPass(const MatchTable& table, int current, const std::vector<int>& pocked) const;
    // Rule 12, with `current` as C.
    std::optional<int> GetWinner(const MatchTable& table, int current) const;
    // Rule 13's draw: FREE and no man left on the board.
    bool IsDraw(const MatchTable& table) const;

    const JudgePolicy& policy() const { return policy_; }

private:
    bool IsOwnMan(const MatchTable& table, int player, int man) const;
    bool ShowsPraise(const MatchTable& table, int shooter, const JudgeContext& context) const;

    struct Walk;
    std::vector<int> FoulSet(const MatchTable& table, const ShotFacts& shot) const;
    void Credit(Walk& w, int man) const;
    void CleanShot(Walk& w) const;
    void FoulShot(Walk& w, bool queenLeftAlone) const;

    JudgePolicy policy_;
};

}  // namespace Carrom
