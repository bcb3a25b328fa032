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

// Relay latencies in 10-microsecond buckets up to one second (the last bucket takes the rest).
struct LatencyHistogram {
    static constexpr std::size_t kBuckets = 100000;
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(kBuckets, 0);
    void Add(std::int64_t micros) {
        const auto bucket = static_cast<std::size_t>(std::max<std::int64_t>(0, micros) / 10);
        ++counts[std::min(bucket, kBuckets - 1)];
    }
    void Merge(const LatencyHistogram& other) {
        for (std::size_t i = 0; i < kBuckets; ++i) counts[i] += other.counts[i];
    }
    double PercentileMs(double fraction) const;
};

struct LoadCounters {
    std::atomic<std::uint64_t> sent{0};      // messages whose relay is expected (counted per receiver)
    std::atomic<std::uint64_t> received{0};  // relayed messages received, first copies only
    std::atomic<std::uint64_t> duplicated{0};
    std::atomic<std::uint64_t> reordered{0};
    std::atomic<std::uint64_t> errors{0};
    std::atomic<int> ready{0};     // rooms with both members in
    std::atomic<int> finished{0};  // rooms whose clients closed
    std::atomic<bool> streaming{false};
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
