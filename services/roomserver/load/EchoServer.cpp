/*
 * Echoes WebSocket messages on loopback over a pool of io_contexts, one thread each. The acceptor
 * lives on the first context and deals sockets out to the contexts in turn. Each socket becomes a
 * session that alternates one read with one write, kept alive by the shared pointers in its
 * handlers. Start binds before it launches a thread, so a failure leaves nothing to join. The
 * destructor joins the threads before it destroys the acceptor and the contexts.
 */
#include "services/roomserver/load/EchoServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <pthread.h>
#include <time.h>
#include <thread>
#include <vector>

namespace Carrom::RoomLoad {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Reads a message, writes it back, reads the next: the least a WebSocket server can do per message.
class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
    explicit EchoSession(tcp::socket socket) : ws_(std::move(socket)) {}
    void Start() {
        ws_.binary(true);
        ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->Read();
        });
    }

private:
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            // The reply takes the frame type of the message just read, so text comes back as text
            // and binary as binary.
            self->ws_.binary(self->ws_.got_binary());
            self->ws_.async_write(self->buffer_.data(), [self](beast::error_code ec, std::size_t) {
                if (ec) return;
                // A read appends to the buffer, so without this the next echo would repeat the
                // earlier message in front of the new one.
                self->buffer_.consume(self->buffer_.size());
                self->Read();
            });
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
};

}  // namespace

struct EchoServer::Impl {
    std::vector<std::unique_ptr<net::io_context>> ios;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::size_t next = 0;

    void Accept() {
        // With 4 contexts, the fifth socket is back on context 0. The handler runs on the
        // acceptor's own context, so `next` needs no lock.
        acceptor->async_accept(*ios[next++ % ios.size()], [this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            socket.set_option(tcp::no_delay(true), ec);
            std::make_shared<EchoSession>(std::move(socket))->Start();
            Accept();
        });
    }
};

std::unique_ptr<EchoServer> EchoServer::Start(int threads, std::string& error) {
    auto impl = std::make_unique<Impl>();
    for (int i = 0; i < threads; ++i) {
        impl->ios.push_back(std::make_unique<net::io_context>(1));
        // The guard keeps run() from returning while a context has no socket yet.
        impl->work.push_back(net::make_work_guard(*impl->ios.back()));
    }
    beast::error_code ec;
    impl->acceptor = std::make_unique<tcp::acceptor>(*impl->ios[0]);
    // Port 0 lets the system pick a free port, which Port() reads back from the acceptor.
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    impl->acceptor->open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor->bind(endpoint, ec);
    if (!ec) impl->acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "echo server: " + ec.message();
        return nullptr;
    }
    impl->Accept();
    for (auto& io : impl->ios) impl->threads.emplace_back([raw = io.get()] { raw->run(); });
    return std::unique_ptr<EchoServer>(new EchoServer(std::move(impl)));
}

EchoServer::EchoServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EchoServer::~EchoServer() {
    for (auto& guard : impl_->work) guard.reset();
    for (auto& io : impl_->ios) io->stop();
    for (auto& thread : impl_->threads) thread.join();
    // The acceptor refers to the first context, so it goes before the contexts are cleared.
    impl_->acceptor.reset();
    impl_->ios.clear();
}

unsigned short EchoServer::Port() const {
    return impl_->acceptor->local_endpoint().port();
}

std::chrono::microseconds EchoServer::CpuTime() const {
    std::int64_t total = 0;
    for (auto& thread : impl_->threads) {
        clockid_t clock;
        timespec spent{};
        // native_handle() is not const, hence the cast. 1 s and 500,000,000 ns add 1,500,000
        // microseconds; a thread whose clock cannot be read adds nothing.
        if (pthread_getcpuclockid(const_cast<std::thread&>(thread).native_handle(), &clock) == 0 &&
            clock_gettime(clock, &spent) == 0)
            total += spent.tv_sec * 1000000LL + spent.tv_nsec / 1000;
    }
    return std::chrono::microseconds(total);
}

}  // namespace Carrom::RoomLoad
