#include "board/BoardDemo.h"

#include "board/Board.h"
#include "board/BoardSetup.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"

namespace Carrom {

void BoardDemo::Start() {
    board_.OnCarromMenPocked = [this](CarromMen& man) { pocked_.push_back(&man); };
    for (int p = 0; p < 2; ++p) {
        StrickerSlider& slider = *board_.sliders[p];
        Striker& striker = *board_.strikers[p];
        slider.OnKnobMoveStart = [&slider](engine::Vec2 at) { slider.SetKnobPosition(at); };
        slider.OnKnobMoveStop = [&slider](engine::Vec2 at) { slider.SetKnobPosition(at); };
        slider.OnStrikerDrag = [&striker](engine::Vec3 d, float pull) {
            striker.DragStriker(d, pull, false);
        };
        slider.OnStrikerRelease = [&striker](engine::Vec3 d, float pull) { striker.MoveStriker(d, pull); };
        slider.OnStrikerMovementStop = [this] { StartCoroutine(EndTurn()); };
    }
    BeginTurn();
}

void BoardDemo::BeginTurn() {
    Striker& striker = *board_.strikers[current_];
    striker.Show([this, &striker](bool) {
        board_.sliders[current_]->Activate();
        striker.StrikerCirclesShow();
    });
}

engine::Routine BoardDemo::EndTurn() {
    // The same wait a manager makes: poll until nothing on the board moves.
    while (!board_.IsEveryPieceStill()) co_await engine::WaitForSeconds{0.03};
    co_await engine::WaitForSeconds{0.6};
    board_.HidePocketHighlights();
    for (CarromMen* man : pocked_) man->BroughBack();
    pocked_.clear();
    Striker& striker = *board_.strikers[current_];
    striker.StrikerCirclesDismiss();
    current_ = 1 - current_;
    striker.Hide([this](bool) { BeginTurn(); });
}

void RegisterBoardDemoScene(engine::Application& app) {
    app.scenes().Register("BoardDemo", [](engine::Application& a) {
        BoardOptions options;
        options.design = "CarromDesign/Local/Carrom";
        Board& board = BuildBoardScene(a, options);
        a.world().CreateObject("BoardDemo").AddComponent<BoardDemo>(board);
    });
}

}  // namespace Carrom
