// carrom-sim: plays whole games headless through the real "Local" scene with both players driven
// by the computer opponent, and reports them. This is how the opponent is tuned and measured, so the
// output format stays stable:
//
//   carrom-sim --games N --p1 LEVEL --p2 LEVEL [--style bw|free] [--seed S] [--json] [--log FILE]
//              [--max-shots M]
//
// LEVEL is 0 (VERY_EASY) to 4 (VERY_HARD) or its name. One line per game, then a summary; with
// --json the last line is one JSON object with the keys games, p1_wins, p2_wins, draws, avg_shots,
// avg_sim_seconds, wall_seconds, sim_per_wall. --log writes one JSON object per judged shot.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "local/CarromPlayer.h"
#include "local/LocalScene.h"

namespace {

using Carrom::Constant;
using Level = Constant::GameDifficulty;
using nlohmann::json;

struct Options {
    int games = 1;
    Level p1 = Level::VERY_HARD, p2 = Level::VERY_HARD;
    Constant::GameStyle style = Constant::GameStyle::BLACK_OR_WHITE;
    uint64_t seed = 1;
    bool json = false;
    std::string logFile;
    int maxShots = 2000;
};

std::optional<Level> ParseLevel(const std::string& text) {
    static const char* names[] = {"VERY_EASY", "EASY", "MEDIUM", "HARD", "VERY_HARD"};
    for (int i = 0; i < 5; ++i)
        if (text == std::to_string(i) || text == names[i]) return static_cast<Level>(i);
    return std::nullopt;
}

std::optional<long long> ParseNumber(const std::string& text, long long min, long long max) {
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < min || v > max) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Refuses anything it does not understand, with the reason.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--json") { o.json = true; continue; }
        const auto v = value();
        if (!v) return std::nullopt;
        if (arg == "--games" || arg == "--max-shots" || arg == "--seed") {
            const auto n = ParseNumber(*v, arg == "--seed" ? 0 : 1, arg == "--seed" ? (1LL << 62) : 1000000);
            if (!n) { error = arg + ": not a number in range: " + *v; return std::nullopt; }
            if (arg == "--games") o.games = static_cast<int>(*n);
            else if (arg == "--max-shots") o.maxShots = static_cast<int>(*n);
            else o.seed = static_cast<uint64_t>(*n);
        } else if (arg == "--p1" || arg == "--p2" || arg == "--difficulty") {
            const auto level = ParseLevel(*v);
            if (!level) { error = arg + ": a level is 0 to 4 or VERY_EASY..VERY_HARD, not " + *v; return std::nullopt; }
            if (arg != "--p2") o.p1 = *level;
            if (arg != "--p1") o.p2 = *level;
        } else if (arg == "--style") {
            if (*v == "bw") o.style = Constant::GameStyle::BLACK_OR_WHITE;
            else if (*v == "free") o.style = Constant::GameStyle::FREE;
            else { error = "--style is bw or free, not " + *v; return std::nullopt; }
        } else if (arg == "--log") {
            o.logFile = *v;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    return o;
}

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
        if (std::find(notCounted.begin(), notCounted.end(), static_cast<int>(i)) != notCounted.end()) continue;
        onBoard[std::string(Carrom::ToString(t.men[i].menType))] = onBoard[std::string(Carrom::ToString(t.men[i].menType))].get<int>() + 1;
    }
    return {{"collected", collected}, {"onBoard", onBoard}};
}

const char* MessageName(Carrom::MessagePopUpId id) {
    static const char* names[] = {"GAME_START", "QUEEN_POCKED", "QUEEN_COVERED", "QUEEN_NOT_COVERED", "AWESOME",
                                  "EXCELLENT", "MARVELLOUS", "FOUL_STRICKER_POCKED", "FOUL_WORNG_MEN",
                                  "FOUL_QUEEN_POCKED", "FOUL_TOUCH_WITH_MEN", "WINNER", "LOSE", "GAME_CONTINUE",
                                  "INVALID_SEQUENCE"};
    return names[static_cast<int>(id)];
}

struct GameResult {
    std::optional<int> winner;
    bool draw = false, finished = false;
    int shots = 0, fouls = 0, pocketed = 0;
    double simSeconds = 0;
};

