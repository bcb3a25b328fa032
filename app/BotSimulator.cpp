/*
 * Plays a series of headless matches between the match bot and the computer opponent, and checks
 * that each finished match can be reproduced from its seed and its log. RunBotSimulator first
 * refuses option combinations it cannot honour, then calls PlayOne once per game and adds up the
 * results for a text summary and, on request, a JSON one. PlayOne composes one game for the match
 * and a second one for the replay, so nothing carries over between games; they differ only through
 * the game index mixed into the seeds. Results go to stdout and complaints to stderr.
 */
#include "app/BotSimulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/GameComposition.h"
#include "bot/BotMatchReplay.h"
#include "bot/CarromPlayer.h"
#include "bot/PlayManager.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"

namespace Carrom {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// The cap is in simulated time, 10800 seconds or about 648,000 frames at the fixed rate, so a
// match that never ends cannot hang the run.
constexpr double kMaxGameSeconds = 3 * 3600;

// The defaults describe a game that could not be composed: unfinished, no shots, replay not
// agreed.
struct BotGame {
    bool finished = false, draw = false;
    bool p1Won = false;
    int shots = 0;
    double simSeconds = 0;
    bool replayAgreed = false;
    double replayCpuMs = 0;  // the server's part: a fresh headless game and the replay in it
};

// Counts only the calling thread's CPU time, so waiting is left out, and so is work done on other
// threads. A reading of 2 s and 500,000,000 ns gives 2500.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Scenes are switched off because PlayOne builds the bot scene itself. When the result is empty,
// the reason is in `error`.
std::optional<Game> Headless(const std::vector<std::filesystem::path>& assetRoots, uint64_t seed,
                             std::string& error) {
    GameOptions o;
    o.seed = seed;
    o.display = GameDisplay::Headless;
    o.scenes = false;
    o.assetRoots = assetRoots;
    return ComposeGame(std::move(o), error);
}

BotGame PlayOne(const CarromLocal::SimulatorOptions& o, const std::vector<std::filesystem::path>& assetRoots,
                int index) {
    BotGame r;
    std::string error;
    // Multiplying by 7919 keeps runs with neighbouring seeds apart: seed 1 uses 7919, 7920 and so
    // on, and seed 2 starts at 15838.
    auto game = Headless(assetRoots, o.seed * 7919 + static_cast<uint64_t>(index), error);
    if (!game) {
        std::cerr << "carrom simulate: " << error << "\n";
        return r;
    }
    // The bot sits in the bot's seat; whichever seat was named p1 has the lower id and begins.
    const bool botIsP1 = o.p1Bot;
    const Constant::GameDifficulty botLevel = botIsP1 ? o.p1 : o.p2;
    const Constant::GameDifficulty computerLevel = botIsP1 ? o.p2 : o.p1;
    // The ids follow the seats while player1 below remains the computer's side. With the bot as p1
    // the bot gets id 1 and the computer 2; otherwise it is the other way round.
    const int userId = botIsP1 ? 2 : 1, botId = botIsP1 ? 1 : 2;
    CarromOnlineBot::BotMatchSettings s;
    s.style = o.style;
    // The match has its own seed, separate from the engine's, and the replay is given the same
    // value. Seed 1, game 0 makes 100004.
    s.seed = static_cast<std::int64_t>(o.seed * 100003 + static_cast<uint64_t>(index) + 1);
    s.player1 = PlayerDetail(userId, "Computer", 0, MenType::WHITE, PlayerType::USER, 0, "0", std::nullopt,
                             "", static_cast<int>(computerLevel), "Common");
    s.player2 = PlayerDetail(botId, "Bot", 0, MenType::BLACK, PlayerType::BOT, 0, "0", std::nullopt, "",
                             static_cast<int>(botLevel), "Common");
    s.presentBotAsComputer = false;
    s.userComputer = computerLevel;
    s.instant = !o.deviceTiming;
    s.botMayLeave = false;
    engine::Application& app = *game->app;
    CarromOnlineBot::PlayManager& m = CarromOnlineBot::BuildBotScene(app, s, false);
    m.networkReported = [] { return true; };
    std::optional<int> winner;
    bool over = false;
    m.onGameOver = [&](std::optional<int> w, bool draw) {
        over = true;
        winner = w;
        r.draw = draw;
    };
    // Uneven frames come from a generator of their own, so they repeat for the same seed and take
    // no draws from the game's random numbers.
    if (o.deviceTiming) {
        engine::Random frames(o.seed * 31 + static_cast<uint64_t>(index));
        while (!over && app.time().time < kMaxGameSeconds) app.Frame(DeviceFrameSeconds(frames));
    } else {
        app.RunUntil([&] { return over; }, static_cast<int>(kMaxGameSeconds / kFrameSeconds), kFrameSeconds);
    }
    r.finished = over;
    // Both branches pick the id 1, whoever sits there. Without a winner this stays false, which is
    // why callers must look at `finished` and `draw` first.
    r.p1Won = winner && *winner == (botIsP1 ? botId : userId);
    r.shots = m.ShotCount();
    r.simSeconds = app.time().time;
    // An unfinished game has no result to compare, so it skips the replay and reports it as not
    // agreed, with zero CPU time.
    if (!over) return r;

    // What the game server would conclude from the same seed and the computer seat's shots.
    const double replayStart = ThreadCpuMs();
    // The engine seed is a fixed 1 on purpose of independence: all that the replay knows of the
    // match arrives through `in`, not through the engine's random state.
    auto replayGame = Headless(assetRoots, 1, error);
    if (!replayGame) return r;
    CarromOnlineBot::BotReplayInput in;
    in.seed = s.seed;
    in.style = s.style;
    in.botIntelligencyType = s.player2.botIntelligencyType;
    in.playerId = userId;
    in.botId = botId;
    in.log = m.Log();
    in.botMayLeave = s.botMayLeave;
    std::string why;
    const auto replay = CarromOnlineBot::ReplayBotMatch(*replayGame->app, in, why);
    // Two empty winners compare equal, so a draw agrees when both sides also report it as a draw.
    r.replayAgreed = replay && replay->winnerId == winner && replay->draw == r.draw;
    // Destroyed before the clock is read, so that the cost of tearing the game down is part of the
    // figure.
    replayGame.reset();
    r.replayCpuMs = ThreadCpuMs() - replayStart;
    return r;
}

}  // namespace

