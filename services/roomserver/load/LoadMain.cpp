// carrom-roomload: N rooms of two members streaming what a shot streams, against the room service
// (or, with --echo, against a bare Beast WebSocket echo in this process, for comparison).
//
//   carrom-roomload --room-server URL --game-server URL --rooms N --seconds S [--json] [--echo]
//                   [--threads T] [--echo-threads T] [--idle]
//
// Sign-up and room set-up come first (bounded by 60 s), then S seconds of streaming, then up to 3 s
// for the last messages. With --json the last line is one JSON object with the figures. The room
// service must allow 2N connections from this address (its maxConnectionsPerAddress setting).
#include "engine/cli/CommandLine.h"
#include "services/roomserver/load/EchoServer.h"
#include "services/roomserver/load/LoadRoom.h"

#include <CLI/CLI.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace Carrom::RoomLoad;

// The pieces of a server URL. Split leaves `path` ending in a slash, so a request name can be
// appended directly.
struct HostPort {
    std::string host;
    std::string port;
    std::string path = "/";
};

std::optional<HostPort> Split(const std::string& url, const std::string& scheme) {
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    // Without a slash, `slash` is npos and the whole rest is the authority; the path then keeps
    // its default "/".
    const std::string authority = rest.substr(0, slash);
    const auto colon = authority.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    HostPort out{authority.substr(0, colon), authority.substr(colon + 1)};
    if (slash != std::string::npos) out.path = rest.substr(slash);
    if (out.path.back() != '/') out.path.push_back('/');
    return out;
}

// Guest accounts on the game server, `count` of them, over a few keep-alive connections.
std::optional<std::vector<LoadAccount>> SignUp(const HostPort& server, int count, std::string& error) {
    // Sized up front so that each worker writes only its own elements: the vector never
    // reallocates under the threads and the writes need no lock.
    std::vector<LoadAccount> accounts(static_cast<std::size_t>(count));
    std::mutex mutex;
    std::vector<std::thread> workers;
    const int parallel = std::min(8, count);
    for (int w = 0; w < parallel; ++w) {
        workers.emplace_back([&, w] {
            try {
                net::io_context io;
                tcp::resolver resolver(io);
                beast::tcp_stream stream(io);
                stream.connect(resolver.resolve(server.host, server.port));
                // Lives as long as the connection, because a read may take in bytes past the end
                // of one response and the next read must find them.
                beast::flat_buffer buffer;
                // Workers stride through the accounts. With 20 accounts and 8 workers, worker 3
                // signs up 3, 11 and 19, so no index is done twice.
                for (int i = w; i < count; i += parallel) {
                    http::request<http::string_body> request{http::verb::post,
                                                             server.path + "json?action=userLogin", 11};
                    request.set(http::field::host, server.host);
                    request.set(http::field::content_type, "application/x-www-form-urlencoded");
                    request.body() = "login_type=GUEST&user_name=Load" + std::to_string(i) +
                                     "&device_id=load" + std::to_string(i);
                    // Sets Content-Length from the body, so it has to come after the body is
                    // filled in.
                    request.prepare_payload();
                    http::write(stream, request);
                    http::response<http::string_body> response;
                    http::read(stream, buffer, response);
                    const auto answer = nlohmann::json::parse(response.body());
                    // A missing field or a wrong type throws, as does an answer that is not JSON.
                    // That ends this worker's share, while the other workers carry on.
                    accounts[static_cast<std::size_t>(i)] = {
                        answer.at("userLoginDetail").at("userId").get<std::int32_t>(),
                        answer.at("userLoginDetail").at("accessToken").get<std::string>()};
                }
            } catch (const std::exception& e) {
                // Several workers can fail at once; the lock guards `error`, which keeps the
                // message of the last one to fail.
                std::lock_guard lock(mutex);
                error = std::string("signing up on the game server failed: ") + e.what();
            }
        });
    }
    for (auto& worker : workers) worker.join();
    // After the joins, `error` can be read without the lock. One failure discards all accounts,
    // and `error` must come in empty, since leftover text would count as a failure.
    if (!error.empty()) return std::nullopt;
    return accounts;
}

// User plus system time of the whole process since it started, so callers subtract two readings.
// With --echo it includes the echo server's threads.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Seconds this process's threads have waited on a run queue for a CPU (Linux schedstat; 0 where it
// cannot be read). Next to the CPU time it tells whether the machine was overloaded while measuring:
// a thread that waits for a CPU delays every message it would have handled, whatever the server does.
double RunQueueWaitSeconds() {
    double total = 0;
    std::error_code ec;
    // If the directory cannot be opened, `ec` takes the error and the loop runs zero times, giving
    // 0.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long running = 0;
        unsigned long long waiting = 0;
        // The first two fields are the time spent running and the time spent waiting, in
        // nanoseconds. A thread that has ended is no longer listed, so both readings of a
        // difference must be taken while the threads live.
        if (in >> running >> waiting) total += static_cast<double>(waiting) / 1e9;
    }
    return total;
}

}  // namespace