GameResult PlayOne(const Options& o, int game, std::ofstream* log) {
    engine::Application app(engine::ApplicationConfig{.seed = o.seed + static_cast<uint64_t>(game), .fixedDeltaTime = 1.0 / 120,
                                                      .headless = true});
    app.services().Register<engine::Resources>(std::make_shared<engine::Resources>(
        std::vector<std::filesystem::path>{std::string(CARROM_SOURCE_DIR) + "/assets"}));
    Carrom::LocalGameSettings settings = CarromLocal::ComputerGameSettings(o.style, o.p2);
    settings.player1.playerType = Carrom::PlayerType::BOT;
    settings.player1Difficulty = o.p1;
    CarromLocal::LocalSceneObjects scene = CarromLocal::BuildLocalScene(app, &settings);
    GameResult r;
    scene.manager->onShotJudged = [&](const Carrom::JudgedShot& s) {
        r.shots = s.shot;
        r.fouls += s.judgement.foul ? 1 : 0;
        r.pocketed += static_cast<int>(s.facts.pocked.size());
        if (!log) return;
        const auto& shooter = s.before.players[s.facts.shooter].PlayerDetail;
        const auto& opponent = s.before.players[1 - s.facts.shooter].PlayerDetail;
        json pocked = json::array(), messages = json::array();
        for (int m : s.facts.pocked) pocked.push_back(Carrom::ToString(s.before.men[m].menType));
        for (auto id : s.judgement.Messages()) messages.push_back(MessageName(id));
        const bool over = s.judgement.IsOver();
        json line = {{"game", game + 1},
                     {"shot", s.shot},
                     {"style", Carrom::ToString(o.style)},
                     {"gameType", settings.gameType},
                     {"shooter", shooter.id},
                     {"opponent", opponent.id},
                     {"colours", {{std::to_string(shooter.id), Carrom::ToString(shooter.menType)},
                                  {std::to_string(opponent.id), Carrom::ToString(opponent.menType)}}},
                     {"before", TableJson(s.before, s.facts.pocked)},
                     {"after", TableJson(s.after, {})},
                     {"pocked", pocked},
                     {"strikerPocked", s.facts.strikerPocked},
                     {"strikerTouched", s.facts.strikerTouched},
                     {"messages", messages},
                     {"penalties", s.judgement.Penalties()},
                     {"next", over ? json(nullptr) : json(s.after.players[s.judgement.nextPlayer].PlayerDetail.id)},
                     {"winner", s.judgement.winner ? json(s.after.players[*s.judgement.winner].PlayerDetail.id) : json(nullptr)},
                     {"draw", s.judgement.draw}};
        *log << line.dump() << "\n";
    };
    scene.manager->onGameOver = [&](std::optional<int> winnerId, bool draw) {
        r.finished = true;
        r.winner = winnerId;
        r.draw = draw;
    };
    // Frames of 1/60 s; a game that has not ended after maxShots stops there, unfinished.
    app.RunUntil([&] { return r.finished || r.shots >= o.maxShots; }, 60 * 60 * 60 * 24);
    r.simSeconds = app.time().time;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseArgs(argc, argv, error);
    if (!options) {
        std::cerr << "carrom-sim: " << error << "\n"
                  << "usage: carrom-sim --games N --p1 LEVEL --p2 LEVEL [--style bw|free] [--seed S] [--json] "
                     "[--log FILE] [--max-shots M]\n";
        return 2;
    }
    const Options& o = *options;
    std::ofstream log;
    if (!o.logFile.empty()) {
        log.open(o.logFile);
        if (!log) {
            std::cerr << "carrom-sim: cannot write " << o.logFile << "\n";
            return 1;
        }
    }
    const auto wallStart = std::chrono::steady_clock::now();
    int p1 = 0, p2 = 0, draws = 0, unfinished = 0;
    double shots = 0, sim = 0;
    for (int g = 0; g < o.games; ++g) {
        const GameResult r = PlayOne(o, g, o.logFile.empty() ? nullptr : &log);
        const std::string outcome = !r.finished ? "unfinished" : r.draw ? "draw" : "winner " + std::to_string(*r.winner);
        std::printf("game %d: %s shots %d fouls %d pocketed %d sim_seconds %.1f\n", g + 1, outcome.c_str(), r.shots,
                    r.fouls, r.pocketed, r.simSeconds);
        if (!r.finished) ++unfinished;
        else if (r.draw) ++draws;
        else if (*r.winner == 1) ++p1;
        else ++p2;
        shots += r.shots;
        sim += r.simSeconds;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double n = o.games;
    std::printf("summary: games %d p1 (%s) wins %d, p2 (%s) wins %d, draws %d, unfinished %d, avg shots %.1f, "
                "avg sim seconds %.1f, wall seconds %.2f, sim/wall %.0f\n",
                o.games, std::string(Carrom::ToString(o.p1)).c_str(), p1, std::string(Carrom::ToString(o.p2)).c_str(), p2,
                draws, unfinished, shots / n, sim / n, wall, wall > 0 ? sim / wall : 0.0);
    if (o.json) {
        const json summary = {{"games", o.games}, {"p1_wins", p1}, {"p2_wins", p2}, {"draws", draws},
                              {"avg_shots", shots / n}, {"avg_sim_seconds", sim / n}, {"wall_seconds", wall},
                              {"sim_per_wall", wall > 0 ? sim / wall : 0.0}};
        std::printf("%s\n", summary.dump().c_str());
    }
    return 0;
}