// Each call takes two draws, first the choice and then the length, so a given generator state
// gives the same run of frames.
double DeviceFrameSeconds(engine::Random& frames) {
    return frames.Range(0, 20) == 0 ? frames.Range(0.03f, 0.1f) : frames.Range(0.012f, 0.022f);
}

int RunBotSimulator(const CarromLocal::SimulatorOptions& o,
                    const std::vector<std::filesystem::path>& assetRoots) {
    if (o.p1Bot && o.p2Bot) {
        std::cerr << "carrom simulate: only one seat can be the bot (the other is the computer opponent)\n";
        return 2;
    }
    if ((o.p1Bot ? o.p2 : o.p1) == Constant::GameDifficulty::MASTER) {
        std::cerr << "carrom simulate: the bot plays the computer's levels 0..4 only\n";
        return 2;
    }
    if (o.ladder || o.online || !o.logFile.empty() || !o.choicesFile.empty()) {
        std::cerr << "carrom simulate: bot seats take --games, --p1, --p2, --style, --seed and --json only\n";
        return 2;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    int p1 = 0, p2 = 0, draws = 0, unfinished = 0, agreed = 0;
    double shots = 0, sim = 0, replayCpu = 0, replayCpuMax = 0;
    for (int g = 0; g < o.games; ++g) {
        const BotGame r = PlayOne(o, assetRoots, g);
        // The order of the tests matters: an unfinished game has both `draw` and `p1Won` false and
        // would otherwise pass for a win by seat 2.
        const char* outcome = !r.finished ? "unfinished"
                              : r.draw    ? "draw"
                              : r.p1Won   ? "winner 1"
                                          : "winner 2";
        std::printf("game %d: %s shots %d sim_seconds %.1f replay %s\n", g + 1, outcome, r.shots,
                    r.simSeconds, r.replayAgreed ? "agreed" : "differed");
        // Exactly one of the four counters grows per game, so together they add up to the number
        // of games.
        if (!r.finished)
            ++unfinished;
        else if (r.draw)
            ++draws;
        else if (r.p1Won)
            ++p1;
        else
            ++p2;
        agreed += r.replayAgreed ? 1 : 0;
        // Games without a replay add zero but still count in the average: one replay of 40 ms and
        // one unfinished game give an average of 20 and a maximum of 40.
        replayCpu += r.replayCpuMs;
        replayCpuMax = std::max(replayCpuMax, r.replayCpuMs);
        shots += r.shots;
        sim += r.simSeconds;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double n = o.games;
    const auto name = [](bool bot, Constant::GameDifficulty level) {
        return (bot ? "bot:" : "") + std::string(ToString(level));
    };
    std::printf(
        "summary: games %d p1 (%s) wins %d, p2 (%s) wins %d, draws %d, unfinished %d, avg shots %.1f, "
        "avg sim seconds %.1f, replays agreed %d, replay CPU ms avg %.1f max %.1f, wall seconds %.2f (with "
        "the replays)\n",
        o.games, name(o.p1Bot, o.p1).c_str(), p1, name(o.p2Bot, o.p2).c_str(), p2, draws, unfinished,
        shots / n, sim / n, agreed, replayCpu / n, replayCpuMax, wall);
    if (o.json) {
        // Unfinished games have no key of their own; they are what remains of `games` after wins
        // and draws. `sim_per_wall` is the speed-up, so 600 simulated seconds in 20 real ones give
        // 30, with the replays' time included in the 20.
        const nlohmann::json summary = {{"games", o.games},
                                        {"p1_wins", p1},
                                        {"p2_wins", p2},
                                        {"draws", draws},
                                        {"avg_shots", shots / n},
                                        {"avg_sim_seconds", sim / n},
                                        {"wall_seconds", wall},
                                        {"sim_per_wall", wall > 0 ? sim / wall : 0.0},
                                        {"replays_agreed", agreed},
                                        {"replay_cpu_ms_avg", replayCpu / n},
                                        {"replay_cpu_ms_max", replayCpuMax}};
        std::printf("%s\n", summary.dump().c_str());
    }
    // Unfinished games and differing replays do not change the exit code; a script has to read
    // them from the summary.
    return 0;
}

}  // namespace Carrom
