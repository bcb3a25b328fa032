#pragma once
// Where the server reads the time. Handed in by whoever builds the GameServer, so tests can move
// time forward instead of waiting.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace Carrom::GameServer {

class ServerClock {
public:
    virtual ~ServerClock() = default;
    // Milliseconds since 1970-01-01 00:00:00 UTC. Any thread.
    virtual std::int64_t NowMs() const = 0;
};

class SystemServerClock final : public ServerClock {
public:
    std::int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// A clock that moves only when told to; for tests.
class ManualServerClock final : public ServerClock {
public:
    explicit ManualServerClock(std::int64_t startMs) : nowMs_(startMs) {}
    std::int64_t NowMs() const override { return nowMs_.load(); }
    void Advance(std::chrono::milliseconds by) { nowMs_ += by.count(); }

private:
    std::atomic<std::int64_t> nowMs_;
};

}  // namespace Carrom::GameServer
