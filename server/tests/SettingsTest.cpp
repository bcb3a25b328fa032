/*
 * Checks how Settings::Load merges command-line arguments, a JSON file, environment variables and
 * defaults, and how it reports input it refuses. Each test hands Load an argument list and an
 * environment made by Env, so the variables of the process that runs the tests are never passed
 * in. A result carries either settings or an error text, and the tests look at both. Files to be
 * read are written below a temporary directory that lives as long as one test.
 */
#include "server/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace Carrom {
namespace {
namespace fs = std::filesystem;

// Builds an environment lookup from a map. The lambda owns the moved map, so it stays valid after
// the caller's temporary is gone. A name missing from the map gives nullopt, which keeps an unset
// variable distinct from one set to empty text.
Settings::Environment Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run at the same time out of each other's
        // directories, which matters because TearDown removes the whole tree.
        dir_ = fs::temp_directory_path() / ("carrom-settings-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string File(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is returned to a caller that loads it. An existing file of that name is
        // overwritten.
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(SettingsTest, DirectoriesFollowTheXdgVariablesThenHome) {
    const struct {
        std::map<std::string, std::string> env;
        std::string dataDir, cacheDir;
    } cases[] = {
        {{{"HOME", "/home/asha"}}, "/home/asha/.local/share/carrom", "/home/asha/.cache/carrom"},
        {{{"HOME", "/home/asha"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CACHE_HOME", "/xdg/cache"}},
         "/xdg/data/carrom",
         "/xdg/cache/carrom"},
        // A relative XDG value is invalid by that standard and ignored.
        {{{"HOME", "/home/asha"}, {"XDG_DATA_HOME", "rel/data"}},
         "/home/asha/.local/share/carrom",
         "/home/asha/.cache/carrom"},
    };
    for (const auto& c : cases) {
        const auto loaded = Settings::Load({}, Env(c.env));
        ASSERT_TRUE(loaded.settings) << loaded.error;
        EXPECT_EQ(loaded.settings->dataDir, c.dataDir);
        EXPECT_EQ(loaded.settings->cacheDir, c.cacheDir);
        EXPECT_EQ(loaded.settings->requestTimeoutSeconds, 25);
        EXPECT_FALSE(loaded.settings->HasServer());  // the embedded server serves
    }
    // With neither HOME nor XDG variables there is no base for the directories, so Load must fail
    // and name the flag that would supply one.
    const auto homeless = Settings::Load({}, Env({}));
    EXPECT_FALSE(homeless.settings);
    EXPECT_NE(homeless.error.find("--data-dir"), std::string::npos) << homeless.error;
}

TEST_F(SettingsTest, TheCommandLineOverridesTheFileWhichOverridesTheDefaults) {
    const std::string file = File("s.json", R"({"serverBaseUrl": "https://file.example/api/carrom/v1/",
        "probeUrl": "http://probe.example/", "dataDir": "/from/file", "requestTimeoutSeconds": 3.5,
        "logLevel": "debug"})");
    // Each value shows its source: dataDir stands in both file and flag and the flag wins,
    // cacheDir stands in neither and comes from HOME, and caFile comes from a flag alone. Both
    // spellings, "--name value" and "--name=value", are used.
    const auto loaded =
        Settings::Load({"--verbose", "--settings", file, "--data-dir=/from/flag", "--ca-file", "/ca.pem"},
                       Env({{"HOME", "/h"}}));
    ASSERT_TRUE(loaded.settings) << loaded.error;
    EXPECT_EQ(loaded.settings->serverBaseUrl, "https://file.example/api/carrom/v1/");
    EXPECT_EQ(loaded.settings->probeUrl, "http://probe.example/");
    EXPECT_EQ(loaded.settings->dataDir, "/from/flag");
    EXPECT_EQ(loaded.settings->cacheDir, "/h/.cache/carrom");
    EXPECT_EQ(loaded.settings->caFile, "/ca.pem");
    // 3.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(loaded.settings->requestTimeoutSeconds, 3.5);
    EXPECT_EQ(loaded.settings->logLevel, "debug");

    // Without --settings, the file in the config directory is read when it exists.
    fs::create_directories(dir_ / "carrom");
    File("carrom/settings.json", R"({"probeUrl": "https://probe.example/"})");
    const auto found = Settings::Load({}, Env({{"HOME", "/h"}, {"XDG_CONFIG_HOME", dir_.string()}}));
    ASSERT_TRUE(found.settings) << found.error;
    EXPECT_EQ(found.settings->probeUrl, "https://probe.example/");
}

TEST_F(SettingsTest, RefusesWhatCannotBeTrusted) {
    const struct {
        std::vector<std::string> args;
        std::string fileText;  // written and passed with --settings when not empty
        std::string expected;  // part of the message
    } cases[] = {
        {{"--server-url=http://carrom.example/carrom/v1/"}, "", "must use https"},
        {{"--server-url=https://carrom.example/carrom/v2/"}, "", "/carrom/v1/"},
        {{"--server-url=https://carrom.example/carrom/v1/?x=1"}, "", "query"},
        {{"--server-url=https://carrom.example/carrom/v1/ x"}, "", "not an http(s) address"},
        {{"--server-url=https://user:pw@carrom.example/carrom/v1/"}, "", "not an http(s) address"},
        {{"--server-url=file:///carrom/v1/"}, "", "not an http(s) address"},
        {{"--probe-url=ftp://probe.example/"}, "", "probeUrl"},
        {{"--data-dir=relative/dir"}, "", "absolute"},
        {{"--ca-file=ca.pem"}, "", "absolute"},
        {{"--data-dir"}, "", "needs a value"},
        {{}, R"({"requestTimeoutSeconds": 0})", "requestTimeoutSeconds"},
        {{}, R"({"logLevel": "loud"})", "logLevel"},
        {{"--room-server-url=ws://rooms.example:8766/"}, "", "must use wss"},
        {{"--room-server-url=https://rooms.example/"}, "", "not a ws(s) address"},
        {{}, R"({"serverBaseURL": "https://x/carrom/v1/"})", "is not a setting"},
        {{}, R"({"dataDir": 5})", "must be a string"},
        {{}, "not json", "not a JSON object"},
        {{"--settings=/no/such/file.json"}, "", "cannot read"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (!c.fileText.empty()) args.push_back("--settings=" + File("bad.json", c.fileText));
        // HOME is set in every case, so a missing home directory cannot be the reason for a
        // refusal. Matching a part of the message ties the refusal to the intended rule.
        const auto loaded = Settings::Load(args, Env({{"HOME", "/h"}}));
        EXPECT_FALSE(loaded.settings) << c.expected;
        EXPECT_NE(loaded.error.find(c.expected), std::string::npos) << loaded.error;
    }
    // A local development server may speak plain http.
    EXPECT_TRUE(
        Settings::Load({"--server-url=http://127.0.0.1:8080/carrom/v1/"}, Env({{"HOME", "/h"}})).settings);
}

}  // namespace
}  // namespace Carrom
