// The shared play core under a small mode of its own (not local play's): shots from scripted
// sources, the end of a game taken from the judgement, the first-turn rule and the turn clock, and
// the pinned state of one seeded break, so drift between builds is caught; and the computer's turns
// as a measurement sees them.
#include <gtest/gtest.h>

#include <deque>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/CarromMen.h"
#include "board/ShotExecutor.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "play/CarromPlayerBase.h"
#include "play/ComputerShotSource.h"
#include "play/PlayManagerCore.h"

namespace Carrom {
namespace {

// Plays the next shot of its script every turn; with an empty script it never shoots.
class ScriptedSource : public ShotSource {
public:
    explicit ScriptedSource(std::deque<Shot> script) : script_(std::move(script)) {}
    engine::Routine PlayTurn(ShotExecutor& executor) override {
        ++turns;
        if (script_.empty()) co_return;
        Shot shot = script_.front();
        script_.pop_front();
        script_.push_back(shot);  // round and round
        co_await executor.Play(shot);
    }
    int turns = 0;

private:
    std::deque<Shot> script_;
};

class TestManager : public PlayManagerCore {
public:
    void NewGame(Constant::GameStyle style) {
        PlayerDetail p1, p2;
        p1.id = 1;
        p2.id = 2;
        p2.menType = MenType::BLACK;
        SetUpBoard("", style, p1, p2);
    }
    std::vector<GameResult> results;
    std::vector<int> timedOut;

protected:
    void OnGameEnded(const GameResult& result) override { results.push_back(result); }
    void OnTurnTimedOut(int seat) override {
        timedOut.push_back(seat);
        PlayManagerCore::OnTurnTimedOut(seat);
    }
};

struct Match {
    engine::Application app{engine::ApplicationConfig{
        .seed = 5, .fixedDeltaTime = BoardDimensions::kFixedStepSeconds, .headless = true}};
    TestManager* manager = nullptr;
    ScriptedSource* sources[2] = {nullptr, nullptr};
    std::vector<JudgedShot> judged;

