/*
 * Plays carrom shots on throwaway boards and reports what each one does. A BoardSnapshot goes in,
 * is laid out on a newly built board, and one shot is run frame by frame until the pieces are
 * still. The judge then rules on what was pocketed, its effects are replayed on the pieces, and
 * the result is captured as the next snapshot. Everything is tied together by index: entry i of
 * the snapshot's men, of the table's men and of the board's carromMens is the same man, so their
 * order must not change on the way.
 */
#include "play/search/ShotSimulator.h"

#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardSetup.h"
#include "board/CarromDesign.h"
#include "board/CarromMen.h"
#include "board/ShotExecutor.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

// Positions are stored relative to the board's centre, and LayOut adds the centre of its own board
// back, so the two boards need not stand at the same place. Pocketed men are recorded too, which
// keeps the indices aligned with the table.
BoardSnapshot BoardSnapshot::Capture(const Board& board, const MatchTable& table, int shooter) {
    BoardSnapshot s;
    s.table = table;
    s.shooter = shooter;
    const Vec2 centre = board.transform().position().xy();
    for (const CarromMen* m : board.carromMens)
        s.men.push_back({m->transform().position().xy() - centre, m->carromToCarromCollisionCount});
    return s;
}

// Fills in only what the mode carries. The game type, user id, frame length, time limit and
// safePointsLeftHalf keep their defaults, so a caller that needs other values sets them
// afterwards.
SimulationRules SimulationRules::FromMode(const PlayMode& mode) {
    SimulationRules r;
    r.rules = mode.rules;
    r.men = mode.men;
    r.striker = mode.striker;
    r.stillCheck = mode.stillCheck;
    return r;
}

namespace {

// One board in its own headless Application: nothing in it is reachable from outside the call.
struct SimBoard {
    engine::Application app;
    Board* board = nullptr;
    // Indices into carromMens, in the order the board reported the men; the judge receives them as
    // ShotFacts::pocked.
    std::vector<int> pocked;

    explicit SimBoard(const SimulationRules& rules)
        : app(engine::ApplicationConfig{.seed = 1, .fixedDeltaTime = 1.0 / 120, .headless = true}) {
        BoardOptions options;
        options.menPolicy = rules.men;
        options.strikerPolicy = rules.striker;
        options.withPictures = false;
        board = &BuildBoard(app, options);
        board->safePointsLeftHalf = rules.safePointsLeftHalf;
        // The callback holds this object's address, so a SimBoard must stay where it was
        // constructed and not be copied or moved.
        board->OnCarromMenPocked = [this](CarromMen& m) {
            const auto it = std::find(board->carromMens.begin(), board->carromMens.end(), &m);
            if (it != board->carromMens.end())
                pocked.push_back(static_cast<int>(it - board->carromMens.begin()));
        };
    }

    Vec2 Centre() const { return board->transform().position().xy(); }

    // Expects a freshly built board: men are switched off here but never switched on again, so a
    // second layout on the same board would not bring back men the first one removed.
    void LayOut(const BoardSnapshot& s) {
        const Vec2 centre = Centre();
        for (size_t i = 0; i < board->carromMens.size(); ++i) {
            CarromMen& m = *board->carromMens[i];
            if (i >= s.men.size()) {
                m.gameObject().SetActive(false);
                continue;
            }
            m.menType = s.table.men[i].menType;
            m.menStatus = s.table.men[i].menStatus;
            if (m.menStatus != MenStatus::NOT_POCKED) {
                m.gameObject().SetActive(false);
                continue;
            }
            // Snapshots are flat, so the height the board was built with is kept.
            const float z = m.transform().position().z;
            m.transform().SetPosition(Vec3{s.men[i].position + centre, z});
            m.carromToCarromCollisionCount = s.men[i].contacts;
        }
        for (int seat = 0; seat < 2; ++seat) {
            Striker& st = *board->strikers[seat];
            if (seat == s.shooter) {
                st.transform().SetPosition(st.DefaultPosition);
                st.Show();
            } else {
                st.transform().SetPosition(st.outSideScreenPosition);
                st.HideStricker();
            }
        }
    }

    bool IsStill(const SimulationRules& rules, const Striker& shooter) const {
        return IsShotOver(*board, shooter, rules.stillCheck);
    }

    // The judge's effects on the pieces, in order, as the play manager replays them.
    void Apply(const ShotJudgement& j, const MatchTable& table) {
        // Effects that name no man carry a negative index and move no piece. The order matters
        // because a man put back changes the board that the next returned man meets.
        for (const JudgeEffect& e : j.effects) {
            if (e.man < 0) continue;
            CarromMen& m = *board->carromMens[e.man];
            switch (e.kind) {
                case JudgeEffectKind::Credit:
                    m.menStatus = MenStatus::POCKED;
                    m.gameObject().SetActive(false);
                    break;
                case JudgeEffectKind::BackOnBoard:
                case JudgeEffectKind::Penalty:
                case JudgeEffectKind::QueenRemoved:
                    m.BroughBack();
                    break;
                default:
                    break;
            }
        }
        // The judged table has the last word on every status, whatever the replay above left on
        // the pieces.
        for (size_t i = 0; i < table.men.size() && i < board->carromMens.size(); ++i)
            board->carromMens[i]->menStatus = table.men[i].menStatus;
    }
};

}  // namespace

