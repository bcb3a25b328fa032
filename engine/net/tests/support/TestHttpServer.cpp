/*
 * Serves scripted answers over real sockets with blocking calls. The constructor binds a port and
 * starts the accept thread; each accepted connection gets a thread that runs Serve, which does the
 * TLS handshake if needed and then loops in Exchange over read, record, handler and answer. The
 * mutex guards the request list, the connection threads and the open sockets, while the flag and
 * the counters are atomic. Shutdown depends on its order: set the flag, end the accept thread,
 * wake the connections, join them.
 */
#include "engine/net/tests/support/TestHttpServer.h"

#include <sys/socket.h>

#include <utility>  // Boost 1.74 asio uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <set>
#include <thread>

namespace engine::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct TestHttpServer::Impl {
    Handler handler;
    std::optional<asio::ssl::context> tlsContext;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    uint16_t port = 0;
    std::thread acceptThread;

    mutable std::mutex mutex;
    std::vector<TestRequest> requests;
    std::vector<std::thread> connections;
    std::set<int> openSockets;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::atomic<int> abandoned{0};

    void AcceptLoop() {
        for (;;) {
            tcp::socket socket(io);
            boost::system::error_code ec;
            acceptor.accept(socket, ec);
            // Tested before the error because the destructor's wake-up connection is accepted
            // normally; it must be neither counted nor served.
            if (stopping) return;
            if (ec) continue;
            ++accepted;
            // Held until the thread is stored: a connection that ends at once waits for this lock
            // in Serve, so its socket is inserted before it is erased.
            std::lock_guard lock(mutex);
            openSockets.insert(socket.native_handle());
            connections.emplace_back([this, s = std::move(socket)]() mutable { Serve(std::move(s)); });
        }
    }

    void Serve(tcp::socket socket) {
        // Read now, because the socket is moved into the TLS stream below and would no longer have
        // a handle.
        const int fd = socket.native_handle();
        boost::system::error_code ec;
        if (tlsContext) {
            asio::ssl::stream<tcp::socket> stream(std::move(socket), *tlsContext);
            // The handshake runs on the connection's own thread, so a client that rejects the
            // certificate ends only this connection.
            stream.handshake(asio::ssl::stream_base::server, ec);
            if (!ec) Exchange(stream);
        } else {
            Exchange(socket);
        }
        std::lock_guard lock(mutex);
        openSockets.erase(fd);
    }

    template <class Stream>
    void Exchange(Stream& stream) {
        // Lives as long as the connection, because a read may already take in bytes of the next
        // request.
        beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> request;
            boost::system::error_code ec;
            http::read(stream, buffer, request, ec);
            if (ec) return;
            TestRequest seen{std::string(request.method_string()), std::string(request.target()),
                             std::string(request[http::field::content_type]), request.body()};
            {
                // Recorded before the handler runs, so a client that has its answer will find the
                // request in Requests(). The lock is released first, which lets handlers run in
                // parallel.
                std::lock_guard lock(mutex);
                requests.push_back(seen);
            }
            const TestResponse answer = handler(seen);
            if (answer.stallBody) {
                // Written by hand because the header has to promise more than is sent: a 1000-byte
                // body is announced as 1000, but only 500 bytes follow.
                const std::string head = "HTTP/1.1 " + std::to_string(answer.status) +
                                         " OK\r\nContent-Type: " + answer.contentType +
                                         "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                                         "\r\n\r\n" + answer.body.substr(0, answer.body.size() / 2);
                asio::write(stream, asio::buffer(head), ec);
                char byte;
                stream.read_some(asio::buffer(&byte, 1), ec);  // returns when the client leaves or on stop
                // The destructor sets the flag before it shuts sockets down, so connections ended
                // by the server are not counted.
                if (!stopping) ++abandoned;
                return;
            }
            http::response<http::string_body> response{static_cast<http::status>(answer.status),
                                                       request.version()};
            response.set(http::field::content_type, answer.contentType);
            for (const auto& [name, value] : answer.headers) response.set(name, value);
            response.keep_alive(request.keep_alive());
            response.body() = answer.body;
            // Derives Content-Length from the body, so it has to come after the body is set.
            response.prepare_payload();
            http::write(stream, response, ec);
            if (ec || !response.keep_alive()) return;
        }
    }
};

TestHttpServer::TestHttpServer(Handler handler, std::optional<Tls> tls) : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    if (tls) {
        impl_->tlsContext.emplace(asio::ssl::context::tls_server);
        impl_->tlsContext->use_certificate_chain(asio::buffer(tls->certPem));
        impl_->tlsContext->use_private_key(asio::buffer(tls->keyPem), asio::ssl::context::pem);
    }
    // Port 0 lets the system choose a free one, which is why the real number is read back after
    // the bind.
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
    // Started last: the threads read the handler, the TLS context and the port without a lock, so
    // these must be final by now.
    impl_->acceptThread = std::thread([this] { impl_->AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    impl_->stopping = true;
    {
        // Wakes the blocking accept.
        asio::io_context io;
        tcp::socket wake(io);
        boost::system::error_code ec;
        wake.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), impl_->port), ec);
        // Once this thread has ended, no connection can be added, so the lists below are complete.
        impl_->acceptThread.join();
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(impl_->mutex);
        // shutdown makes blocked reads return but leaves the descriptor open; the thread that owns
        // the socket closes it.
        for (const int fd : impl_->openSockets) ::shutdown(fd, SHUT_RDWR);
        // Moved out so that the joins happen without the lock, which each Serve needs in order to
        // finish; joining under it would deadlock.
        connections = std::move(impl_->connections);
    }
    for (auto& t : connections) t.join();
}

uint16_t TestHttpServer::Port() const {
    return impl_->port;
}

std::string TestHttpServer::Origin() const {
    return std::string(impl_->tlsContext ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

std::vector<TestRequest> TestHttpServer::Requests() const {
    // Returns a copy made under the lock, since connection threads may still be adding requests.
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

int TestHttpServer::ConnectionsAccepted() const {
    return impl_->accepted;
}
int TestHttpServer::StalledAnswersAbandoned() const {
    return impl_->abandoned;
}

bool TestHttpServer::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition runs on the caller's thread, so it may poll a client. It is tested before the
    // deadline, so one that already holds succeeds whatever the bound.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

uint16_t ClosedLoopbackPort() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace engine::testing
