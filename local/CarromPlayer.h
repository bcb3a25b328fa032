#pragma once
// A player of a match in the scene: its striker and slider, its profile, the collection tray with
// its counters and score label, the flight of collected men to the tray, the start and end of its
// turns, and, for a player driven by the program, the computer opponent's turn routine.
//
// What the player has collected lives in the match's MatchTable (the rules' record); this object
// shows it and replays what the judge decided on the pieces. CarromPlayerBase is shared by the play
// modes; CarromLocal::CarromPlayer is local play's thin type over it.
//
// Lifecycle: the scene creates the object; the manager calls Attach once per board it builds, then
// Init(playerDetail) for every new game. Main thread only.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/PuckedProperty.h"
#include "common/Constant.h"
#include "common/PlayerDetail.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "local/ComputerOpponent.h"
#include "local/MatchTable.h"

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

class CarromPlayerBase : public engine::Component {
public:
    // Forwarded slider and striker input; the manager binds these to its turn loop.
    struct Forward {
        std::function<void(engine::Vec2)> OnKnobMoveStart, OnKnobMoveStop;
        std::function<void(engine::Vec3, float)> OnStrikerDrag, OnStrikerRelease;
        std::function<void()> OnStrikerMovementStop;
    };

    StrickerSlider* strickerSlider = nullptr;
    engine::GameObject* playerProfile = nullptr;  // the profile panel; turned for the far seat
    engine::Image* playerProfileImage = nullptr;
    engine::Text* playerNameText = nullptr;
    MenCollectionPoint bWCollectionPoint, freeCollectionPoint;
    MenCollectionPoint bWCollectionPointRevers, freeCollectionPointRevers;  // root null when absent
    MenCollectionPoint* ActiveMenCollectionPoint = nullptr;
    Forward forward;

    // The table and seat this player shows; set by the manager before Init.
    MatchTable* table = nullptr;
    int seat = 0;
    Constant::GameDifficulty difficulty = Constant::GameDifficulty::MEDIUM;
    // Aiming points inside the pockets for the harder levels (hole1ForHardAndVeryHard..4).
    std::array<engine::GameObject*, 4> hardAimPoints{};
    // The design name a person's striker shows (the stored `strikerSelectedName`).
    std::function<std::string()> selectedStrikerName;

    const ::Carrom::PlayerDetail& PlayerDetail() const { return Core().PlayerDetail; }
    const CarromPlayerCore& Core() const { return table->players[seat]; }
    bool IsSelf() const { return Core().PlayerDetail.id == 1; }
    bool IsBot() const { return Core().PlayerDetail.playerType == PlayerType::BOT; }
    Striker& striker() const;
    // The collected men in the order collected.
    std::vector<CarromMen*> CollectedCarromMens() const;

    // Binds this player to a board's striker and slider of `seat` (0 near, 1 far).
    void Attach(Board& board);
    // New game: collection emptied (by the table), profile, far-side seat, tray.
    void Init(const ::Carrom::PlayerDetail& playerDetail);
    // Replays of the judge's decisions on the pieces (the table is already changed).
    void AddCarromMen(CarromMen& carromMen);
    void RemoveCarromMen(CarromMen& carromMen);
    void Penalty(CarromMen& carromMen);
    void SetMenCollectionCount();
    void OnTurnBegin();
    void OnTurnEnd();
    // The computer's turn at the player's difficulty; any other value starts nothing.
    void BotPlay(bool isAuto);
    // The snapshot the computer plans on.
    ComputerBoard Snapshot() const;

    // Label texts, for the tray and for tests: FREE "60/170"; BLACK_OR_WHITE the own colour's count.
    std::string ScoreLabel() const;

private:
    engine::Routine CollectToCarromplayer(engine::GameObject* target, CarromMen* carromMen);
    engine::Routine ComputerTurnRoutine(Constant::GameDifficulty level);
    void SeatFacing();
    void ShowProfilePicture(const ::Carrom::PlayerDetail& playerDetail);

    Board* board_ = nullptr;
    bool facingFar_ = false;
};

}  // namespace Carrom

namespace CarromLocal {

// Local play's player: the shared player with local play's trays and computer levels.
class CarromPlayer final : public Carrom::CarromPlayerBase {};

}  // namespace CarromLocal
