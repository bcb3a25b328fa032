// A device killed while it stores a profile: whatever instant the SIGKILL lands at, the preference
// file holds one answer's profile or the other's, never a mix of the two.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/core/Application.h"
#include "engine/storage/sqlite/SqliteKeyValueStore.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;

// Two answers that differ in every stored field.
constexpr const char* kAnswers[2] = {
    R"({"userDetail":{"nickName":"Asha","referralCode":"A1","usedReferralCode":"U1","imageId":1,"coin":100,)"
    R"("loginType":"GUEST","countryName":"India","state":"Goa","actualLevel":1,"currentLevel":2,)"
    R"("currentMaxLevel":3,"isAdFreeUser":false,"share":"s1","shareMatch":"m1","fbFeedLink":"f1",)"
    R"("matchingTimeRangeActiveForBot":"t1","matchingType":"k1","rank":4,"strikerName":"Dragon"}})",
    R"({"userDetail":{"nickName":"Ravi","referralCode":"B2","usedReferralCode":"V2","imageId":9,"coin":900,)"
    R"("loginType":"FB_LOGIN","countryName":"Nepal","state":"Bagmati","actualLevel":7,"currentLevel":8,)"
    R"("currentMaxLevel":9,"isAdFreeUser":true,"share":"s2","shareMatch":"m2","fbFeedLink":"f2",)"
    R"("matchingTimeRangeActiveForBot":"t2","matchingType":"k2","rank":6,"strikerName":"Thunder"}})",
};

// Every key the profile writes, as text, so two profiles compare whole.
std::string Snapshot(PreferenceManager& p) {
    std::string out;
    // The closing bar keeps neighbouring values apart, so 1 and 23 cannot read like 12 and 3. A
    // field newly added to the stored profile belongs here and, with differing values, in both
    // answers, or a mix in it would go unnoticed.
    for (const std::string& v :
         {p.UserName(), p.ReferralCode(), p.UsedReferralCode(), std::to_string(p.UserImageId()),
          std::to_string(p.CoinBalance()), p.LoginType(), p.countryName(), p.UserState(),
          std::to_string(p.UserActualLevel()), std::to_string(p.UserCurrentLevel()),
          std::to_string(p.UserCurrentMaxLevel()), std::to_string(p.IsAdFreeUser()), p.ShareGameMsg(),
          p.ShareMatchMsg(), p.ShareFacebookFeedLink(), p.MatchingTimeRangeActiveForBot(), p.matchingType(),
          std::to_string(p.PlayeRank()), p.strikerSelectedName()})
        out += v + "|";
    return out;
}

TEST(ProfileKillTest, AProfileWrittenUnderSigkillIsOneAnswerOrTheOther) {
    const fs::path dir =
        fs::temp_directory_path() / ("carrom-kill-" + std::to_string(std::random_device{}()));
    // Supplies no shipped texts; the snapshot reads none of them.
    auto none = [](std::string_view) { return std::nullopt; };
    std::string expected[2];
    // Both reference snapshots come from uninterrupted stores into the same directory. The file
    // therefore holds the second answer when the killing starts, and each Application is gone
    // before the first fork.
    for (int i = 0; i < 2; ++i) {
        engine::Application app;
        PreferenceManager::Install(app, dir, none);
        StoreUserDetail(app, ProfileOf(kAnswers[i]));
        expected[i] = Snapshot(PreferenceManager::Of(app));
    }
    ASSERT_NE(expected[0], expected[1]);

    // The fixed seed repeats the same kill counts in each run, though the exact instant of the
    // kill still varies with scheduling.
    std::mt19937 random(7);
    int mixes = 0;
    for (int round = 0; round < 200; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // The child opens its own store after the fork and inherits no connection from the
            // parent.
            engine::Application app;
            PreferenceManager::Install(app, dir, none);
            for (int32_t i = 0;; ++i) {
                // Alternating the answers makes each store after the first change every field, so
                // an interrupted one that was not atomic would show values of both.
                StoreUserDetail(app, ProfileOf(kAnswers[i % 2]));
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(2);
            }
        }
        ::close(pipeFds[1]);
        // Killed after a random number of stored profiles, while it is storing the next one.
        const int32_t until = std::uniform_int_distribution<int32_t>(0, 6)(random);
        // Starts below the smallest target, so at least one report is read. A target of 0 waits
        // for one stored profile, a target of 6 for seven.
        int32_t reported = -1;
        while (reported < until) ASSERT_EQ(::read(pipeFds[0], &reported, sizeof reported), 4);
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped, its file locks are released and it can write nothing more, so
        // the file can be opened again.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);

        engine::Application app;
        PreferenceManager::Install(app, dir, none);
        const std::string stored = Snapshot(PreferenceManager::Of(app));
        // Adds 1 for a mixed profile. The check below does not stop the test, so the remaining
        // rounds still run, each on the file the previous one left.
        mixes += stored != expected[0] && stored != expected[1];
        EXPECT_TRUE(stored == expected[0] || stored == expected[1]) << "round " << round << ": " << stored;
    }
    EXPECT_EQ(mixes, 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Carrom
