// A bot match played as a device plays it and the game server's replay of it: the device's bot
// pauses and feints, its frames come at uneven lengths, and its application had a physics world
// before the match (it showed a board); the replay runs in a fresh application, the bot without
// pauses, every frame the same. Both must come to the same board after every shot, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/BotSimulator.h"
#include "app/GameComposition.h"
#include "bot/BotMatchReplay.h"
#include "bot/CarromMen.h"
#include "bot/PlayManager.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "play/PlayManagerCore.h"

using namespace Carrom;
using namespace CarromOnlineBot;

namespace {

// What a judged shot left on the board: the men still on it, where they rest, and what dropped.
struct JudgedBoard {
    std::vector<int> onBoard;
    std::vector<float> positions;  // x, y per man on the board
    std::vector<int> pocked;
    bool strikerPocked = false;
    bool operator==(const JudgedBoard&) const = default;
};

void PrintTo(const JudgedBoard& b, std::ostream* os) {
    *os << (b.strikerPocked ? "striker pocketed, " : "") << "dropped";
    for (int i : b.pocked) *os << " " << i;
    *os << "; on the board:";
    for (size_t i = 0; i < b.onBoard.size(); ++i)
        *os << " " << b.onBoard[i] << "@(" << b.positions[2 * i] << ", " << b.positions[2 * i + 1] << ")";
}

void RecordJudgedBoards(PlayManager& m, std::vector<JudgedBoard>& out) {
    m.onShotJudged = [&m, &out](const JudgedShot& record) {
        JudgedBoard b;
        for (CarromOnlineBot::CarromMen* man : m.carromMens) {
            if (man->Man().menStatus != MenStatus::NOT_POCKED) continue;
            b.onBoard.push_back(man->viewId);
            b.positions.push_back(man->transform().position().x);
            b.positions.push_back(man->transform().position().y);
        }
        b.pocked = record.facts.pocked;
        b.strikerPocked = record.facts.strikerPocked;
        out.push_back(std::move(b));
    };
}

std::optional<Game> Headless(std::uint64_t seed) {
    GameOptions o;
    o.seed = seed;
    o.display = GameDisplay::Headless;
    o.scenes = false;
    std::string error;
    auto game = ComposeGame(std::move(o), error);
    EXPECT_TRUE(game) << error;
    return game;
}

struct DevicePlay {
    std::vector<JudgedBoard> boards;
    MatchLog log;
    std::optional<int> winner;
    bool over = false;
};

struct Case {
    std::int64_t seed;  // the match's, as the server issues it
    std::uint64_t appSeed, frameSeed;
    Constant::GameStyle style;
    int level;
    bool hadBoard;             // the device showed a board before the match: its physics world exists
    bool deviceTiming = true;  // else as the simulator plays: no pauses, every frame 1/60 s
};

// The computer plays the user's seat with a device's waits; the bot thinks and feints.
DevicePlay PlayOnDevice(const Case& c) {
    DevicePlay play;
    auto game = Headless(c.appSeed);
    if (!game) return play;
    engine::Application& app = *game->app;
    if (c.hadBoard) engine::PhysicsWorld::Install(app);
    const std::int64_t seed = c.seed;
    const Constant::GameStyle style = c.style;
    const int level = c.level;
    BotMatchSettings s;
    s.style = style;
    s.seed = seed;
    s.player1 = PlayerDetail(1, "User", 0, MenType::WHITE, PlayerType::USER, 0, "0", std::nullopt, "", level,
                             "Common");
    s.player2 =
        PlayerDetail(2, "Bot", 0, MenType::BLACK, PlayerType::BOT, 0, "0", std::nullopt, "", level, "Common");
    s.presentBotAsComputer = false;
    s.userComputer = static_cast<Constant::GameDifficulty>(level);
    s.instant = !c.deviceTiming;
    s.botMayLeave = false;
    PlayManager& m = BuildBotScene(app, s, false);
    m.networkReported = [] { return true; };
    m.onGameOver = [&](std::optional<int> winner, bool) {
        play.over = true;
        play.winner = winner;
    };
    RecordJudgedBoards(m, play.boards);
    engine::Random frames(c.frameSeed);
    while (!play.over && app.time().time < 3 * 3600) {
        app.Frame(c.deviceTiming ? DeviceFrameSeconds(frames) : 1.0 / 60);
    }
    play.log = m.Log();
    return play;
}

}  // namespace

// Each case once parted the two: a striker at rest in a pocket's mouth judged before it dropped; a
// man put back on the board pushed off its neighbour for as long as the bot thought; the knob's
// glide ending a hair off its target after a feint; a covered queen in its tray taken for a man on
// the bot's line; and a device whose world let no body sleep against a replay whose world did. The
// last is a match where the lowest level planned a pull below the shortest shot on a board that no
// longer changes while it thinks, and planned it again for ever.
TEST(BotReplay, TheServersReplayComesToTheDevicesBoardAfterEveryShot) {
    using S = Constant::GameStyle;
    const Case cases[] = {{1100084, 87159, 391, S::FREE, 4, false},
                          {100096, 8011, 123, S::FREE, 4, false},
                          {500018, 39597, 157, S::FREE, 1, false},
                          {500016, 39595, 155, S::BLACK_OR_WHITE, 0, true},
                          {1100084, 87159, 391, S::FREE, 4, true},
                          {100096, 8011, 123, S::FREE, 4, true},
                          {500073, 39652, 0, S::BLACK_OR_WHITE, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + " level " + std::to_string(c.level));
        const DevicePlay device = PlayOnDevice(c);
        ASSERT_TRUE(device.over) << "the match ends";
        ASSERT_FALSE(device.boards.empty());

        auto server = Headless(1);
        ASSERT_TRUE(server);
        BotReplayInput in;
        in.seed = c.seed;
        in.style = c.style;
        in.botIntelligencyType = c.level;
        in.playerId = 1;
        in.botId = 2;
        in.log = device.log;
        in.botMayLeave = false;
        std::vector<JudgedBoard> replayed;
        in.observe = [&](PlayManager& m) { RecordJudgedBoards(m, replayed); };
        std::string why;
        const auto result = ReplayBotMatch(*server->app, in, why);
        ASSERT_TRUE(result) << why;
        for (size_t i = 0; i < std::min(replayed.size(), device.boards.size()); ++i)
            ASSERT_EQ(replayed[i], device.boards[i]) << "the boards part after shot " << i + 1;
        ASSERT_EQ(replayed.size(), device.boards.size());
        EXPECT_EQ(result->winnerId, device.winner);
    }
}
