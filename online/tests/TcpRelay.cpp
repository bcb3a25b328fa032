/*
 * Copies bytes between loopback clients and one upstream port. An accept thread pairs each client
 * with its own upstream connection and starts two pump threads for the pair, one per direction.
 * The list of links and the list of pumps are filled under mutex_, while the flags and the counter
 * are atomics that can be set without it. A link's sockets are only shut down while pumps may be
 * using them; they are closed after the joins in the destructor, so a descriptor number cannot be
 * reused under a running pump.
 */
#include "online/tests/TcpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CarromOnline::Testing {

namespace {

sockaddr_in Loopback(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// send may take only part of the data: if 10000 of 16384 bytes go out, the loop carries on with
// the remaining 6384.
bool WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and end the whole
        // test process.
        const ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= sent;
    }
    return true;
}

}  // namespace

TcpRelay::TcpRelay(unsigned short upstreamPort) : upstreamPort_(upstreamPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the thread reads listener_ as soon as it runs.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The acceptor is joined first, so no link or pump can be added while the rest are being ended.
TcpRelay::~TcpRelay() {
    stopping_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);  // wakes accept()
    if (acceptor_.joinable()) acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (auto& link : links_) {
            ::shutdown(link->client, SHUT_RDWR);
            ::shutdown(link->upstream, SHUT_RDWR);
        }
    }
    for (auto& pump : pumps_) pump.join();
    for (auto& link : links_) {
        ::close(link->client);
        ::close(link->upstream);
    }
    if (listener_ >= 0) ::close(listener_);
}

std::string TcpRelay::Url() const {
    return "ws://127.0.0.1:" + std::to_string(port_) + "/";
}

void TcpRelay::Freeze() {
    std::lock_guard lock(mutex_);
    for (auto& link : links_) link->frozen = true;
}

// Frozen links are ended too. The shutdown wakes both pumps out of recv, and the links stay listed
// until destruction.
void TcpRelay::Cut() {
    std::lock_guard lock(mutex_);
    for (auto& link : links_) {
        ::shutdown(link->client, SHUT_RDWR);
        ::shutdown(link->upstream, SHUT_RDWR);
    }
}

void TcpRelay::AcceptLoop() {
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (stopping_) return;
            continue;
        }
        if (refusing_) {
            ::close(client);
            continue;
        }
        const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(upstreamPort_);
        if (upstream < 0 ||
            ::connect(upstream, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            if (upstream >= 0) ::close(upstream);
            continue;
        }
        std::lock_guard lock(mutex_);
        // Destruction may have begun while connect was waiting, so the new pair is dropped before
        // it gets any pumps.
        if (stopping_) {
            ::close(client);
            ::close(upstream);
            return;
        }
        auto link = std::make_unique<Link>();
        link->client = client;
        link->upstream = upstream;
        // The Link lives on the heap, so this reference stays valid when links_ grows and moves
        // its pointers.
        Link& ref = *link;
        links_.push_back(std::move(link));
        pumps_.emplace_back([&ref] { Pump(ref, ref.client, ref.upstream); });
        pumps_.emplace_back([&ref] { Pump(ref, ref.upstream, ref.client); });
        // Counts only pairs that reached the upstream; refused clients and failed connects are
        // left out.
        ++accepted_;
    }
}

void TcpRelay::Pump(Link& link, int from, int to) {
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        // A frozen link swallows everything: neither side hears the other any more.
        if (!link.frozen && !WriteAll(to, buffer, got)) break;
    }
    // A live link passes the end on; a frozen one keeps both sockets open and quiet.
    if (!link.frozen) {
        ::shutdown(link.client, SHUT_RDWR);
        ::shutdown(link.upstream, SHUT_RDWR);
    }
}

}  // namespace CarromOnline::Testing
