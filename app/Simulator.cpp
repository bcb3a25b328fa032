// The simulator: whole games headless through the real "Local" scene with both players driven by the
// computer opponent. This is how the opponent is tuned and measured, so the output format stays stable:
//
//   carrom simulate --games N --p1 LEVEL --p2 LEVEL [--style bw|free] [--seed S] [--json] [--log FILE]
//                   [--choices FILE]
//                   [--max-shots M] [--master-budget-ms MS]
//   carrom simulate --ladder [--games N] [--style bw|free] [--seed S]
//
// --ladder plays each level against the one below it, N games with the higher level as player 2 and
// the same N seeds with it as player 1 (player 1 always begins, so both seats are measured), and
// prints one line per pairing.
//
// LEVEL is 0 (VERY_EASY) to 5 (MASTER) or its name; --master-budget-ms sets MASTER's planning time
// per turn (300). With a MASTER player the summary is followed by a line of its planning figures. One line
// per game, then a summary; with
// --json the last line is one JSON object with the keys games, p1_wins, p2_wins, draws, avg_shots,
// avg_sim_seconds, wall_seconds, sim_per_wall. --log writes one JSON object per judged shot.
// --choices FILE writes one JSON object per computer turn (game, shot, level, style, the pick and
// whether it was a direct hit, the pick every level 0..4 would have made on the same board from the
// same random state, with what each of those shots does when played out on a copy of the board, and
// what the real shot did); it draws nothing from the games' random sources, so the games play exactly
// as without it. The summary is then followed by a "choices:" line: per level, how often its shot
// keeps the turn on the boards of these turns, and how often it picks the same man as the level
// below (and, where it does not, how often each of the two shots keeps the turn).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BotSimulator.h"

#include "app/Simulator.h"

#include "app/OnlineMatch.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "local/CarromPlayer.h"
#include "local/LocalScene.h"
#include "play/ComputerShotSource.h"
#include "play/MasterShotSource.h"
#include "play/search/ShotSimulator.h"

#include <CLI/CLI.hpp>

#include "app/GameComposition.h"

