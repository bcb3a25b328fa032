#pragma once
// A player of a match in the scene: its striker and slider, its profile, the collection tray with
// its counters and score label, the flight of collected men to the tray, and the start and end of
// its turns. Its shots come from its ShotSource (a person, the computer, a peer) through one
// ShotExecutor bound to its striker and slider.
//
// What the player has collected lives in the match's MatchTable (the rules' record); this object
// shows it and replays what the judge decided on the pieces. CarromPlayerBase is shared by the play
// modes; each mode's CarromPlayer is a thin type over it (its seat facing and profile picture).
//
// Lifecycle: the scene creates the object and gives it a shot source; the manager calls Attach once
// per board it builds, then Init(playerDetail) for every new game. Main thread only.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "board/Shot.h"
#include "board/ShotExecutor.h"
#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "play/MatchTable.h"

namespace engine {
class GameObject;
class Image;
class Text;
class TextMesh;
}  // namespace engine

namespace Carrom {

class Board;
class CarromMen;
class Striker;
class StrickerSlider;

// A player's collection tray (one per style and seat): where collected men fly to, and its labels.
struct MenCollectionPoint {
    engine::GameObject* root = nullptr;
    engine::GameObject* queenCollectionPoint = nullptr;
    engine::GameObject* blackCollectionPoint = nullptr;
    engine::GameObject* whiteCollectionPoint = nullptr;
    engine::TextMesh* queenCountText = nullptr;
    engine::TextMesh* blackCountText = nullptr;
    engine::TextMesh* whiteCountText = nullptr;
    engine::TextMesh* totalScoreText = nullptr;
};

// Builds a tray under `parent` at `position`; `facingFar` turns it half round for the far seat.
MenCollectionPoint BuildMenCollectionPoint(engine::Application& app, engine::GameObject& parent,
                                           std::string name, engine::Vec3 position, bool facingFar);

class CarromPlayerBase;
// Builds a seat's trays on the player's object beyond its slider: both styles' trays, and for the far
// seat (1) also the ones turned to face it.
void BuildPlayerTrays(engine::Application& app, CarromPlayerBase& player, int seat);

class CarromPlayerBase : public engine::Component {
public:
    StrickerSlider* strickerSlider = nullptr;
    engine::GameObject* playerProfile = nullptr;  // the profile panel; turned for the far seat
    engine::Image* playerProfileImage = nullptr;
    engine::Text* playerNameText = nullptr;
    MenCollectionPoint bWCollectionPoint, freeCollectionPoint;
    MenCollectionPoint bWCollectionPointRevers, freeCollectionPointRevers;  // root null when absent
    MenCollectionPoint* ActiveMenCollectionPoint = nullptr;

    // The table and seat this player shows; set by the manager before Init.
    MatchTable* table = nullptr;
    int seat = 0;
    // The free-style target the score label counts towards (the mode's).
    int maxFreeStylePoint = 170;
    // Where this player's shots come from; set by the scene before the first turn.
    std::unique_ptr<ShotSource> shotSource;
    ShotExecutor executor;
    // Raised when this player's striker has stopped after a shot.
    std::function<void()> OnStrikerMovementStop;

    const ::Carrom::PlayerDetail& PlayerDetail() const { return Core().PlayerDetail; }
    const CarromPlayerCore& Core() const { return table->players[seat]; }
    bool IsBot() const { return Core().PlayerDetail.playerType == PlayerType::BOT; }
    Striker& striker() const;
    Board& board() const { return *board_; }
    // The collected men in the order collected.
    std::vector<CarromMen*> CollectedCarromMens() const;

    // Binds this player to a board's striker and slider of `seat` (0 near, 1 far).
    void Attach(Board& board);
    // New game: collection emptied (by the table), profile, seat facing, tray.
    void Init(const ::Carrom::PlayerDetail& playerDetail);
    // Replays of the judge's decisions on the pieces (the table is already changed).
    void AddCarromMen(CarromMen& carromMen);
    void RemoveCarromMen(CarromMen& carromMen);
    void Penalty(CarromMen& carromMen);
    void SetMenCollectionCount();
    void OnTurnBegin();
    void OnTurnEnd();

    // Label texts, for the tray and for tests: FREE "60/170"; BLACK_OR_WHITE the own colour's count.
    std::string ScoreLabel() const;

protected:
    // Whether this player sits across the board, so their profile, slider and tray face them.
    virtual bool FacesFar(const ::Carrom::PlayerDetail&) const { return false; }
    // Whether the free-style tray shows the score towards the target (a mode without one hides it).
    virtual bool ShowsTotalScore() const { return true; }
    // Shows the player's picture; by default the built-in avatar of their picture id.
    virtual void ShowProfilePicture(const ::Carrom::PlayerDetail& playerDetail);

private:
    engine::Routine CollectToCarromplayer(engine::GameObject* target, CarromMen* carromMen);
    void SeatFacing();

    Board* board_ = nullptr;
    bool facingFar_ = false;
};

}  // namespace Carrom
