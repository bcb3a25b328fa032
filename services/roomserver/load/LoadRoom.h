#pragma once
// One room of the load: two WebSocket clients on one io_context (so the room needs no locks). The
// master writes the turn timer properties every frame; the shooter streams what a shot streams,
// the striker and the 13 men every physics step (two steps a frame), as one batch per frame. Every
// message carries its sender's sequence number and send time, and the receivers check them.
#include <boost/asio/io_context.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Carrom::RoomLoad {

// Relay latencies in 10-microsecond buckets up to one second (the last bucket takes the rest), and
// by second of the stream how many relays took longer than the goal, so that a start-up transient
// can be told from a steady state.
struct LatencyHistogram {
    static constexpr std::size_t kBuckets = 100000;
    static constexpr std::int64_t kLateMicros = 5000;
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(kBuckets, 0);
    std::vector<std::uint64_t> perSecond;
    std::vector<std::uint64_t> latePerSecond;
    void Add(std::int64_t micros, std::size_t second) {
        const auto bucket = static_cast<std::size_t>(std::max<std::int64_t>(0, micros) / 10);
        ++counts[std::min(bucket, kBuckets - 1)];
        if (second >= perSecond.size()) {
            perSecond.resize(second + 1, 0);
            latePerSecond.resize(second + 1, 0);
        }
        ++perSecond[second];
        if (micros > kLateMicros) ++latePerSecond[second];
    }
    void Merge(const LatencyHistogram& other) {
        for (std::size_t i = 0; i < kBuckets; ++i) counts[i] += other.counts[i];
        if (other.perSecond.size() > perSecond.size()) {
            perSecond.resize(other.perSecond.size(), 0);
            latePerSecond.resize(other.perSecond.size(), 0);
        }
        for (std::size_t i = 0; i < other.perSecond.size(); ++i) {
            perSecond[i] += other.perSecond[i];
            latePerSecond[i] += other.latePerSecond[i];
        }
    }
    double PercentileMs(double fraction) const;
};

// The load's clock: steady microseconds, wrapping (differences stay right across the wrap).
std::uint32_t NowMicros();

struct LoadCounters {
    std::atomic<std::uint64_t> sent{0};      // messages whose relay is expected (counted per receiver)
    std::atomic<std::uint64_t> received{0};  // relayed messages received, first copies only
    std::atomic<std::uint64_t> duplicated{0};
    std::atomic<std::uint64_t> reordered{0};
    std::atomic<std::uint64_t> errors{0};
    std::atomic<int> ready{0};     // rooms with both members in
    std::atomic<int> finished{0};  // rooms whose clients closed
    std::atomic<bool> streaming{false};
    std::atomic<std::uint32_t> streamStartMicros{0};  // the load's clock when streaming began
    std::atomic<bool> stopping{false};
};

struct LoadTarget {
    std::string host = "127.0.0.1";
    std::string port;
    bool echo = false;  // a bare echo: messages come back to their sender; no sign-in, no rooms
};

struct LoadAccount {
    std::int32_t id = 0;
    std::string token;
};

class LoadRoom : public std::enable_shared_from_this<LoadRoom> {
public:
    LoadRoom(boost::asio::io_context& io, LoadTarget target, int index, LoadAccount master,
             LoadAccount shooter, LoadCounters& counters, LatencyHistogram& latencies);
    ~LoadRoom();
    void Start();
    void StartStreaming();  // on the room's io_context
    void StopStreaming();   // no more frames; what was sent still arrives. On the room's io_context
    void Close();           // closes both clients, on the room's io_context

private:
    struct Client;
    void Frame();
    void OnMessage(int receiver, std::string_view frame);
    void Send(int client, std::string bytes);

    boost::asio::io_context& io_;
    LoadTarget target_;
    int index_;
    std::array<LoadAccount, 2> accounts_;
    LoadCounters& counters_;
    LatencyHistogram& latencies_;
    std::array<std::shared_ptr<Client>, 2> clients_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Carrom::RoomLoad
