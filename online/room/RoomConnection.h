#pragma once
// The network side of RoomClient: one WebSocket (ws:// or wss://) at a time to the room service, on
// a thread of its own. Every call is thread-safe and returns at once; the handlers run on that
// thread. Each connection attempt carries a generation number chosen by the caller, and every
// handler call names it, so the caller can ignore what a connection it already gave up still says.
//
// While a connection is open it sends a Ping every `pingInterval` (the server clock estimate) and
// closes with ClientTimeout when the service has said nothing at all for `idleTimeout`.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace CarromOnline {

struct RoomConnectionOptions {
    std::string caFile;  // wss://: PEM bundle that replaces the system trust store; empty: system
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds idleTimeout{10000};
    std::chrono::milliseconds pingInterval{2000};
};

class RoomConnection {
public:
    struct Handlers {
        std::function<void(std::uint64_t generation)> opened;
        std::function<void(std::uint64_t generation, std::string_view frame)> frame;
        // wasOpen: the WebSocket had been set up (a drop) rather than failing to connect.
        std::function<void(std::uint64_t generation, std::int32_t cause, const std::string& why,
                           bool wasOpen)>
            closed;
    };

    RoomConnection(RoomConnectionOptions options, Handlers handlers);
    ~RoomConnection();  // drops any connection without calling the handlers, and joins the thread
    RoomConnection(const RoomConnection&) = delete;
    RoomConnection& operator=(const RoomConnection&) = delete;

    // Drops the current connection (no handler calls for it) and starts a new one to `url`.
    void Open(std::uint64_t generation, const std::string& url);
    // Queues whole protocol messages on the connection of that generation; dropped if it is gone.
    void Send(std::uint64_t generation, std::string bytes);
    // Closes the connection of that generation; `closed` follows with DisconnectByClient.
    void Close(std::uint64_t generation);
    // Drops the current connection with no handler calls (the caller has given up on it).
    void Abandon();

    struct Impl;  // the connection thread's state (RoomConnection.cpp)

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace CarromOnline
