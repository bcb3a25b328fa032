#pragma once
// A bare Boost.Beast WebSocket echo: every message goes back to its sender unchanged. The yardstick
// for the room service's relay rate (carrom-roomload --echo), on as many threads as the service.
#include <chrono>
#include <memory>
#include <string>

namespace Carrom::RoomLoad {

class EchoServer {
public:
    // Listens on 127.0.0.1 at a free port; nullptr with error set on failure.
    static std::unique_ptr<EchoServer> Start(int threads, std::string& error);
    ~EchoServer();
    unsigned short Port() const;
    // CPU time its worker threads used so far.
    std::chrono::microseconds CpuTime() const;

private:
    struct Impl;
    explicit EchoServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Carrom::RoomLoad
