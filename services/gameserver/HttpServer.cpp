#include "services/gameserver/HttpServer.h"

#include "services/gameserver/FiberPool.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <boost/asio/steady_timer.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace Carrom::GameServer {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

struct Shared {
    HttpServerOptions options;
    HttpServer::Handler handler;
    HttpServer::LogSink log;
    // Runs the handler off the event loops, each on a fiber; null: on the connection's own loop.
    std::unique_ptr<FiberPool> handlers;
    std::atomic<int> open{0};  // connections alive
    int maxConnections = 1;
};

// One line per kind of trouble per interval, however often it happens: under descriptor exhaustion
// accept fails as fast as it is retried, and logging each failure fills the disk instead.
class ThrottledLog {
public:
    static constexpr std::chrono::seconds kInterval{10};

    // The line to log now (with how often it happened since the last one), or "" to stay quiet.
    std::string Note(const std::string& what) {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(mutex_);
        ++count_;
        if (logged_ && now - last_ < kInterval) return {};
        std::string line = what;
        if (count_ > 1) line += " (" + std::to_string(count_) + " times since the last report)";
        logged_ = true;
        last_ = now;
        count_ = 0;
        return line;
    }

private:
    std::mutex mutex_;
    bool logged_ = false;
    std::chrono::steady_clock::time_point last_;
    long count_ = 0;
};

std::string ErrorBody(const char* message) {
    return std::string(
               R"({"requestStatus":{"responseCode":"400","status":"FAIL","title":"Sorry","message":")") +
           message + "\"}}";
}

// Transfer-Encoding as a server that may sit behind a proxy must read it: a single "chunked" and no
// Content-Length beside it, or the request is refused and the connection closed (the bytes after a
// refused header cannot be trusted to start the next request). 501 for a coding we do not know.
std::optional<std::pair<unsigned, const char*>> FramingRefusal(const http::request_header<>& header) {
    const bool hasLength = header.count(http::field::content_length) != 0;
    if (header.count(http::field::content_length) > 1)
        return std::make_pair(400u, "Only one Content-Length is allowed.");
    int codings = 0;
    bool unknown = false;
    const auto range = header.equal_range(http::field::transfer_encoding);
    for (auto field = range.first; field != range.second; ++field) {
        const auto value = field->value();
        std::size_t start = 0;
        while (start <= value.size()) {
            auto end = value.find(',', start);
            if (end == beast::string_view::npos) end = value.size();
            auto token = value.substr(start, end - start);
            while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) token.remove_prefix(1);
            while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.remove_suffix(1);
            ++codings;
            if (!beast::iequals(token, "chunked")) unknown = true;
            start = end + 1;
        }
    }
    if (codings == 0) return std::nullopt;
    if (hasLength) return std::make_pair(400u, "Transfer-Encoding and Content-Length must not both be sent.");
    if (header.version() < 11) return std::make_pair(400u, "Transfer-Encoding needs HTTP/1.1.");
    if (unknown) return std::make_pair(501u, "Only the chunked transfer coding is supported.");
    if (codings > 1) return std::make_pair(400u, "The chunked transfer coding may be applied only once.");
    return std::nullopt;
}

