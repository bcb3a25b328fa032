// Speed goals of the device side of the server: 200 sequential keep-alive POSTs to a loopback server
// within 1 s (through the whole client: routine, frame loop, libcurl), and a preference write within
// 1 ms median (a committed, synced SQLite transaction).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "engine/core/Application.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "engine/storage/sqlite/SqliteKeyValueStore.h"
#include "server/CallRestAPI.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/records/RecordParse.h"
#include "server/records/TrickShotRecords.h"

namespace {
namespace fs = std::filesystem;
using engine::testing::TestHttpServer;

// Each timed iteration posts 200 times, starting a request only after the previous callback has
// run. Server, client and owner object are set up once outside the timing, so connections can be
// reused across iterations.
void BM_TwoHundredSequentialKeepAlivePosts(benchmark::State& state) {
    TestHttpServer server([](const engine::testing::TestRequest&) {
        return engine::testing::TestResponse{200, R"({"requestStatus":{"status":"OK"}})"};
    });
    engine::Application app;
    auto& curl = engine::InstallHttpClient(app, std::make_shared<engine::CurlHttpClient>());
    Carrom::RestClientOptions options;
    options.probeUrl = server.Origin() + "/probe";
    Carrom::CallRestAPI api(app, options);
    auto& owner = app.world().CreateObject("bench").AddComponent<engine::Component>();
    const std::string base = server.Origin() + "/carrom/v1/";
    int failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            bool done = false;
            // The callback captures done by reference, so the loop below must see it set before
            // this pass ends and the variable goes out of scope.
            owner.StartCoroutine(api.PostDataUsingPostMethod(
                base, "syncUserData", {{"user_id", std::to_string(i)}, {"access_token", "token"}},
                [&](auto&, auto&, int code, auto&, auto&) { done = true, failures += code != 200; }));
            while (!done) {
                // Requests advance only while frames are run. The wait that follows blocks for at
                // most a millisecond instead of spinning, and the 1/60 is just the time step
                // handed to the frame, not a real delay.
                app.Frame(1.0 / 60);
                curl.WaitForActivity(std::chrono::milliseconds(1));
            }
        }
    }
    // Shows whether keep-alive held: 1000 posts over five iterations should need far fewer
    // connections than posts.
    state.counters["connections"] = server.ConnectionsAccepted();
    state.counters["failures"] = failures;
}
// One iteration is one batch of 200, so the reported time compares directly with the one-second
// goal.
BENCHMARK(BM_TwoHundredSequentialKeepAlivePosts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreferenceWrite(benchmark::State& state) {
    // The random suffix keeps simultaneous runs out of each other's database.
    const fs::path dir =
        fs::temp_directory_path() / ("carrom-prefs-bench-" + std::to_string(std::random_device{}()));
    {
        auto store = engine::SqliteKeyValueStore::Open(dir / Carrom::PreferenceManager::kFileName);
        if (!store) {
            state.SkipWithError(store.Error().message.c_str());
            return;
        }
        engine::Random random;
        // The manager takes over the store here; the enclosing block ends its life before the
        // directory is deleted.
        Carrom::PreferenceManager prefs(std::shared_ptr<engine::KeyValueStore>(std::move(store.Value())),
                                        random, {});
        int i = 0;
        // Counting up gives every write a new value, and the last one doubles as the expected
        // balance in the check after the loop.
        for (auto _ : state) prefs.CoinBalance(++i);
        if (prefs.CoinBalance() != i) state.SkipWithError("a write was lost");
    }
    fs::remove_all(dir);
}
// Seven repetitions are run and only their aggregates shown; the median among them is the figure
// to hold against the goal.
BENCHMARK(BM_PreferenceWrite)->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly(true);

// A hostile trick-shot answer of a million empty levels (3 MB): it is refused before it is parsed,
// where it used to be decoded into a million default levels and stored. Reported: time to refuse.
void BM_RefuseAMillionEmptyLevels(benchmark::State& state) {
    // The text is built before timing starts, so only the refusal is measured.
    std::string text = R"({"requestStatus":{"status":"OK"},"trickShots":[)";
    // The comma goes before every element but the first, which keeps the array valid JSON. A
    // million elements of three bytes make up the 3 MB.
    for (int i = 0; i < 1000000; ++i) text += i ? ",{}" : "{}";
    text += "]}";
    int refused = 0;
    // An empty value counts as a refusal, so with five iterations the counter reads 5 when none
    // was accepted.
    for (auto _ : state) refused += !Carrom::ParseRecord<Carrom::TrickShotResponse>(text).value;
    state.counters["refused"] = refused;
    state.counters["answerMB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_RefuseAMillionEmptyLevels)->Unit(benchmark::kMillisecond)->Iterations(5);

// One sync answer's whole profile in one committed transaction (it was nineteen).
void BM_StoreOneProfile(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("carrom-profile-bench-" + std::to_string(std::random_device{}()));
    {
        engine::Application app;
        // The environment given here answers nullopt for every name, so no variable of the machine
        // running the benchmark is passed on.
        Carrom::PreferenceManager::Install(app, dir, [](std::string_view) { return std::nullopt; });
        // The answer carries all nineteen fields of UserDetailUpdate, so none stays nullopt and
        // drops out of the measured work. Decoding happens once, outside the loop.
        const Carrom::UserDetailUpdate profile = Carrom::ProfileOf(
            R"({"userDetail":{"nickName":"Asha","referralCode":"A1","usedReferralCode":"U1","imageId":1,)"
            R"("coin":100,"loginType":"GUEST","countryName":"India","state":"Goa","actualLevel":1,)"
            R"("currentLevel":2,"currentMaxLevel":3,"isAdFreeUser":false,"share":"s1","shareMatch":"m1",)"
            R"("fbFeedLink":"f1","matchingTimeRangeActiveForBot":"t1","matchingType":"k1","rank":4,)"
            R"("strikerName":"Dragon"}})");
        for (auto _ : state) Carrom::StoreUserDetail(app, profile);
    }
    // Deleted only after the block has destroyed the application that the preferences were
    // installed in.
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreOneProfile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
