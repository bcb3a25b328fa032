#pragma once
// "BoardDemo": the board with a person playing both sides in turn, to try the feel in the window.
// Drag the knob to place the striker, press on the striker and pull back to aim, release to shoot;
// pocketed men come back onto the baselines once everything is still, and the turn passes.
#include <vector>

#include "board/PersonShotSource.h"
#include "board/ShotExecutor.h"
#include "engine/core/Component.h"

namespace engine {
class Application;
}

namespace Carrom {

class Board;
class CarromMen;

class BoardDemo : public engine::Component {
public:
    explicit BoardDemo(Board& board) : board_(board) {}
    int currentPlayer() const { return current_; }

protected:
    void Start() override;

private:
    void BeginTurn();
    engine::Routine EndTurn();

    Board& board_;
    // One person plays both seats through the shared input path.
    PersonShotSource person_;
    ShotExecutor executors_[2];
    int current_ = 0;
    std::vector<CarromMen*> pocked_;
};

// Registers the "BoardDemo" scene with the app's scene manager.
void RegisterBoardDemoScene(engine::Application& app);

}  // namespace Carrom