template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    Session(Stream stream, std::shared_ptr<Shared> shared, std::string remote)
        : stream_(std::move(stream)), shared_(std::move(shared)), remote_(std::move(remote)) {}
    ~Session() { shared_->open.fetch_sub(1, std::memory_order_relaxed); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Start() {
        if constexpr (kTls) {
            beast::get_lowest_layer(stream_).expires_after(shared_->options.idleTimeout);
            stream_.async_handshake(
                ssl::stream_base::server,
                beast::bind_front_handler(&Session::OnHandshake, this->shared_from_this()));
        } else {
            Read();
        }
    }

private:
    void OnHandshake(beast::error_code ec) {
        if (ec) return Drop("TLS handshake failed: " + ec.message());
        Read();
    }

    void Read() {
        parser_.emplace();
        parser_->body_limit(shared_->options.maxBodyBytes);
        parser_->header_limit(static_cast<std::uint32_t>(shared_->options.maxHeaderBytes));
        beast::get_lowest_layer(stream_).expires_after(shared_->options.idleTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::OnHeader, this->shared_from_this()));
    }

    // The body is framed only after the header passed FramingRefusal: a proxy in front of us may
    // frame the same bytes differently, and a request smuggled past it must not reach the handler.
    void OnHeader(beast::error_code ec, std::size_t bytes) {
        if (ec) return OnRead(ec, bytes);
        if (const auto refusal = FramingRefusal(parser_->get())) {
            return Respond({refusal->first, "application/json", ErrorBody(refusal->second),
                            std::string("refused: ") + refusal->second},
                           11, false, std::chrono::steady_clock::now(), "-", "-");
        }
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::OnRead, this->shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec == http::error::end_of_stream || ec == net::error::eof || ec == beast::error::timeout ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted ||
            ec == ssl::error::stream_truncated)
            return Close();
        const auto started = std::chrono::steady_clock::now();
        if (ec == http::error::body_limit) {
            return Respond(
                {413, "application/json", ErrorBody("The request is too large."), "refused: body too large"},
                11, false, started, "-", "-");
        }
        if (ec == http::error::header_limit) {
            return Respond({431, "application/json", ErrorBody("The request headers are too large."),
                            "refused: headers too large"},
                           11, false, started, "-", "-");
        }
        if (ec) {
            if (ec.category() == http::make_error_code(http::error::bad_method).category())
                return Respond({400, "application/json", ErrorBody("Malformed HTTP request."),
                                "refused: " + ec.message()},
                               11, false, started, "-", "-");
            return Drop("read failed: " + ec.message());
        }

        const auto& request = parser_->get();
        HttpRequestView view;
        auto std_view = [](beast::string_view v) { return std::string_view(v.data(), v.size()); };
        view.method = std_view(request.method_string());
        view.target = std_view(request.target());
        view.contentType = std_view(request[http::field::content_type]);
        view.body = request.body();
        if (!shared_->handlers || (shared_->options.runOnWorker && shared_->options.runOnWorker(view)))
            return Answer(Run(view), started);
        // The handler may wait for the database: on the pool, so that this loop keeps serving its
        // other connections meanwhile; the answer comes back to this loop to be written.
        shared_->handlers->Spawn([self = this->shared_from_this(), view, started] {
            auto reply = self->Run(view);
            net::post(self->stream_.get_executor(), [self, reply = std::move(reply), started]() mutable {
                self->Answer(std::move(reply), started);
            });
        });
    }

    HttpReply Run(const HttpRequestView& view) {
        try {
            return shared_->handler(view);
        } catch (const std::exception& e) {
            return {500, "application/json", ErrorBody("The server failed on this request."),
                    std::string("handler fault: ") + e.what()};
        }
    }

    void Answer(HttpReply reply, std::chrono::steady_clock::time_point started) {
        const auto& request = parser_->get();
        const auto target = std::string_view(request.target().data(), request.target().size());
        Respond(std::move(reply), request.version(), request.keep_alive(), started,
                std::string_view(request.method_string().data(), request.method_string().size()),
                target.substr(0, target.find('?')));
    }

    void Respond(HttpReply reply, unsigned version, bool keepAlive,
                 std::chrono::steady_clock::time_point started, std::string_view method,
                 std::string_view path) {
        reply_ = std::move(reply);
        WriteHead(version, keepAlive);
        beast::get_lowest_layer(stream_).expires_after(shared_->options.idleTimeout);
        if (shared_->log && shared_->options.logRequests) Log(method, path, started);
        const std::array<net::const_buffer, 2> buffers = {net::buffer(head_), net::buffer(reply_.body)};
        net::async_write(stream_, buffers,
                         beast::bind_front_handler(&Session::OnWrite, this->shared_from_this(), !keepAlive));
    }

    // The response head, written by hand: Beast's field container and serializer cost more than the
    // whole sync answer once the answer itself is cheap. Same headers as before, in the same order.
    void WriteHead(unsigned version, bool keepAlive) {
        head_.clear();
        head_.append(version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ");
        AppendNumber(head_, reply_.status);
        head_.push_back(' ');
        const auto reason = http::obsolete_reason(static_cast<http::status>(reply_.status));
        head_.append(reason.data(), reason.size());
        head_.append("\r\nServer: carrom-server\r\nContent-Type: ");
        head_.append(reply_.contentType);
        head_.append("\r\nCache-Control: no-store\r\n");
        if (version == 10 && keepAlive) head_.append("Connection: keep-alive\r\n");
        if (version != 10 && !keepAlive) head_.append("Connection: close\r\n");
        head_.append("Content-Length: ");
        AppendNumber(head_, reply_.body.size());
        head_.append("\r\n\r\n");
    }

    void Log(std::string_view method, std::string_view path, std::chrono::steady_clock::time_point started) {
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                .count();
        std::string line;
        line.reserve(remote_.size() + method.size() + path.size() + reply_.logNote.size() + 48);
        line.append(remote_).append(" ").append(method).append(" ").append(path).append(" ");
        AppendNumber(line, reply_.status);
        line.push_back(' ');
        AppendNumber(line, reply_.body.size());
        line.append("B ");
        // Milliseconds with two decimals, as "%.2fms" would print them, without printf's locale work.
        const auto hundredths = (micros + 5) / 10;
        AppendNumber(line, hundredths / 100);
        line.push_back('.');
        line.push_back(static_cast<char>('0' + hundredths / 10 % 10));
        line.push_back(static_cast<char>('0' + hundredths % 10));
        line.append("ms");
        if (!reply_.logNote.empty()) line.append(" ").append(reply_.logNote);
        shared_->log(line);
    }

    template <class Number>
    static void AppendNumber(std::string& out, Number value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    }

    void OnWrite(bool close, beast::error_code ec, std::size_t) {
        if (ec) return Drop("write failed: " + ec.message());
        if (close) return Close();
        Read();
    }

    void Drop(const std::string& why) {
        if (shared_->log) shared_->log(remote_ + " connection dropped: " + why);
        Close();
    }

    void Close() {
        beast::error_code ignored;
        if constexpr (kTls) {
            beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(5));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code unused;
                beast::get_lowest_layer(self->stream_).socket().close(unused);
            });
        } else {
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    Stream stream_;
    std::shared_ptr<Shared> shared_;
    std::string remote_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpReply reply_;   // kept until its write completes
    std::string head_;  // reused: its capacity stays with the connection
};

}  // namespace