// The kinds are read from the built board in carromMens order, so the table's indices match those
// LayOut uses later.
BoardSnapshot ShotSimulator::Opening(Constant::GameStyle style, const PlayerDetail& player1,
                                     const PlayerDetail& player2) const {
    SimBoard sim(rules_);
    std::vector<MenType> kinds;
    for (const CarromMen* m : sim.board->carromMens) kinds.push_back(m->menType);
    MatchTable table;
    table.Reset(kinds, style);
    table.players[0].PlayerDetail = player1;
    table.players[1].PlayerDetail = player2;
    return BoardSnapshot::Capture(*sim.board, table, 0);
}

BoardSnapshot ShotSimulator::Opening(const CarromDesign& design, Constant::GameStyle style,
                                     const PlayerDetail& player1, const PlayerDetail& player2) {
    BoardSnapshot s;
    std::vector<MenType> kinds;
    for (const CarromMenProperty& m : design.carromMens) {
        kinds.push_back(m.menType);
        // The queen's own design coordinates are ignored. Every man starts with no damped
        // contacts.
        s.men.push_back({m.menType == MenType::QUEEN ? Vec2{0, 0} : Vec2{m.posX, m.posY}, 0});
    }
    s.table.Reset(kinds, style);
    s.table.players[0].PlayerDetail = player1;
    s.table.players[1].PlayerDetail = player2;
    return s;
}

// Builds a whole board for each call, so the result is worth keeping. The seat is used as an index
// unchecked and must be 0 or 1.
SeatGeometry ShotSimulator::Geometry(int seat) const {
    SimBoard sim(rules_);
    const Vec2 centre = sim.Centre();
    SeatGeometry g;
    const Striker& st = *sim.board->strikers[seat];
    g.baselineY = st.DefaultPosition.y - centre.y;
    // The slider's limits are shifted into the same centre-relative coordinates as Shot::knobX,
    // which Play shifts back.
    g.minX = sim.board->sliders[seat]->MinPositionX - centre.x;
    g.maxX = sim.board->sliders[seat]->MaxPositionX - centre.x;
    g.strikerRadius = st.Radius();
    g.manRadius = sim.board->carromMens.empty() ? 0 : sim.board->carromMens[0]->Radius();
    for (int h = 0; h < 4; ++h) g.holes[h] = sim.board->holes[h]->transform().position().xy() - centre;
    return g;
}

// The result starts with the given snapshot as its after-board, so each early return hands back an
// unchanged position.
SimulatedShot ShotSimulator::Play(const BoardSnapshot& snapshot, const Shot& shot) const {
    SimulatedShot out;
    out.shot = shot;
    out.after = snapshot;
    // A claimed shot may come from outside: one that is not a number plays nothing.
    const bool finite = std::isfinite(shot.knobX) && std::isfinite(shot.pull) &&
                        std::isfinite(shot.direction.x) && std::isfinite(shot.direction.y) &&
                        std::isfinite(shot.direction.z);
    if (!finite || snapshot.shooter < 0 || snapshot.shooter > 1 ||
        snapshot.men.size() != snapshot.table.men.size())
        return out;
    SimBoard sim(rules_);
    sim.LayOut(snapshot);
    Striker& striker = *sim.board->strikers[snapshot.shooter];
    ShotExecutor executor;
    executor.Bind(striker, *sim.board->sliders[snapshot.shooter]);
    executor.Place(Vec2{shot.knobX + sim.Centre().x, 0});
    // Two frames at the baseline, as after the live glide: the striker's trigger reports an overlap.
    sim.app.RunFrames(2, rules_.frameSeconds);
    executor.Aim(shot.direction, shot.pull);
    out.launched = executor.Shoot(shot.direction, shot.pull);
    if (!out.launched) return out;
    // A zero direction launches nothing that will ever stop; the live source stops it the same way.
    if (striker.body() && shot.direction.xy().SqrLength() == 0) striker.StopStriker();
    const double start = sim.app.time().time;
    // With the defaults, 30 seconds at 1/60 second a frame gives 1800 frames. The frame length
    // must not be zero.
    const int maxFrames = static_cast<int>(rules_.maxShotSeconds / rules_.frameSeconds);
    out.settled =
        sim.app.RunUntil([&] { return sim.IsStill(rules_, striker); }, maxFrames, rules_.frameSeconds);
    out.simSeconds = sim.app.time().time - start;
    if (!out.settled) return out;
    out.facts.shooter = snapshot.shooter;
    out.facts.pocked = sim.pocked;
    out.facts.strikerPocked = striker.IsPocked;
    out.facts.strikerTouched = striker.IsTouchedWithCarromMen;
    // The judge works on a copy, since the caller's snapshot must stay as it was; the same copy
    // then guides the replay and goes into the new snapshot.
    MatchTable table = snapshot.table;
    out.judgement =
        ShotJudge(rules_.rules).Judge(table, out.facts, JudgeContext{rules_.gameType, rules_.userId});
    // Must come before the capture, or returned men would be recorded where they were pocketed.
    sim.Apply(out.judgement, table);
    out.after = BoardSnapshot::Capture(*sim.board, table, out.judgement.nextPlayer);
    // A board of fewer men than the simulator's (a trick-shot level) stays that size.
    out.after.men.resize(table.men.size());
    return out;
}

std::vector<SimulatedShot> ShotSimulator::PlaySequence(const BoardSnapshot& start,
                                                       const std::vector<Shot>& shots) const {
    std::vector<SimulatedShot> out;
    BoardSnapshot board = start;
    for (const Shot& shot : shots) {
        out.push_back(Play(board, shot));
        const SimulatedShot& last = out.back();
        // The judgement is read only once the shot is known to have launched and settled, as it is
        // not filled in otherwise.
        if (!last.launched || !last.settled || last.judgement.IsOver()) break;
        board = last.after;
    }
    return out;
}

}  // namespace Carrom
