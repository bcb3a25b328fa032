#pragma once
// Where the room service reads the time: a monotonic millisecond count. Time-to-live deadlines, the
// verification cache and the server clock the members share all read it, so a test can move time
// forward by a minute instead of waiting for one.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace Carrom::RoomServer {

class RoomClock {
public:
    virtual ~RoomClock() = default;
    // Milliseconds since some fixed point; never goes back. Any thread.
    virtual std::int64_t NowMs() const = 0;
};

class SteadyRoomClock final : public RoomClock {
public:
    std::int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// Moves only when told to; for tests.
class ManualRoomClock final : public RoomClock {
public:
    explicit ManualRoomClock(std::int64_t startMs = 0) : nowMs_(startMs) {}
    std::int64_t NowMs() const override { return nowMs_.load(); }
    void Advance(std::chrono::milliseconds by) { nowMs_ += by.count(); }

private:
    std::atomic<std::int64_t> nowMs_;
};

}  // namespace Carrom::RoomServer