struct HttpServer::Impl {
    // One event loop and its thread, with its own acceptor on the shared listening socket: every
    // loop takes new connections itself, so a storm of them is spread over all the loops and none
    // waits behind one busy loop. The work guard keeps the loop running while it has no connection.
    struct Worker {
        net::io_context ioc{1};
        net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(ioc);
        std::optional<tcp::acceptor> acceptor;
        net::steady_timer pause{ioc};
        std::optional<tcp::socket> parked;  // accepted over the cap, waiting for room
        std::chrono::milliseconds backoff{0};
        std::thread thread;
    };

    static constexpr std::chrono::milliseconds kFirstBackoff{10};
    static constexpr std::chrono::milliseconds kLongestBackoff{1000};
    static constexpr std::chrono::milliseconds kCapPause{20};

    std::shared_ptr<Shared> shared;
    std::optional<ssl::context> tls;  // before the workers: TLS streams must not outlive it
    std::vector<std::unique_ptr<Worker>> workers;
    ThrottledLog acceptTrouble;
    ThrottledLog capReached;
    unsigned short port = 0;
    bool stopped = false;

    explicit Impl(int threadCount) {
        for (int i = 0; i < threadCount; ++i) workers.push_back(std::make_unique<Worker>());
    }

    void Log(ThrottledLog& throttle, const std::string& what) {
        if (!shared->log) return;
        if (auto line = throttle.Note(what); !line.empty()) shared->log(line);
    }

    // Waits before the worker's next accept; the wait doubles while the trouble lasts.
    void Pause(Worker& worker, std::chrono::milliseconds wait) {
        worker.pause.expires_after(wait);
        worker.pause.async_wait([this, &worker](beast::error_code ec) {
            if (!ec) Accept(worker);
        });
    }

    // Counts a connection in, unless the cap is reached.
    bool TryOpen() {
        int open = shared->open.load(std::memory_order_relaxed);
        while (open < shared->maxConnections)
            if (shared->open.compare_exchange_weak(open, open + 1, std::memory_order_relaxed)) return true;
        return false;
    }

    void AtCap(Worker& worker) {
        Log(capReached, "connection cap reached: " + std::to_string(shared->maxConnections) +
                            " open, new connections wait until some close");
        Pause(worker, kCapPause);
    }

    void Accept(Worker& worker) {
        // A connection taken while the other workers filled the cap waits here, unserved.
        if (worker.parked) {
            if (!TryOpen()) return AtCap(worker);
            StartSession(std::move(*worker.parked));
            worker.parked.reset();
        }
        if (shared->open.load(std::memory_order_relaxed) >= shared->maxConnections) return AtCap(worker);
        worker.acceptor->async_accept(worker.ioc, [this, &worker](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || !worker.acceptor->is_open()) return;
            if (ec) {
                // Out of descriptors or memory: retrying at once only spins. The queue keeps the
                // connections until a descriptor is free again.
                worker.backoff = std::min(kLongestBackoff, std::max(kFirstBackoff, worker.backoff * 2));
                Log(acceptTrouble, "accept failed: " + ec.message() + "; retrying after " +
                                       std::to_string(worker.backoff.count()) + " ms");
                return Pause(worker, worker.backoff);
            }
            worker.backoff = std::chrono::milliseconds(0);
            if (!TryOpen()) {
                worker.parked.emplace(std::move(socket));
                return AtCap(worker);
            }
            StartSession(std::move(socket));
            Accept(worker);
        });
    }

    // The socket is counted in already (TryOpen); its session counts it out.
    void StartSession(tcp::socket socket) {
        beast::error_code optionError;
        // Answers are written in one go; waiting for the peer's ACK before sending would only add
        // latency.
        socket.set_option(tcp::no_delay(true), optionError);
        beast::error_code endpointError;
        const auto endpoint = socket.remote_endpoint(endpointError);
        std::string remote =
            endpointError ? "?" : endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
        if (tls)
            std::make_shared<Session<TlsStream>>(TlsStream(std::move(socket), *tls), shared,
                                                 std::move(remote))
                ->Start();
        else
            std::make_shared<Session<PlainStream>>(PlainStream(std::move(socket)), shared, std::move(remote))
                ->Start();
    }
};

