// carrom-server's command line: both option forms, and what it refuses.
#include "services/gameserver/ServerCommandLine.h"

#include <gtest/gtest.h>

namespace Carrom::GameServer {
namespace {

// The empty argument list must parse too: dataDir then comes back as "carrom-data" and the other
// three strings stay empty, so an option that was not given can be told from one that was.
TEST(ServerCommandLineTest, AcceptsBothFormsOfEveryOption) {
    struct Case {
        std::vector<std::string> args;
        std::string listen, dataDir, settingsFile, logLevel;
    };
    const std::vector<Case> cases = {
        {{}, "", "carrom-data", "", ""},
        {{"--listen", "0.0.0.0:8443", "--data-dir", "/srv/carrom"}, "0.0.0.0:8443", "/srv/carrom", "", ""},
        {{"--listen=[::1]:9000", "--settings=/etc/carrom.json", "--log-level=warning"},
         "[::1]:9000",
         "carrom-data",
         "/etc/carrom.json",
         "warning"},
        {{"--log-level", "debug", "--data-dir=d"}, "", "d", "", "debug"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto outcome = ServerCommandLine::Parse(c.args);
        // Stops the test here when parsing fails, since the checks below dereference options.
        ASSERT_TRUE(outcome.options) << outcome.text;
        EXPECT_EQ(outcome.options->listen, c.listen);
        EXPECT_EQ(outcome.options->dataDir, c.dataDir);
        EXPECT_EQ(outcome.options->settingsFile, c.settingsFile);
        EXPECT_EQ(outcome.options->logLevel, c.logLevel);
    }
}

TEST(ServerCommandLineTest, RefusesUnknownOptionsAndBadValuesAndHelps) {
    // Each entry breaks one rule. "8765" is no listen address because it has no host, 99999 is
    // above the highest port 65535, an option at the end of the list lacks its value, and a second
    // --listen is refused instead of replacing the first.
    const std::vector<std::vector<std::string>> refused = {
        {"--port", "8765"},
        {"--listen", "8765"},
        {"--listen=localhost:99999"},
        {"--log-level", "loud"},
        {"--log-level"},
        {"--data-dir"},
        {"stray"},
        {"-x"},
        {"--listen", "a:1", "--listen", "b:2"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto outcome = ServerCommandLine::Parse(args);
        EXPECT_FALSE(outcome.options);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.text.find("carrom-server: "), std::string::npos) << outcome.text;
    }
    // Help leaves options empty just as a refusal does, so a caller has to tell them apart by the
    // exit code: 0 here, 2 above.
    for (const char* help : {"--help", "-h"}) {
        const auto outcome = ServerCommandLine::Parse({help});
        EXPECT_FALSE(outcome.options);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_NE(outcome.text.find("--log-level"), std::string::npos) << outcome.text;
    }
}

}  // namespace
}  // namespace Carrom::GameServer
