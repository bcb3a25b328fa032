/*
 * Exercises the preference manager against a SQLite file in a temporary directory made for one
 * test. Most tests get their manager from the fixture's Open(), which joins a newly opened store,
 * a seeded random source, the shipped texts and a fixed clock. Tests of persistence drop that
 * manager with reset() and call Open() again, so the second one can only know what reached the
 * file. The crash test forks a writer and kills it, and the last two tests go through
 * PreferenceManager::Install and an Application instead.
 */
#include "server/PreferenceManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/storage/headless/MemoryKeyValueStore.h"
#include "engine/storage/sqlite/SqliteKeyValueStore.h"
#include "server/records/RecordParse.h"
#include "server/records/ReferenceRecords.h"
#include "server/records/TrickShotRecords.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;

// Serves both as the manager's loader and as the source of expected values, so both sides read the
// same file of the source tree. A file that cannot be opened gives nullopt, which stays distinct
// from the empty string of an empty file.
std::optional<std::string> ShippedText(std::string_view name) {
    std::ifstream in(fs::path(CARROM_SOURCE_DIR) / "server" / "data" / (std::string(name) + ".json"),
                     std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PreferenceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the path is chosen here; the directory appears when a store is opened or a test
        // creates it. The random number keeps parallel runs apart.
        dir_ = fs::temp_directory_path() / ("carrom-prefs-" + std::to_string(std::random_device{}()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::shared_ptr<engine::KeyValueStore> OpenStore() {
        auto store = engine::SqliteKeyValueStore::Open(dir_ / PreferenceManager::kFileName);
        EXPECT_TRUE(store) << (store ? "" : store.Error().message);
        return std::shared_ptr<engine::KeyValueStore>(std::move(store.Value()));
    }
    std::unique_ptr<PreferenceManager> Open() {
        // The clock is a constant, so a ServerTime that was never stored has a predictable value
        // to compare with.
        return std::make_unique<PreferenceManager>(OpenStore(), random_, ShippedText,
                                                   [] { return std::string("2024-03-09 17:05:00 +05:30"); });
    }

    fs::path dir_;
    engine::Random random_{42};
};

TEST_F(PreferenceManagerTest, AFreshInstallReadsEveryDefault) {
    auto p = Open();
    EXPECT_EQ(p->UserId(), 0);
    EXPECT_FALSE(p->IsLogin());
    EXPECT_TRUE(p->IsNewUser());
    EXPECT_FALSE(p->IsFBLogin());
    EXPECT_EQ(p->AccessToken(), "");
    EXPECT_EQ(p->GameType(), "ONLINE");
    EXPECT_EQ(p->GameStyle(), 0);
    EXPECT_EQ(p->GameDifficulty(), 2);
    EXPECT_EQ(p->EntryFee(), 100);
    EXPECT_EQ(p->countryName(), "World");
    EXPECT_EQ(p->strikerSelectedName(), "Common");
    EXPECT_EQ(p->LoginType(), "GUEST");
    EXPECT_EQ(p->Player1(), "Player 1");
    EXPECT_EQ(p->Player2(), "Player 2");
    EXPECT_EQ(p->RemaingSpinRewardCount(), 3);
    EXPECT_TRUE(p->IsSoundOnOff());
    EXPECT_TRUE(p->IsMusicOnOff());
    EXPECT_TRUE(p->IsVibrationOn());
    EXPECT_EQ(p->UserConsentStatus(), "NONE");
    EXPECT_EQ(p->COPPA(), "true");
    // Nothing is stored yet, so this is the text of the clock given in Open().
    EXPECT_EQ(p->ServerTime(), "2024-03-09 17:05:00 +05:30");
    // These three report a missing key as nullopt, while JoinRoomCode below falls back to empty
    // text.
    EXPECT_EQ(p->FirebaseAppInstanceId(), std::nullopt);
    EXPECT_EQ(p->OnlineRoomName(), std::nullopt);
    EXPECT_EQ(p->PrivateRoomName(), std::nullopt);
    EXPECT_EQ(p->JoinRoomCode(), "");
    EXPECT_TRUE(p->GetAdsImpression().adsImprssions.empty());
    EXPECT_FALSE(p->Store().Has("UserId")) << "reading a default writes nothing";
}

// A flag's default applies only while its key is missing. Once any number is stored, 1 alone reads
// as true, so a stored 2 turns sound off although its default is on.
TEST_F(PreferenceManagerTest, FlagsAreTrueOnlyForExactlyOne) {
    auto p = Open();
    const struct {
        int stored;
        bool sound;  // default true
        bool bot;    // default false
    } cases[] = {{1, true, true}, {0, false, false}, {2, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        // Written through the raw store because the flag's own setter takes a bool and could not
        // produce 2 or -1.
        ASSERT_TRUE(p->Store().SetInt("IsSoundOnOff", c.stored));
        ASSERT_TRUE(p->Store().SetInt("IsBotPlayerGame", c.stored));
        EXPECT_EQ(p->IsSoundOnOff(), c.sound) << c.stored;
        EXPECT_EQ(p->IsBotPlayerGame(), c.bot) << c.stored;
    }
    p->IsVibrationOn(false);
    EXPECT_EQ(p->Store().GetInt("IsVibrationOn"), 0);
    p->IsVibrationOn(true);
    EXPECT_EQ(p->Store().GetInt("IsVibrationOn"), 1);
}

TEST_F(PreferenceManagerTest, AGuestNameIsMadeOnceAndReplacesABlankOne) {
    auto p = Open();
    const std::string first = p->UserName();
    EXPECT_TRUE(std::regex_match(first, std::regex("Guest[0-9]{4}"))) << first;
    // "Guest" is five characters long, so Guest4821 leaves 4821. The range check is tighter than
    // the pattern, which would also accept 0000 or 9999.
    const int number = std::stoi(first.substr(5));
    EXPECT_GE(number, 1000);
    EXPECT_LE(number, 9998);
    // The first manager goes before the file is opened again, so an equal name must have come from
    // disk.
    p.reset();
    p = Open();
    EXPECT_EQ(p->UserName(), first);

    for (const char* blank : {"   ", ""}) {
        p->UserName(blank);
        const std::string replaced = p->UserName();
        EXPECT_TRUE(std::regex_match(replaced, std::regex("Guest[0-9]{4}"))) << replaced;
        // Reading a blank name also stores its replacement, unlike the plain defaults, whose reads
        // write nothing.
        EXPECT_EQ(p->Store().GetString("UserName"), replaced);
    }
    // Only a name that is blank throughout is replaced; spaces around real text are kept as given.
    p->UserName(" Asha ");
    EXPECT_EQ(p->UserName(), " Asha ");
}

TEST_F(PreferenceManagerTest, NullAndEmptyStayApartWhereTheyMeanDifferentThings) {
    auto p = Open();
    p->OnlineRoomName("");
    p->PrivateRoomName("ROOM42");
    p->FirebaseAppInstanceId("");
    p.reset();
    p = Open();
    // An empty room name that was stored must come back as empty, not as nullopt, even after a
    // reopen.
    EXPECT_EQ(p->OnlineRoomName(), std::string());
    EXPECT_EQ(p->PrivateRoomName(), "ROOM42");
    EXPECT_EQ(p->FirebaseAppInstanceId(), std::string());
    p->PrivateRoomName(std::nullopt);
    EXPECT_EQ(p->PrivateRoomName(), std::nullopt);

    // Where an empty value means "use the fallback", it does.
    p->UserConsentStatus("");
    EXPECT_EQ(p->UserConsentStatus(), "NONE");
    p->UserConsentStatus("GRANTED");
    EXPECT_EQ(p->UserConsentStatus(), "GRANTED");
}

TEST_F(PreferenceManagerTest, ClearPreferenceKeepsPushTokensAndServerClockOnly) {
    auto p = Open();
    p->UserId(77);
    p->AccessToken("secret");
    p->IsNewUser(false);
    p->CoinBalance(5000);
    p->IsMusicOnOff(false);
    p->OnlineRoomName("room");
    p->TrickShotData("{\"trickShots\":[]}");
    p->AndroidToken("push-token");
    // Differs from the fixture's clock on purpose: if clearing dropped this value, the later read
    // would give the 2024-03-09 fallback and the check would fail.
    p->ServerTime("2024-01-01 10:00:00 +00:00");
    p->ClearPreference();
    p.reset();
    p = Open();
    EXPECT_EQ(p->AndroidToken(), "push-token");
    EXPECT_EQ(p->IOSToken(), "");
    EXPECT_FALSE(p->Store().Has("IOSToken")) << "an absent token stays absent";
    EXPECT_EQ(p->ServerTime(), "2024-01-01 10:00:00 +00:00");
    EXPECT_FALSE(p->IsLogin());
    EXPECT_TRUE(p->IsNewUser());
    EXPECT_EQ(p->AccessToken(), "");
    EXPECT_EQ(p->CoinBalance(), 0);
    EXPECT_TRUE(p->IsMusicOnOff());
    EXPECT_EQ(p->OnlineRoomName(), std::nullopt);
    // With the cached text cleared, the getter is back on the shipped one.
    EXPECT_EQ(p->TrickShotData(), *ShippedText("TrickShotData"));
}

TEST_F(PreferenceManagerTest, CachedServerDataFallsBackToTheShippedTexts) {
    auto p = Open();
    const auto levels = ParseRecord<TrickShotResponse>(p->TrickShotData());
    ASSERT_TRUE(levels.value) << levels.error;
    EXPECT_GE(levels.value->trickShots.size(), 3u);
    EXPECT_EQ(levels.value->trickShots.front().requiredStar, 0) << "the first level is open from the start";
    const auto countries = ParseRecord<CountryStateCityData>(p->CountryStateList());
    ASSERT_TRUE(countries.value) << countries.error;
    EXPECT_FALSE(countries.value->countryStateList.empty());

    p->TrickShotData("{\"trickShots\":[{\"id\":9}]}");
    // Cached text wins over the shipped text and is returned unchanged.
    EXPECT_EQ(p->TrickShotData(), "{\"trickShots\":[{\"id\":9}]}");
    // An empty cached text counts as no cache, so the shipped list is used.
    p->CountryStateList("");
    EXPECT_EQ(p->CountryStateList(), *ShippedText("country_state_list"));

    // With neither cached text nor a loader, the chain of fallbacks ends in empty text.
    PreferenceManager withoutShippedTexts(std::make_shared<engine::MemoryKeyValueStore>(), random_, {});
    EXPECT_EQ(withoutShippedTexts.TrickShotData(), "");
}

TEST_F(PreferenceManagerTest, AdImpressionsDecodeOrComeBackEmpty) {
    auto p = Open();
    // Three ways to fail: text that is no JSON, a list field holding a number, and an array where
    // an object is expected.
    for (const char* bad : {"not json", "{\"adsImprssions\":5}", "[]"}) {
        p->AdsImpressionData(bad);
        EXPECT_TRUE(p->GetAdsImpression().adsImprssions.empty()) << bad;
    }
    p->AdsImpressionData("{\"adsImprssions\":[{\"adUnitId\":\"banner-1\"},{\"adUnitId\":\"video-2\"}]}");
    const AdsImpression decoded = p->GetAdsImpression();
    ASSERT_EQ(decoded.adsImprssions.size(), 2u);
    EXPECT_EQ(decoded.adsImprssions[1].adUnitId, "video-2");
}

// A process killed in the middle of its writes loses none of those that returned.
TEST_F(PreferenceManagerTest, EveryReturnedWriteSurvivesSigkill) {
    // The returned store is dropped at once, so the parent holds no SQLite connection when it
    // forks; a connection must not be carried into a child.
    OpenStore();  // creates the directory before the child races the parent for it
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        auto p = Open();
        // Round i stores i + 1, token-i and i, and only then reports i, so a number in the pipe
        // proves that all three writes had returned. The loop has no normal end.
        for (int32_t i = 0;; ++i) {
            p->UserId(i + 1);
            p->AccessToken("token-" + std::to_string(i));
            p->TotalLocalMatch(i);
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(2);
        }
    }
    ::close(pipeFds[1]);
    // The parent has closed its write end, so if the child dies early the read returns 0 and the
    // assertion fails instead of waiting forever.
    int32_t lastReported = -1;
    while (lastReported < 150) ASSERT_EQ(::read(pipeFds[0], &lastReported, sizeof lastReported), 4);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ::close(pipeFds[0]);

    auto p = Open();
    const int written = p->TotalLocalMatch();
    // The child may have got further than the last number read, hence at least and not equal.
    // Killed in round 160 just after its first write, it leaves UserId 161, token-159 and 159: 160
    // >= 159, and the token's round lies between 159 and 160.
    EXPECT_GE(written, lastReported);
    // The three writes of one round went in order, so a later key never runs ahead of an earlier one.
    EXPECT_GE(p->UserId() - 1, written);
    const std::string token = p->AccessToken();
    ASSERT_TRUE(token.starts_with("token-")) << token;
    const int tokenRound = std::stoi(token.substr(6));
    EXPECT_GE(tokenRound, written);
    EXPECT_LE(tokenRound, p->UserId() - 1);
}

// The embedded server may make the data directory first, with the umask's 0755: the game's own
// directory is private whoever made it.
TEST_F(PreferenceManagerTest, TheDataDirectoryIsPrivateWhoeverMadeItFirst) {
    fs::create_directories(dir_ / "server");
    // Sets 0755 explicitly, so the starting point does not depend on the umask of the test run.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    engine::Application app;
    // Install returns a description of the problem, empty when there was none.
    EXPECT_EQ(PreferenceManager::Install(app, dir_, ShippedText), "");
    EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir_ / PreferenceManager::kFileName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PreferenceManagerTest, InstallMovesACorruptFileAsideAndStartsOnDefaults) {
    fs::create_directories(dir_);
    { std::ofstream(dir_ / PreferenceManager::kFileName) << "garbage that is not a database"; }
    engine::Application app;
    const std::string problem = PreferenceManager::Install(app, dir_, ShippedText);
    EXPECT_NE(problem.find("moved aside"), std::string::npos) << problem;
    PreferenceManager& p = PreferenceManager::Of(app);
    EXPECT_EQ(p.UserId(), 0);
    p.UserId(5);

    // A second Application on the same directory shows that the replacement file is a working
    // database: no problem is reported and the 5 is read back.
    engine::Application later;
    EXPECT_EQ(PreferenceManager::Install(later, dir_, ShippedText), "");
    EXPECT_EQ(PreferenceManager::Of(later).UserId(), 5);
}

}  // namespace
}  // namespace Carrom