// Returns 0 for a run with no errors and nothing lost, 3 if there were either, 1 if the echo
// server or the sign-up failed, and 2 if a needed URL is missing or malformed. A result from the
// command line parser ends the run with that code.
int main(int argc, char** argv) {
    CLI::App cli{"streams N two-member rooms through the room service and measures the relay",
                 "carrom-roomload"};
    std::string roomServer;
    std::string gameServer;
    int rooms = 100;
    int seconds = 10;
    int threads = 4;
    int echoThreads = 4;
    bool json = false;
    bool echo = false;
    bool idle = false;
    cli.add_option("--room-server", roomServer, "the room service, ws://HOST:PORT/");
    cli.add_option("--game-server", gameServer, "the game server's base URL, http://HOST:PORT/carrom/v1/");
    cli.add_option("--rooms", rooms, "rooms of two members")->check(CLI::Range(1, 20000));
    cli.add_option("--seconds", seconds, "seconds of streaming")->check(CLI::Range(1, 3600));
    cli.add_option("--threads", threads, "threads of this tool's clients")->check(CLI::Range(1, 256));
    cli.add_option("--echo-threads", echoThreads, "threads of the echo server (--echo)")
        ->check(CLI::Range(1, 256));
    cli.add_flag("--json", json, "end with one line of JSON");
    cli.add_flag("--echo", echo, "stream against a bare WebSocket echo in this process instead");
    cli.add_flag("--idle", idle,
                 "set the rooms up and hold them for S seconds without streaming (memory figures)");
    if (auto exit = engine::ParseCommandLine(cli, argc, argv)) return *exit;

    LoadTarget target;
    target.echo = echo;
    std::unique_ptr<EchoServer> echoServer;
    // Two accounts a room. With --echo nobody signs up and they stay default-constructed.
    std::vector<LoadAccount> accounts(static_cast<std::size_t>(rooms) * 2);
    std::string error;
    if (echo) {
        echoServer = EchoServer::Start(echoThreads, error);
        if (!echoServer) {
            std::fprintf(stderr, "carrom-roomload: %s\n", error.c_str());
            return 1;
        }
        target.port = std::to_string(echoServer->Port());
    } else {
        const auto room = Split(roomServer, "ws://");
        const auto game = Split(gameServer, "http://");
        if (!room || !game) {
            std::fprintf(stderr,
                         "carrom-roomload: --room-server ws://HOST:PORT/ and --game-server "
                         "http://HOST:PORT/carrom/v1/ are needed (or --echo)\n");
            return 2;
        }
        target.host = room->host;
        target.port = room->port;
        auto signedUp = SignUp(*game, rooms * 2, error);
        if (!signedUp) {
            std::fprintf(stderr, "carrom-roomload: %s\n", error.c_str());
            return 1;
        }
        accounts = std::move(*signedUp);
    }

    LoadCounters counters;
    std::vector<std::unique_ptr<net::io_context>> ios;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::unique_ptr<LatencyHistogram>> latencies;
    // Each client thread gets its own context and its own histogram, so rooms on different threads
    // do not share one while streaming; they are merged after the threads have ended.
    for (int i = 0; i < threads; ++i) {
        ios.push_back(std::make_unique<net::io_context>(1));
        work.push_back(net::make_work_guard(*ios.back()));
        latencies.push_back(std::make_unique<LatencyHistogram>());
    }
    std::vector<std::shared_ptr<LoadRoom>> all;
    for (int i = 0; i < rooms; ++i) {
        // With 4 threads, room 5 goes to context 1 and takes accounts 10 and 11. The posts below
        // use the same remainder, so a room's calls run on the thread that owns its context.
        const auto t = static_cast<std::size_t>(i % threads);
        all.push_back(std::make_shared<LoadRoom>(*ios[t], target, i, accounts[2 * i], accounts[2 * i + 1],
                                                 counters, *latencies[t]));
    }
    std::vector<std::thread> runners;
    for (auto& io : ios) runners.emplace_back([raw = io.get()] { raw->run(); });
    for (std::size_t i = 0; i < all.size(); ++i)
        net::post(*ios[i % ios.size()], [room = all[i]] { room->Start(); });

    const auto setupDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Rooms that are not ready after 60 s do not stop the run; each one counts as an error at the
    // end.
    while (counters.ready < rooms && std::chrono::steady_clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::fprintf(stderr, "carrom-roomload: %d of %d rooms ready, streaming for %d s\n", counters.ready.load(),
                 rooms, seconds);
    // The baselines are read after set-up, so sign-up and connecting stay out of the figures.
    const double cpuBefore = CpuSeconds();
    const double waitBefore = RunQueueWaitSeconds();
    const auto echoCpuBefore = echoServer ? echoServer->CpuTime() : std::chrono::microseconds(0);
    const auto started = std::chrono::steady_clock::now();
    // Set before the rooms are told to stream, so their handlers find the start time in place.
    counters.streamStartMicros = NowMicros();
    if (!idle)
        for (std::size_t i = 0; i < all.size(); ++i)
            net::post(*ios[i % ios.size()], [room = all[i]] { room->StartStreaming(); });
    else
        std::fprintf(stderr, "carrom-roomload: %d members connected and idle\n", counters.ready.load() * 2);
    // Sleeps to a fixed point counted from `started`, so the time spent posting does not lengthen
    // the stream.
    std::this_thread::sleep_until(started + std::chrono::seconds(seconds));
    for (std::size_t i = 0; i < all.size(); ++i)
        net::post(*ios[i % ios.size()], [room = all[i]] { room->StopStreaming(); });
    // Wait a little for what is in flight.
    const auto drainDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Ends early once the arrivals reach the number sent. With 1000 sent and 990 arrived, it waits
    // the full 3 s.
    while (counters.received + counters.duplicated < counters.sent &&
           std::chrono::steady_clock::now() < drainDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Includes the wait for the last messages: a 10 s stream that drains in 0.5 s is divided by
    // 10.5 s in the rate.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // These readings are taken before the rooms close, so closing is not measured, and while the
    // threads still run, as the wait figure needs.
    const double cpuSpent = CpuSeconds() - cpuBefore;
    const double waited = RunQueueWaitSeconds() - waitBefore;
    const auto echoCpu = echoServer ? echoServer->CpuTime() - echoCpuBefore : std::chrono::microseconds(0);
    for (std::size_t i = 0; i < all.size(); ++i)
        net::post(*ios[i % ios.size()], [room = all[i]] { room->Close(); });
    // Without the guards, a context's run() can return by itself once its rooms have nothing
    // pending.
    for (auto& guard : work) guard.reset();
    const auto closeDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Gives the ready rooms up to 3 s to finish closing; stop() then ends whatever is still open.
    while (counters.finished < counters.ready && std::chrono::steady_clock::now() < closeDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (auto& io : ios) io->stop();
    // After the joins no thread writes to the counters or histograms, so the totals below are
    // final.
    for (auto& runner : runners) runner.join();

    LatencyHistogram merged;
    for (const auto& h : latencies) merged.Merge(*h);
    const std::uint64_t messages = counters.received.load();
    const std::uint64_t sent = counters.sent.load();
    // Both counts are unsigned, so a plain subtraction would wrap to a huge number if more arrived
    // than were sent.
    const std::uint64_t lost = sent > messages ? sent - messages : 0;
    // With 100 rooms asked for, 97 ready and no errors counted, this gives 3.
    const int errors = static_cast<int>(counters.errors.load()) + (rooms - counters.ready.load());
    const double rate = static_cast<double>(messages) / elapsed;
    std::fprintf(stderr,
                 "carrom-roomload: %s: %llu messages relayed in %.1f s (%.0f/s), lost %llu, p50 %.2f ms, p99 "
                 "%.2f ms\n",
                 echo ? "echo" : "room service", static_cast<unsigned long long>(messages), elapsed, rate,
                 static_cast<unsigned long long>(lost), merged.PercentileMs(0.5), merged.PercentileMs(0.99));
    std::string late;
    // Lists only the seconds that had late relays, as second:per mille. 4 late out of 200 in
    // second 7 adds " 7:20".
    for (std::size_t s = 0; s < merged.perSecond.size(); ++s)
        if (merged.latePerSecond[s] > 0)
            late += " " + std::to_string(s) + ":" +
                    std::to_string(merged.latePerSecond[s] * 1000 / merged.perSecond[s]);
    std::fprintf(stderr, "carrom-roomload: relays over 5 ms, per mille by second of the stream:%s\n",
                 late.empty() ? " none" : late.c_str());
    // The conditions avoid dividing by zero when nothing was relayed, as with --idle. 2 s of CPU
    // over 1,000,000 messages prints 2.00 us a message, and 0.5 s of waiting next to it prints
    // 25%.
    std::fprintf(
        stderr,
        "carrom-roomload: this tool's CPU %.2f s (%.2f us a message); its threads waited %.2f s for a "
        "CPU (%.0f%% of their CPU time)\n",
        cpuSpent, messages ? cpuSpent * 1e6 / static_cast<double>(messages) : 0.0, waited,
        cpuSpent > 0 ? waited * 100 / cpuSpent : 0.0);
    // `echoCpu` is already in microseconds, so the figure per message needs no scaling.
    if (echo)
        std::fprintf(stderr, "carrom-roomload: echo server CPU %.2f s (%.2f us a message)\n",
                     echoCpu.count() / 1e6,
                     messages ? static_cast<double>(echoCpu.count()) / static_cast<double>(messages) : 0.0);
    // The ordered type keeps the keys in the order written here. The object goes to standard
    // output and the reports above to standard error, so a script can read the two apart.
    if (json) {
        nlohmann::ordered_json out;
        out["rooms"] = rooms;
        out["clients"] = rooms * 2;
        out["seconds"] = seconds;
        out["messages"] = messages;
        out["lost"] = lost;
        out["duplicated"] = counters.duplicated.load();
        out["reordered"] = counters.reordered.load();
        out["p50_ms"] = merged.PercentileMs(0.5);
        out["p99_ms"] = merged.PercentileMs(0.99);
        out["msgs_per_s"] = rate;
        out["errors"] = errors;
        std::printf("%s\n", out.dump().c_str());
    }
    return errors == 0 && lost == 0 ? 0 : 3;
}
