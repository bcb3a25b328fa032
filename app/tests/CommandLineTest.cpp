// One grammar for every program: both option forms, unknown options and bad values refused with a
// message and exit code 2, a generated --help. In process for the game's own parsers; as real
// processes for every program, so a program that parses by hand shows up here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CarromCommandLine.h"
#include "engine/core/Log.h"

// POSIX leaves declaring this to the program; RunProgram hands it to the child so that it inherits
// the test's environment.
extern char** environ;

namespace Carrom {
namespace {

struct Parsed {
    CarromOptions options;
    engine::CommandLineOutcome outcome;
};

// Builds a new parser and fresh default options on each call, so nothing parsed in one case
// carries over to the next.
Parsed ParseCarrom(const std::vector<std::string>& args) {
    Parsed p;
    CLI::App cli("carrom", "carrom");
    AddCarromOptions(cli, p.options);
    p.outcome = engine::ParseCommandLine(cli, args);
    return p;
}

TEST(CommandLine, BothFormsGiveTheSameOptions) {
    const std::vector<std::vector<std::string>> forms = {
        {"--headless", "--frames", "5", "--data-dir", "/tmp/d", "--server", "https://h/carrom/v1/", "--size",
         "300x400", "--log-level", "error"},
        {"--headless", "--frames=5", "--data-dir=/tmp/d", "--server-url=https://h/carrom/v1/",
         "--size=300x400", "--log-level=error"},
    };
    for (const auto& args : forms) {
        // The second word tells the two forms apart in a failure: "--frames" for the spaced one,
        // "--frames=5" for the joined one.
        SCOPED_TRACE(args[1]);
        const Parsed p = ParseCarrom(args);
        ASSERT_FALSE(p.outcome.exitCode) << p.outcome.text;
        EXPECT_TRUE(p.options.headless);
        EXPECT_EQ(p.options.frames, 5);
        EXPECT_EQ(p.options.width, 300);
        EXPECT_EQ(p.options.height, 400);
        // Both forms must end in the same joined words in the same order: --server comes out as
        // --server-url, and it stands first although --data-dir was typed before it.
        EXPECT_EQ(p.options.settingsArgs,
                  (std::vector<std::string>{"--server-url=https://h/carrom/v1/", "--data-dir=/tmp/d"}));
    }
    // The log threshold is shared by the whole process, so the "error" level asked for above must
    // not stay in force for later tests.
    engine::SetLogThreshold(engine::LogLevel::Info);

    // Mixes the two forms in one command, and gives levels both by name and by number: HARD for
    // one seat, 0 for VERY_EASY in the other. The style is accepted in lower case.
    const Parsed sim =
        ParseCarrom({"simulate", "--games=3", "--p1", "HARD", "--p2=0", "--style", "free", "--json"});
    ASSERT_FALSE(sim.outcome.exitCode) << sim.outcome.text;
    EXPECT_TRUE(sim.options.simulate);
    EXPECT_EQ(sim.options.simulator.games, 3);
    EXPECT_EQ(sim.options.simulator.p1, Constant::GameDifficulty::HARD);
    EXPECT_EQ(sim.options.simulator.p2, Constant::GameDifficulty::VERY_EASY);
    EXPECT_EQ(sim.options.simulator.style, Constant::GameStyle::FREE);
    EXPECT_TRUE(sim.options.simulator.json);

    // 5 and MASTER are two spellings of the same level.
    const Parsed master = ParseCarrom({"simulate", "--p1", "5", "--p2=MASTER", "--master-budget-ms=120"});
    ASSERT_FALSE(master.outcome.exitCode) << master.outcome.text;
    EXPECT_EQ(master.options.simulator.p1, Constant::GameDifficulty::MASTER);
    EXPECT_EQ(master.options.simulator.p2, Constant::GameDifficulty::MASTER);
    EXPECT_EQ(master.options.simulator.masterBudgetMs, 120);
}

// A link is a bare word without an option name. The samples cover digits, a hyphen, an underscore
// and a path that ends at its slash.
TEST(CommandLine, TakesOneOfTheGamesLinks) {
    for (const char* link : {"carrom://room/AB12", "carrom://challenge/ROOM-42_x", "carrom://store/"}) {
        const Parsed p = ParseCarrom({link});
        ASSERT_FALSE(p.outcome.exitCode) << p.outcome.text;
        EXPECT_EQ(p.options.link, link);
    }
}

TEST(CommandLine, RefusalsSayWhat) {
    // `says` is only a part of the expected message, enough to show that it names the right
    // culprit; the rest of the wording may change freely. Level 6 is the first number past 5,
    // which the test above accepts.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--scene=Nope", "--bogus=1"}, "--bogus"},
        {{"--frames", "-2"}, "--frames"},
        {{"--frames=abc"}, "--frames"},
        {{"--size", "0x9"}, "--size"},
        {{"--size=12"}, "--size"},
        {{"--screenshot", "shot.jpg"}, ".png"},
        {{"--log-level=loud"}, "--log-level"},
        {{"--data-dir"}, "--data-dir"},
        {{"stray"}, "stray"},
        {{"carrom://room/AB 12"}, "room code"},
        {{"carrom://challenge/../x"}, "room id"},
        {{"carrom://settings"}, "unknown carrom:// link"},
        {{"https://example.com/room/AB12"}, "carrom://"},
        {{"simulate", "--p1", "9"}, "level"},
        {{"simulate", "--p1", "6"}, "level"},
        {{"simulate", "--master-budget-ms", "0"}, "--master-budget-ms"},
        {{"simulate", "--master-budget-ms=fast"}, "--master-budget-ms"},
        {{"simulate", "--style=square"}, "--style"},
        {{"simulate", "--games", "0"}, "--games"},
        {{"--online-room", "two words"}, "room name"},
        {{"--online-room=../x"}, "room name"},
        {{"--online-style", "square"}, "--online-style"},
        {{"simulate", "--online", "--stream-latency", "0"}, "--stream-latency"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Parsed p = ParseCarrom(c.args);
        EXPECT_EQ(p.outcome.exitCode, 2);
        EXPECT_NE(p.outcome.text.find(c.says), std::string::npos) << p.outcome.text;
    }
    const Parsed help = ParseCarrom({"--help"});
    // Help also ends the program, but with code 0, which is different from having no exit code at
    // all.
    EXPECT_EQ(help.outcome.exitCode, 0);
    EXPECT_NE(help.outcome.text.find("--data-dir"), std::string::npos);
    // --demo alone gets through the parser; the need for --headless is a rule between options,
    // which CheckCarromOptions reports as text.
    EXPECT_EQ(CheckCarromOptions(ParseCarrom({"--demo"}).options),
              "--demo plays a computer-against-computer game headless: add --headless");
}

// Runs a program with `args`, its output dropped; returns its exit code.
int RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv wants writable, null-terminated strings, so it points into `words`. The pointers are
    // taken once `words` is complete, since growing it later could move the strings.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are redirected in the child only; the test's own output is untouched.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The program is used as a path, with no search through PATH. Failure comes back as the return
    // value, not through errno.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which no normal exit can produce, so a crash never
    // passes for the expected 0 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, EveryProgramSpeaksTheSameGrammar) {
    // Each program is paired with a wrong use of an option in both forms. Where the option is
    // --bogus, the refusal is for the unknown name, not for the value.
    struct Program {
        const char* path;
        std::vector<std::string> badValueSpaced, badValueJoined;
    } programs[] = {
        {CARROM_PROGRAM, {"--frames", "x"}, {"--frames=x"}},
        {CARROM_SIM_PROGRAM, {"--games", "x"}, {"--games=x"}},
        {CARROM_LOCAL_SHOT_PROGRAM, {"--out", "a.png", "--frames", "x"}, {"--out=a.png", "--frames=x"}},
        {CARROM_ARTGEN_PROGRAM, {"--bogus", "x"}, {"--bogus=x"}},
        {CARROM_DESIGNS_PROGRAM, {"--bogus", "x"}, {"--bogus=x"}},
        {CARROM_SERVER_PROGRAM, {"--log-level", "loud"}, {"--log-level=loud"}},
        {CARROM_ROOMD_PROGRAM, {"--log-level", "loud"}, {"--log-level=loud"}},
        {CARROM_ROOMLOAD_PROGRAM, {"--rooms", "x"}, {"--rooms=x"}},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.path);
        // Stops the whole test at a program that was not built, so that it shows as a missing file
        // and not as a puzzling exit code.
        ASSERT_TRUE(std::filesystem::exists(p.path));
        EXPECT_EQ(RunProgram(p.path, {"--help"}), 0);
        EXPECT_EQ(RunProgram(p.path, {"--no-such-option"}), 2);
        EXPECT_EQ(RunProgram(p.path, {"--no-such-option=1"}), 2);
        EXPECT_EQ(RunProgram(p.path, p.badValueSpaced), 2);
        EXPECT_EQ(RunProgram(p.path, p.badValueJoined), 2);
    }
}

}  // namespace
}  // namespace Carrom