namespace {

using Carrom::Constant;
using Level = Constant::GameDifficulty;
using nlohmann::json;

using Options = CarromLocal::SimulatorOptions;

json TableJson(const Carrom::MatchTable& t, const std::vector<int>& notCounted) {
    json collected = json::object();
    for (const Carrom::CarromPlayerCore& p : t.players) {
        json list = json::array();
        for (int m : p.CollectedCarromMens)
            list.push_back({Carrom::ToString(t.men[m].menType), Carrom::ToString(t.men[m].menStatus)});
        collected[std::to_string(p.PlayerDetail.id)] = list;
    }
    json onBoard = {{"WHITE", 0}, {"BLACK", 0}, {"QUEEN", 0}};
    for (size_t i = 0; i < t.men.size(); ++i) {
        if (t.men[i].menStatus != Carrom::MenStatus::NOT_POCKED) continue;
        if (std::find(notCounted.begin(), notCounted.end(), static_cast<int>(i)) != notCounted.end())
            continue;
        onBoard[std::string(Carrom::ToString(t.men[i].menType))] =
            onBoard[std::string(Carrom::ToString(t.men[i].menType))].get<int>() + 1;
    }
    return {{"collected", collected}, {"onBoard", onBoard}};
}

const char* MessageName(Carrom::MessagePopUpId id) {
    static const char* names[] = {
        "GAME_START",     "QUEEN_POCKED",      "QUEEN_COVERED",       "QUEEN_NOT_COVERED",
        "AWESOME",        "EXCELLENT",         "MARVELLOUS",          "FOUL_STRICKER_POCKED",
        "FOUL_WORNG_MEN", "FOUL_QUEEN_POCKED", "FOUL_TOUCH_WITH_MEN", "WINNER",
        "LOSE",           "GAME_CONTINUE",     "INVALID_SEQUENCE"};
    return names[static_cast<int>(id)];
}

struct GameResult {
    std::optional<int> winner;
    bool draw = false, finished = false;
    int shots = 0, fouls = 0, pocketed = 0;
    double simSeconds = 0;
    // The MASTER players' planned turns.
    int masterTurns = 0, masterSimulated = 0;
    double masterPlanningMs = 0, masterMaxPlanningMs = 0;
};

json PickJson(const Carrom::ComputerTurn& turn) {
    if (!turn.chosen) return {{"man", nullptr}, {"direct", false}};
    return {{"man", turn.chosen->man},           {"direct", turn.directHit},
            {"angle", turn.chosen->angle},       {"distance", turn.chosen->distanceFromTargetHole},
            {"priority", turn.chosen->priority}, {"hole", turn.chosen->targetHole}};
}

// What a judged shot did for its shooter: own men (any man but the queen in FREE) and others
// pocketed, the change of the shooter's score, whether the shooter keeps the turn, whether it was a
// foul.
json OutcomeJson(const Carrom::MatchTable& before, const Carrom::MatchTable& after,
                 const Carrom::ShotFacts& facts, const Carrom::ShotJudgement& judgement) {
    const Carrom::PlayerDetail& shooter = before.players[facts.shooter].PlayerDetail;
    int own = 0, other = 0;
    for (int m : facts.pocked) {
        const Carrom::MenType type = before.men[m].menType;
        const bool isOwn = before.style == Constant::GameStyle::FREE ? type != Carrom::MenType::QUEEN
                                                                     : type == shooter.menType;
        (isOwn ? own : other) += 1;
    }
    json pocked = json::array();
    for (int m : facts.pocked) pocked.push_back(m);
    return {{"pocked", pocked},
            {"own", own},
            {"other", other},
            {"score", after.players[facts.shooter].TotalScore() - before.players[facts.shooter].TotalScore()},
            {"foul", judgement.foul},
            {"keeps", !judgement.IsOver() && judgement.nextPlayer == facts.shooter}};
}

// Hooks every computer seat's planner so that each planned turn is replayed at all five levels, on
// the same board from the same random state, and each level's shot is played out on a copy of the
// board; the record is completed with the real outcome and written when the shot is judged. The
// seats get their planners when the game is set up, so this is called every frame and hooks each new
// one once.
void TraceChoices(const CarromLocal::LocalSceneObjects& scene, const Options& o, int game,
                  const Carrom::ShotSimulator& simulator, std::map<int, json>& pending) {
    for (Carrom::CarromPlayerBase* p : {scene.manager->CarromPlayer1, scene.manager->CarromPlayer2}) {
        auto* source = dynamic_cast<Carrom::ComputerShotSource*>(p->shotSource.get());
        if (!source || source->onTurnPlanned) continue;
        source->onTurnPlanned = [&o, &pending, &simulator, game, p](const Carrom::ComputerBoard& board,
                                                                    const Carrom::ComputerTurn& turn,
                                                                    const engine::Random& before) {
            const Carrom::BoardSnapshot snapshot =
                Carrom::BoardSnapshot::Capture(p->board(), *p->table, p->seat);
            json picks = json::array();
            for (int l = 0; l < 5; ++l) {
                engine::Random replay = before;
                const Carrom::ComputerTurn t =
                    Carrom::ComputerOpponent::PlanTurn(static_cast<Level>(l), board, replay);
                const float x = std::clamp(t.knobX, board.minX, board.maxX);
                const Carrom::ComputerAim aim =
                    Carrom::ComputerOpponent::Aim(t, board, {x, board.strikerPosition.y}, replay);
                const Carrom::SimulatedShot played = simulator.Play(snapshot, {x, aim.direction, aim.pull});
                json pick = PickJson(t);
                pick["knobX"] = x;
                pick["pull"] = aim.pull;
                pick["dir"] = {aim.direction.x, aim.direction.y};
                if (played.launched && played.settled)
                    pick["played"] =
                        OutcomeJson(snapshot.table, played.after.table, played.facts, played.judgement);
                picks.push_back(pick);
            }
            json line = {{"game", game + 1},
                         {"seat", p->Core().PlayerDetail.id},
                         {"level", static_cast<int>(turn.level)},
                         {"style", Carrom::ToString(o.style)},
                         {"pick", PickJson(turn)},
                         {"picks", picks},
                         {"candidates", turn.plans.size()}};
            pending[p->Core().PlayerDetail.id] = std::move(line);  // a re-aimed turn replaces its first plan
        };
    }
}

// The "choices:" line, from the written records.
struct ChoiceTally {
    int turns = 0;
    std::array<int, 5> keeps{}, sameAsBelow{}, differ{}, differKeeps{}, differBelowKeeps{};

