/*
 * Runs an endless exchange of turns through callbacks and routines. BeginTurn shows the current
 * striker and then lets the person play; the slider's stop event starts EndTurn, which waits for
 * the board to settle, returns pocketed men, switches player and hides the old striker, whose
 * callback begins the next turn. The player index and the list of pocketed men carry the state
 * between these steps.
 */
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
        // Both executors are bound before the first turn, since PlayTurn is handed one of them.
        executors_[p].Bind(*board_.strikers[p], *board_.sliders[p]);
        board_.sliders[p]->OnStrikerMovementStop = [this] { StartCoroutine(EndTurn()); };
    }
    BeginTurn();
}

void BoardDemo::BeginTurn() {
    Striker& striker = *board_.strikers[current_];
    striker.Show([this](bool) { StartCoroutine(person_.PlayTurn(executors_[current_])); });
}

engine::Routine BoardDemo::EndTurn() {
    // The play core's EveryPiece still check, at its poll interval.
    while (!board_.IsEveryPieceStill()) co_await engine::WaitForSeconds{0.03};
    co_await engine::WaitForSeconds{0.6};
    board_.HidePocketHighlights();
    for (CarromMen* man : pocked_) man->BroughBack();
    // Emptied after the loop, or the next turn would bring the same men back again.
    pocked_.clear();
    person_.EndTurn(executors_[current_]);
    // Taken before the index flips, so the striker that just shot is the one hidden, while
    // BeginTurn in the callback already reads the new player.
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