    Match(PlayMode mode, std::deque<Shot> script1, std::deque<Shot> script2) {
        manager = &app.world().CreateObject("Manager").AddComponent<TestManager>();
        std::deque<Shot>* scripts[2] = {&script1, &script2};
        for (int seat = 0; seat < 2; ++seat) {
            auto& player = app.world().CreateObject("Player").AddComponent<CarromPlayerBase>();
            auto source = std::make_unique<ScriptedSource>(std::move(*scripts[seat]));
            sources[seat] = source.get();
            player.shotSource = std::move(source);
            (seat == 0 ? manager->CarromPlayer1 : manager->CarromPlayer2) = &player;
        }
        manager->mode = std::move(mode);
        manager->onShotJudged = [this](const JudgedShot& s) { judged.push_back(s); };
    }
};

// Full-power breaks from a few baseline points, straight and angled.
std::deque<Shot> Breaks() {
    return {Shot{0, {0, 1, 0}, 2.3f}, Shot{0.3f, {-0.3f, 0.95f, 0}, 2.0f},
            Shot{-0.4f, {0.35f, 0.94f, 0}, 2.2f}};
}

TEST(PlayCore, EndsTheGameFromTheJudgementAndStops) {
    PlayMode mode;
    mode.rules.maxFreeStylePoint = 10;  // the first man pocketed wins
    Match m(mode, Breaks(), Breaks());
    std::optional<int> overId;
    int overCalls = 0;
    m.manager->onGameOver = [&](std::optional<int> id, bool) {
        overId = id;
        ++overCalls;
    };
    m.manager->NewGame(Constant::GameStyle::FREE);
    m.app.RunUntil([&] { return m.manager->IsGameOver(); }, 120 * 300);
    ASSERT_TRUE(m.manager->IsGameOver());
    ASSERT_EQ(m.manager->results.size(), 1u);
    const GameResult& r = m.manager->results[0];
    const ShotJudgement& last = m.judged.back().judgement;
    EXPECT_TRUE(last.IsOver());
    EXPECT_EQ(r.winnerSeat, last.winner);
    EXPECT_FALSE(r.left);
    ASSERT_TRUE(r.winnerSeat);
    EXPECT_EQ(overId, *r.winnerSeat + 1);
    EXPECT_EQ(overCalls, 1);
    // No turn after the end.
    const int turns = m.sources[0]->turns + m.sources[1]->turns;
    m.app.RunFrames(120 * 5);
    EXPECT_EQ(m.sources[0]->turns + m.sources[1]->turns, turns);
    EXPECT_EQ(m.judged.size(), static_cast<size_t>(m.manager->ShotCount()));
}

TEST(PlayCore, FirstTurnRuleAndTurnClock) {
    PlayMode mode;
    mode.firstTurnSeat = [](const MatchTable&) { return 1; };
    mode.turnClockSeconds = 1;
    Match m(mode, {}, {});  // nobody ever shoots
    m.manager->NewGame(Constant::GameStyle::BLACK_OR_WHITE);
    m.app.RunUntil([&] { return m.sources[1]->turns > 0; }, 120 * 5);
    EXPECT_EQ(m.sources[0]->turns, 0) << "the mode's rule gives seat 1 the first turn";
    m.app.RunUntil([&] { return m.manager->timedOut.size() >= 3; }, 120 * 10);
    EXPECT_EQ(m.manager->timedOut, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(m.sources[0]->turns, 1);
    EXPECT_EQ(m.sources[1]->turns, 2);
    EXPECT_TRUE(m.judged.empty());
}

TEST(PlayCore, LeavingHandsTheGameToTheOtherSeat) {
    Match m(PlayMode{}, {}, {});
    m.manager->NewGame(Constant::GameStyle::BLACK_OR_WHITE);
    m.app.RunFrames(10);
    m.manager->Leave(0);
    m.manager->Leave(1);  // over already: nothing more
    ASSERT_EQ(m.manager->results.size(), 1u);
    EXPECT_EQ(m.manager->results[0].winnerSeat, 1);
    EXPECT_TRUE(m.manager->results[0].left);
    EXPECT_EQ(m.manager->results[0].leaverSeat, 0);
}

// The state of every body once one seeded full-power break has come to rest. The number is this
// build's physics: a change of Box2D, of the board's values or of the order bodies are made in moves
// it, and must be looked at, never just copied.
TEST(PlayCore, SeededBreakHasThePinnedStateHash) {
    Match m(PlayMode{}, {Shot{0, {0, 1, 0}, 2.3f}}, {});
    m.manager->NewGame(Constant::GameStyle::BLACK_OR_WHITE);
    m.app.RunUntil([&] { return !m.judged.empty(); }, 120 * 30);
    ASSERT_EQ(m.judged.size(), 1u);
    int moved = 0;
    const Board& board = *m.manager->carromBoard;
    for (size_t i = 0; i < board.carromMens.size(); ++i)
        moved += engine::Vec2::Distance(board.carromMens[i]->transform().localPosition.xy(),
                                        board.openingLocalPositions[i].xy()) > 0.01f;
    EXPECT_GE(moved, 10) << "the break spread the men";
    const uint64_t hash = m.app.Get<engine::PhysicsWorld>().StateHash();
    EXPECT_EQ(hash, 0xac25c4c82a3b1ab8ull) << std::hex << "0x" << hash;
}

// A measurement replays each computer turn from the board and the random state it was told of: the
// replay must give the very turn and shot that were played, and listening must not change the game.
TEST(PlayCore, ComputerTurnsReplayFromWhatTheyAreToldOf) {
    struct Told {
        ComputerBoard board;
        ComputerTurn turn;
        engine::Random before;
    };
    const auto play = [](bool listen, std::vector<Told>& told, std::vector<Shot>& shots) {
        Match m(PlayMode{}, Breaks(), {});
        CarromPlayerBase& computer = *m.manager->CarromPlayer2;
        auto source = std::make_unique<ComputerShotSource>(computer, Constant::GameDifficulty::HARD);
        if (listen)
            source->onTurnPlanned = [&](const ComputerBoard& b, const ComputerTurn& t,
                                        const engine::Random& r) {
                told.push_back({b, t, r});
            };
        computer.shotSource = std::move(source);
        m.manager->NewGame(Constant::GameStyle::FREE);
        computer.executor.onShot = [&, core = computer.executor.onShot](const Shot& s) {
            shots.push_back(s);
            if (core) core(s);
        };
        m.app.RunUntil([&] { return shots.size() >= 4 || m.manager->IsGameOver(); }, 120 * 600);
        return m.app.Get<engine::PhysicsWorld>().StateHash();
    };
    std::vector<Told> told, unused;
    std::vector<Shot> shots, quietShots;
    const uint64_t heard = play(true, told, shots);
    EXPECT_EQ(play(false, unused, quietShots), heard);
    EXPECT_EQ(quietShots, shots);
    ASSERT_GE(shots.size(), 4u);
    ASSERT_GE(told.size(), shots.size());
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        const Told& t = told[i];
        engine::Random replay = t.before;
        const ComputerTurn again = ComputerOpponent::PlanTurn(t.turn.level, t.board, replay);
        ASSERT_EQ(again.chosen.has_value(), t.turn.chosen.has_value());
        if (again.chosen) EXPECT_EQ(again.chosen->man, t.turn.chosen->man);
        EXPECT_EQ(again.knobX, t.turn.knobX);
        const ComputerAim aim =
            ComputerOpponent::Aim(again, t.board, {shots[i].knobX, t.board.strikerPosition.y}, replay);
        EXPECT_EQ(shots[i], (Shot{shots[i].knobX, aim.direction, aim.pull}));
    }
}

}  // namespace
}  // namespace Carrom