HttpServer::HttpServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HttpServer::~HttpServer() {
    Stop();
}

std::unique_ptr<HttpServer> HttpServer::Start(const HttpServerOptions& options, Handler handler, LogSink log,
                                              std::string& error) {
    auto impl = std::make_unique<Impl>(std::max(1, options.threads));
    impl->shared = std::make_shared<Shared>();
    impl->shared->options = options;
    impl->shared->handler = std::move(handler);
    impl->shared->log = std::move(log);
    if (!options.certificateFile.empty() || !options.privateKeyFile.empty()) {
        try {
            impl->tls.emplace(ssl::context::tls_server);
            impl->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                   ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                                   ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
            impl->tls->use_certificate_chain_file(options.certificateFile);
            impl->tls->use_private_key_file(options.privateKeyFile, ssl::context::pem);
        } catch (const boost::system::system_error& e) {
            error = "TLS certificate or key: " + std::string(e.what());
            return nullptr;
        }
    }
    beast::error_code ec;
    const auto address = net::ip::make_address(options.address, ec);
    if (ec) {
        error = "bad listen address " + options.address + ": " + ec.message();
        return nullptr;
    }
    const tcp::endpoint endpoint(address, options.port);
    auto& acceptor = impl->workers.front()->acceptor.emplace(impl->workers.front()->ioc);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error =
            "cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " + ec.message();
        return nullptr;
    }
    // The other workers accept on duplicates of the same socket: one listen queue, drained by
    // whichever loop is free first.
    for (std::size_t i = 1; i < impl->workers.size(); ++i) {
        const int duplicate = ::fcntl(acceptor.native_handle(), F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0) {
            error = "cannot share the listening socket: " + std::string(std::strerror(errno));
            return nullptr;
        }
        auto& worker = *impl->workers[i];
        worker.acceptor.emplace(worker.ioc);
        worker.acceptor->assign(endpoint.protocol(), duplicate, ec);
        if (ec) {
            ::close(duplicate);
            error = "cannot share the listening socket: " + ec.message();
            return nullptr;
        }
    }
    impl->port = acceptor.local_endpoint().port();
    // Connections beyond the descriptor limit would only fail later; keep room for the database,
    // the log and the files the server opens on the side.
    impl->shared->maxConnections = std::max(1, options.maxConnections);
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const auto reserve = static_cast<rlim_t>(64 + 2 * impl->workers.size() + options.handlerThreads);
        const int room = limit.rlim_cur > reserve
                             ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur - reserve, 1 << 30))
                             : 1;
        impl->shared->maxConnections = std::min(impl->shared->maxConnections, room);
    }
    if (options.handlerThreads > 0)
        impl->shared->handlers = std::make_unique<FiberPool>(options.handlerThreads, options.blockingThreads);
    for (auto& worker : impl->workers) {
        impl->Accept(*worker);
        worker->thread = std::thread([raw = worker.get()] { raw->ioc.run(); });
    }
    return std::unique_ptr<HttpServer>(new HttpServer(std::move(impl)));
}

unsigned short HttpServer::Port() const {
    return impl_->port;
}

bool HttpServer::Secure() const {
    return impl_->tls.has_value();
}

void HttpServer::Stop() {
    if (!impl_ || impl_->stopped) return;
    impl_->stopped = true;
    for (auto& worker : impl_->workers) worker->ioc.stop();
    for (auto& worker : impl_->workers)
        if (worker->thread.joinable()) worker->thread.join();
    // Handlers still running finish (their answers are posted to stopped loops and dropped); the
    // caller's handler must not be called after Stop returns.
    if (impl_->shared->handlers) impl_->shared->handlers->Drain();
    // No thread runs a loop any more, so the acceptors may be touched from here.
    for (auto& worker : impl_->workers) {
        beast::error_code ignored;
        if (worker->acceptor) worker->acceptor->close(ignored);
    }
}

}  // namespace Carrom::GameServer