    void Add(const json& line) {
        const json& picks = line["picks"];
        const auto keptBy = [&](int level) {
            return picks[level].contains("played") && picks[level]["played"]["keeps"].get<bool>();
        };
        ++turns;
        for (int l = 0; l < 5; ++l) {
            keeps[l] += keptBy(l);
            if (l == 0) continue;
            if (picks[l]["man"] == picks[l - 1]["man"]) {
                ++sameAsBelow[l];
                continue;
            }
            ++differ[l];
            differKeeps[l] += keptBy(l);
            differBelowKeeps[l] += keptBy(l - 1);
        }
    }

    void Print() const {
        static const char* names[] = {"VERY_EASY", "EASY", "MEDIUM", "HARD", "VERY_HARD"};
        const auto pct = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
        std::printf("choices: turns %d; keeps the turn:", turns);
        for (int l = 0; l < 5; ++l) std::printf(" %s %.1f%%", names[l], pct(keeps[l], turns));
        std::printf("; same man as the level below (where not, keeps the turn: it / below):");
        for (int l = 1; l < 5; ++l)
            std::printf(" %s %.1f%% (%.1f%% / %.1f%% of %d)", names[l], pct(sameAsBelow[l], turns),
                        pct(differKeeps[l], differ[l]), pct(differBelowKeeps[l], differ[l]), differ[l]);
        std::printf("\n");
    }
};

GameResult PlayOne(const Options& o, const std::vector<std::filesystem::path>& assetRoots, int game,
                   std::ostream* log, std::shared_ptr<engine::Resources::SharedPictures> pictures = {},
                   std::ostream* choices = nullptr, ChoiceTally* tally = nullptr) {
    // The generated pictures too: the strikers' faces are looked up even without a window.
    Carrom::GameOptions options;
    options.seed = o.seed + static_cast<uint64_t>(game);
    options.assetRoots = assetRoots;
    options.scenes = false;
    options.sharedPictures = std::move(pictures);
    std::string error;
    std::optional<Carrom::Game> composed = Carrom::ComposeGame(std::move(options), error);
    engine::Application& app = *composed->app;
    CarromLocal::LocalGameSettings settings = CarromLocal::ComputerGameSettings(o.style, o.p2);
    settings.player1.playerType = Carrom::PlayerType::BOT;
    settings.player1Difficulty = o.p1;
    settings.master.budgetMs = o.masterBudgetMs;
    CarromLocal::LocalSceneObjects scene = CarromLocal::BuildLocalScene(app, &settings);
    GameResult r;
    std::map<int, json> pendingChoices;  // by player id
    Carrom::SimulationRules rules = Carrom::SimulationRules::FromMode(scene.manager->mode);
    rules.gameType = settings.gameType;
    const Carrom::ShotSimulator simulator(rules);
    scene.manager->onShotJudged = [&](const Carrom::JudgedShot& s) {
        r.shots = s.shot;
        r.fouls += s.judgement.foul ? 1 : 0;
        r.pocketed += static_cast<int>(s.facts.pocked.size());
        if (choices) {
            const auto it = pendingChoices.find(s.before.players[s.facts.shooter].PlayerDetail.id);
            if (it != pendingChoices.end()) {
                it->second["shot"] = s.shot;
                it->second["real"] = OutcomeJson(s.before, s.after, s.facts, s.judgement);
                *choices << it->second.dump() << "\n";
                if (tally) tally->Add(it->second);
                pendingChoices.erase(it);
            }
        }
        if (!log) return;
        const auto& shooter = s.before.players[s.facts.shooter].PlayerDetail;
        const auto& opponent = s.before.players[1 - s.facts.shooter].PlayerDetail;
        json pocked = json::array(), messages = json::array();
        for (int m : s.facts.pocked) pocked.push_back(Carrom::ToString(s.before.men[m].menType));
        for (auto id : s.judgement.Messages()) messages.push_back(MessageName(id));
        const bool over = s.judgement.IsOver();
        json line = {
            {"game", game + 1},
            {"shot", s.shot},
            {"style", Carrom::ToString(o.style)},
            {"gameType", settings.gameType},
            {"shooter", shooter.id},
            {"opponent", opponent.id},
            {"colours",
             {{std::to_string(shooter.id), Carrom::ToString(shooter.menType)},
              {std::to_string(opponent.id), Carrom::ToString(opponent.menType)}}},
            {"before", TableJson(s.before, s.facts.pocked)},
            {"after", TableJson(s.after, {})},
            {"pocked", pocked},
            {"strikerPocked", s.facts.strikerPocked},
            {"strikerTouched", s.facts.strikerTouched},
            {"messages", messages},
            {"penalties", s.judgement.Penalties()},
            {"next", over ? json(nullptr) : json(s.after.players[s.judgement.nextPlayer].PlayerDetail.id)},
            {"winner",
             s.judgement.winner ? json(s.after.players[*s.judgement.winner].PlayerDetail.id) : json(nullptr)},
            {"draw", s.judgement.draw}};
        *log << line.dump() << "\n";
        log->flush();  // a demo prints each shot as it happens
    };
    scene.manager->onGameOver = [&](std::optional<int> winnerId, bool draw) {
        r.finished = true;
        r.winner = winnerId;
        r.draw = draw;
    };
    // Frames of 1/60 s; a game that has not ended after maxShots stops there, unfinished.
    app.RunUntil(
        [&] {
            if (choices) TraceChoices(scene, o, game, simulator, pendingChoices);
            return r.finished || r.shots >= o.maxShots;
        },
        60 * 60 * 60 * 24);
    r.simSeconds = app.time().time;
    for (Carrom::CarromPlayerBase* p : {scene.manager->CarromPlayer1, scene.manager->CarromPlayer2})
        if (const auto* master = dynamic_cast<const Carrom::MasterShotSource*>(p->shotSource.get()))
            for (const Carrom::MasterTurnRecord& t : master->turns()) {
                ++r.masterTurns;
                r.masterSimulated += t.simulated;
                r.masterPlanningMs += t.planningMs;
                r.masterMaxPlanningMs = std::max(r.masterMaxPlanningMs, t.planningMs);
            }
    return r;
}

struct Tally {
    int p1 = 0, p2 = 0, draws = 0, unfinished = 0;
};

Tally PlaySeries(const Options& o, const std::vector<std::filesystem::path>& assetRoots) {
    Tally t;
    for (int g = 0; g < o.games; ++g) {
        const GameResult r = PlayOne(o, assetRoots, g, nullptr);
        if (!r.finished)
            ++t.unfinished;
        else if (r.draw)
            ++t.draws;
        else if (*r.winner == 1)
            ++t.p1;
        else
            ++t.p2;
    }
    return t;
}

int RunLadder(Options o, const std::vector<std::filesystem::path>& assetRoots) {
    for (int lower = 0; lower < 4; ++lower) {
        const Level low = static_cast<Level>(lower), high = static_cast<Level>(lower + 1);
        o.p1 = low;
        o.p2 = high;
        const Tally asP2 = PlaySeries(o, assetRoots);
        o.p1 = high;
        o.p2 = low;
        const Tally asP1 = PlaySeries(o, assetRoots);
        const int n = 2 * o.games, won = asP2.p2 + asP1.p1, lost = asP2.p1 + asP1.p2;
        std::printf(
            "ladder %s vs %s (%s): higher wins %d, lower wins %d, draws %d, unfinished %d of %d "
            "(as p1 %d/%d, as p2 %d/%d) %s\n",
            std::string(Carrom::ToString(high)).c_str(), std::string(Carrom::ToString(low)).c_str(),
            std::string(Carrom::ToString(o.style)).c_str(), won, lost, asP2.draws + asP1.draws,
            asP2.unfinished + asP1.unfinished, n, asP1.p1, o.games, asP2.p2, o.games,
            2 * won > n ? "holds" : "INVERTED");
        std::fflush(stdout);
    }
    return 0;
}

// A level option: 0..4 or its name, written into every target.
void AddLevelOption(CLI::App& app, const std::string& name, std::vector<Level*> targets,
                    const std::string& description, bool* bot = nullptr) {
    app.add_option_function<std::string>(
        name,
        [name, targets, bot](const std::string& given) {
            static const char* names[] = {"VERY_EASY", "EASY", "MEDIUM", "HARD", "VERY_HARD", "MASTER"};
            std::string text = given;
            if (bot) *bot = text.starts_with("bot:");
            if (bot && *bot) {
                text = text.substr(4);
                for (int i = 0; i < 5; ++i)
                    if (text == std::to_string(i) || text == names[i]) {
                        for (Level* t : targets) *t = static_cast<Level>(i);
                        return;
                    }
                throw CLI::ValidationError(name, "a bot's skill is bot:0 to bot:4, not " + given);
            }
            for (int i = 0; i < 6; ++i)
                if (text == std::to_string(i) || text == names[i]) {
                    for (Level* t : targets) *t = static_cast<Level>(i);
                    return;
                }
            throw CLI::ValidationError(name, "a level is 0 to 5 or VERY_EASY..MASTER, not " + text);
        },
        description);
}

}  // namespace

