#pragma once
// A TCP relay on a loopback ephemeral port in front of a service on loopback, for tests that need a
// network that goes quiet: after Freeze the connections open at that moment forward nothing either
// way and are never closed (as when a device loses its network without either side noticing), while
// connections made later pass as usual. While refusing, a new connection is closed as soon as it
// is accepted (the service cannot be reached).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace CarromOnline::Testing {

class TcpRelay {
public:
    explicit TcpRelay(unsigned short upstreamPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    bool Ok() const { return listener_ >= 0; }
    unsigned short Port() const { return port_; }
    std::string Url() const;  // ws://127.0.0.1:PORT/
    void Freeze();
    // Ends the connections open now, both sides (a connection that breaks).
    void Cut();
    void Refuse(bool refuse) { refusing_ = refuse; }
    int Accepted() const { return accepted_; }

private:
    struct Link {
        int client = -1;
        int upstream = -1;
        std::atomic<bool> frozen{false};
    };

    void AcceptLoop();
    static void Pump(Link& link, int from, int to);

    unsigned short upstreamPort_;
    unsigned short port_ = 0;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> refusing_{false};
    std::atomic<int> accepted_{0};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Link>> links_;
    std::vector<std::thread> pumps_;
    std::thread acceptor_;
};

}  // namespace CarromOnline::Testing