namespace CarromLocal {

void AddSimulatorOptions(CLI::App& app, SimulatorOptions& o) {
    app.add_option("--games", o.games, "games to play")->check(CLI::Range(1, 1000000));
    app.add_option("--max-shots", o.maxShots, "a game still going after this many shots stops unfinished")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--seed", o.seed, "seed of the first game; game g plays seed + g")
        ->check(CLI::Range(uint64_t{0}, uint64_t{1} << 62));
    AddLevelOption(app, "--p1", {&o.p1},
                   "player 1's level: 0..5 or VERY_EASY..MASTER; bot:0..bot:4 for the bot of the bot match",
                   &o.p1Bot);
    AddLevelOption(app, "--p2", {&o.p2}, "player 2's level (or bot:LEVEL)", &o.p2Bot);
    AddLevelOption(app, "--difficulty", {&o.p1, &o.p2}, "both players' level");
    app.add_option_function<std::string>(
           "--style",
           [&o](const std::string& t) {
               o.style = t == "free" ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE;
           },
           "bw (black or white) or free")
        ->check(CLI::IsMember({"bw", "free"}));
    app.add_option("--master-budget-ms", o.masterBudgetMs, "MASTER's planning time per turn, milliseconds")
        ->check(CLI::Range(Carrom::MasterSettings::kMinBudgetMs, Carrom::MasterSettings::kMaxBudgetMs));
    app.add_flag("--json", o.json, "end with one JSON line of the summary");
    app.add_flag("--ladder", o.ladder, "each level against the one below, from both seats");
    app.add_option("--log", o.logFile, "write one JSON line per judged shot to this file");
    app.add_flag("--online", o.online, "online matches between two copies of the game through the services");
    app.add_option("--server", o.serverUrl, "--online: the game server's base URL (default: embedded)");
    app.add_option(
           "--stream-latency", o.streamLatencySeconds,
           "--online: play one match at 60 frames a second for at most this many seconds and print how "
           "many frames a streamed position takes to reach the watcher, and what the stream costs")
        ->check(CLI::Range(1.0, 3600.0));
    app.add_option("--room-server", o.roomServerUrl,
                   "--online: the room service, ws://HOST:PORT/ (default: embedded)");
    app.add_flag("--device-timing", o.deviceTiming,
                 "bot seats: the bot's pauses and feints on and frames of uneven length, as on a device");
    app.add_option("--choices", o.choicesFile,
                   "write one JSON line per computer turn (its pick and every level's) to this file");
}

int RunSimulator(const SimulatorOptions& o, const std::vector<std::filesystem::path>& assetRoots) {
    if (o.p1Bot || o.p2Bot) return Carrom::RunBotSimulator(o, assetRoots);
    if (o.ladder) return RunLadder(o, assetRoots);
    if (o.online) {
        if (o.p1 == Constant::GameDifficulty::MASTER || o.p2 == Constant::GameDifficulty::MASTER) {
            std::cerr << "carrom simulate --online: the levels are 0..4\n";
            return 2;
        }
        Carrom::OnlineSimOptions online;
        online.games = o.games;
        online.p1 = o.p1;
        online.p2 = o.p2;
        online.style = o.style;
        online.seed = o.seed;
        online.json = o.json;
        online.serverUrl = o.serverUrl;
        online.roomServerUrl = o.roomServerUrl;
        online.streamLatencySeconds = o.streamLatencySeconds;
        return Carrom::RunOnlineSimulator(online);
    }
    std::ofstream log;
    if (!o.logFile.empty()) {
        log.open(o.logFile);
        if (!log) {
            std::cerr << "carrom simulate: cannot write " << o.logFile << "\n";
            return 1;
        }
    }
    std::ofstream choices;
    if (!o.choicesFile.empty()) {
        choices.open(o.choicesFile);
        if (!choices) {
            std::cerr << "carrom simulate: cannot write " << o.choicesFile << "\n";
            return 1;
        }
    }
    ChoiceTally tally;
    // Every game decodes the same pictures; one set serves them all.
    const auto pictures = std::make_shared<engine::Resources::SharedPictures>();
    const auto wallStart = std::chrono::steady_clock::now();
    int p1 = 0, p2 = 0, draws = 0, unfinished = 0;
    double shots = 0, sim = 0;
    int masterTurns = 0, masterSimulated = 0;
    double masterMs = 0, masterMaxMs = 0;
    for (int g = 0; g < o.games; ++g) {
        const GameResult r = PlayOne(o, assetRoots, g, o.logFile.empty() ? nullptr : &log, pictures,
                                     o.choicesFile.empty() ? nullptr : &choices, &tally);
        const std::string outcome = !r.finished ? "unfinished"
                                    : r.draw    ? "draw"
                                                : "winner " + std::to_string(*r.winner);
        std::printf("game %d: %s shots %d fouls %d pocketed %d sim_seconds %.1f\n", g + 1, outcome.c_str(),
                    r.shots, r.fouls, r.pocketed, r.simSeconds);
        if (!r.finished)
            ++unfinished;
        else if (r.draw)
            ++draws;
        else if (*r.winner == 1)
            ++p1;
        else
            ++p2;
        shots += r.shots;
        sim += r.simSeconds;
        masterTurns += r.masterTurns;
        masterSimulated += r.masterSimulated;
        masterMs += r.masterPlanningMs;
        masterMaxMs = std::max(masterMaxMs, r.masterMaxPlanningMs);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double n = o.games;
    std::printf(
        "summary: games %d p1 (%s) wins %d, p2 (%s) wins %d, draws %d, unfinished %d, avg shots %.1f, "
        "avg sim seconds %.1f, wall seconds %.2f, sim/wall %.0f\n",
        o.games, std::string(Carrom::ToString(o.p1)).c_str(), p1, std::string(Carrom::ToString(o.p2)).c_str(),
        p2, draws, unfinished, shots / n, sim / n, wall, wall > 0 ? sim / wall : 0.0);
    if (masterTurns > 0)
        std::printf(
            "master: turns %d, planning ms per turn avg %.1f max %.1f, shots simulated per turn %.0f, "
            "simulated per second %.0f\n",
            masterTurns, masterMs / masterTurns, masterMaxMs, double(masterSimulated) / masterTurns,
            masterMs > 0 ? masterSimulated / (masterMs / 1000) : 0.0);
    if (!o.choicesFile.empty()) tally.Print();
    if (o.json) {
        const json summary = {{"games", o.games},       {"p1_wins", p1},
                              {"p2_wins", p2},          {"draws", draws},
                              {"avg_shots", shots / n}, {"avg_sim_seconds", sim / n},
                              {"wall_seconds", wall},   {"sim_per_wall", wall > 0 ? sim / wall : 0.0}};
        std::printf("%s\n", summary.dump().c_str());
    }
    return 0;
}

int RunDemoGame(const std::vector<std::filesystem::path>& assetRoots, uint64_t seed) {
    Options o;
    o.seed = seed;
    o.p1 = o.p2 = Constant::GameDifficulty::MEDIUM;
    const GameResult r = PlayOne(o, assetRoots, 0, &std::cout);
    const std::string outcome = !r.finished ? "unfinished"
                                : r.draw    ? "draw"
                                            : "winner " + std::to_string(*r.winner);
    std::printf("demo: %s after %d shots, %d fouls, %d men pocketed, %.1f simulated seconds\n",
                outcome.c_str(), r.shots, r.fouls, r.pocketed, r.simSeconds);
    return r.finished ? 0 : 1;
}

}  // namespace CarromLocal
