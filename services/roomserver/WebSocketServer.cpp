#include "services/roomserver/WebSocketServer.h"

#include "services/roomserver/MovableSocket.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <sched.h>
#include <atomic>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Carrom::RoomServer {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Plain connections can move to their room's thread; TLS ones stay where they were accepted.
using PlainSocket = websocket::stream<MovableSocket>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

int UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) return CPU_COUNT(&cores);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

class Worker;

// A connection whose write can be started by its thread's worker.
class Writer {
public:
    virtual ~Writer() = default;
    // Starts the write on `worker`'s thread, unless the connection moved to another worker since it
    // deferred the write (its move writes from the new one).
    virtual void FlushOn(const Worker& worker) = 0;
};

// One I/O thread's context. A connection that moved leaves objects of its first context behind
// (Beast's unused timer), so on stop every context drops its handlers (Shutdown) before any context
// is destroyed.
//
// The writes that messages handled on this thread cause (HandleRead) wait in a list and leave
// together a little later. A member's relays of one frame come from two reads (the shooter's events
// and the master's timer, microseconds apart), and each write on loopback also costs the reader's
// TCP receive and wake-up: flushed per read, the service made three writes a frame against the
// echo's two, and that CPU was the slack it lacked under outside load.
class Worker : public net::io_context {
public:
    Worker() : net::io_context(1), flushTimer_(*this) {}
    void Shutdown() {
        shutdown();
        deferred_.clear();  // while every context still exists
        flushing_.clear();
    }

    // Runs `handle` (one read's work) and schedules the flush of the writes it deferred. On this
    // thread.
    template <class Handle>
    void HandleRead(Handle&& handle) {
        handlingRead_ = true;
        handle();
        handlingRead_ = false;
        if (!deferred_.empty() && !flushPosted_) {
            flushPosted_ = true;
            flushTimer_.expires_after(kFlushDelay);
            flushTimer_.async_wait([this](beast::error_code ec) {
                if (!ec) Flush();
            });
        }
    }
    // True (and `writer` kept for the flush) when called on this thread while a read is handled;
    // false otherwise, and the caller posts the write as usual. Any thread.
    bool DeferWrite(std::shared_ptr<Writer> writer) {
        if (!get_executor().running_in_this_thread() || !handlingRead_) return false;
        deferred_.push_back(std::move(writer));
        return true;
    }

private:
    // How long the first deferred write waits for others. The two halves of a frame reach the service
    // a few microseconds apart but in two passes of the reactor; a fifth of a millisecond joins them
    // (and under a backlog, when passes are long, the wait is a pass anyway).
    static constexpr auto kFlushDelay = std::chrono::microseconds(200);
    void Flush() {
        flushPosted_ = false;
        // Nothing defers while no read is handled, so the list holds still meanwhile.
        flushing_.swap(deferred_);
        for (auto& writer : flushing_) writer->FlushOn(*this);
        flushing_.clear();
    }

    // On this thread only.
    bool handlingRead_ = false;
    bool flushPosted_ = false;
    std::vector<std::shared_ptr<Writer>> deferred_;
    std::vector<std::shared_ptr<Writer>> flushing_;  // kept only for its storage
    net::steady_timer flushTimer_;
};

// What every connection shares; outlives them all (each holds a reference).
struct Shared {
    RoomSettings settings;
    RoomService* service = nullptr;
    WebSocketServer::LogSink log;
    std::mutex addressMutex;
    std::unordered_map<std::string, int> perAddress;
    std::atomic<std::size_t> connections{0};
    std::vector<Worker*> ios;                       // one per I/O thread
    std::unique_ptr<std::atomic<int>[]> perWorker;  // connections living on each I/O thread

    // Where a new room goes: the creator's worker, unless another has at least two connections fewer
    // (a room's worth), so rooms spread over the workers even when creators happen to gather on some.
    int LeastBusy(int current) const {
        int best = current;
        for (std::size_t i = 0; i < ios.size(); ++i)
            if (perWorker[i].load() < perWorker[static_cast<std::size_t>(best)].load())
                best = static_cast<int>(i);
        return perWorker[static_cast<std::size_t>(best)].load() <=
                       perWorker[static_cast<std::size_t>(current)].load() - 2
                   ? best
                   : current;
    }

    void Log(const std::string& line) const {
        if (log) log(line);
    }
    // Counts a connection of the address; false when it has too many already.
    bool Admit(const std::string& address) {
        std::lock_guard lock(addressMutex);
        int& count = perAddress[address];
        ++count;
        return count <= settings.maxConnectionsPerAddress;
    }
    void Release(const std::string& address) {
        std::lock_guard lock(addressMutex);
        auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }
};

template <class Socket>
class Session final : public RoomPeer, public Writer, public std::enable_shared_from_this<Session<Socket>> {
public:
    static constexpr bool kTls = std::is_same_v<Socket, TlsSocket>;

    template <class... Args>
    Session(std::shared_ptr<Shared> shared, int worker, std::string address, std::string remote,
            bool admitted, Args&&... args)
        : socket_(std::forward<Args>(args)...),
          shared_(std::move(shared)),
          address_(std::move(address)),
          remote_(std::move(remote)),
          admitted_(admitted),
          worker_(worker),
          home_(shared_->ios[static_cast<std::size_t>(worker)]),
          keepAlive_(std::in_place, *home_.load()) {
        ++shared_->connections;
        ++shared_->perWorker[static_cast<std::size_t>(worker)];
    }
    ~Session() override {
        shared_->Release(address_);
        --shared_->connections;
        --shared_->perWorker[static_cast<std::size_t>(worker_.load())];
    }

    void Start() {
        if constexpr (kTls) {
            beast::get_lowest_layer(socket_).expires_after(std::chrono::seconds(10));
            socket_.next_layer().async_handshake(
                ssl::stream_base::server,
                beast::bind_front_handler(&Session::OnTlsHandshake, this->shared_from_this()));
        } else {
            Accept();
        }
    }

    void Send(std::string_view messages) override {
        std::lock_guard lock(mutex_);
        if (closed_ || closing_) return;
        if (pending_.size() + messages.size() > static_cast<std::size_t>(shared_->settings.maxPendingBytes)) {
            // A client that does not read would hold memory without bound; it goes, the room stays.
            overflow_ = true;
        } else {
            pending_.append(messages);
        }
        ScheduleWrite();
    }

    void Kick(std::int32_t cause, const std::string& why) override {
        std::string bytes;
        RoomProtocol::MessageWriter writer(bytes);
        writer.Begin(RoomProtocol::Op::Disconnect);
        writer.Int(RoomProtocol::Key::Cause, cause);
        writer.String(RoomProtocol::Key::Message, why);
        writer.End();
        std::lock_guard lock(mutex_);
        if (closed_ || closing_) return;
        pending_.append(bytes);
        closing_ = true;
        ScheduleWrite();
    }

    void Post(std::function<void()> action) override { PostHome(std::move(action)); }
    const std::string& Remote() const override { return remote_; }
    int PlaceRoom() const override { return kTls ? -1 : shared_->LeastBusy(worker_.load()); }

private:
    void OnTlsHandshake(beast::error_code ec) {
        if (ec) return Finish("TLS handshake failed: " + ec.message());
        Accept();
    }

    void Accept() {
        if constexpr (kTls) beast::get_lowest_layer(socket_).expires_never();
        // Beast's timer guards the handshake only; afterwards the session's own keep-alive takes
        // over, because Beast's timer cannot follow a connection to another thread.
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = websocket::stream_base::none();
        timeout.keep_alive_pings = false;
        socket_.set_option(timeout);
        socket_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(beast::http::field::server, "carrom-roomd");
        }));
        // Pongs (and pings) are signs of life for the keep-alive; they never reach OnRead.
        socket_.control_callback([this](websocket::frame_type, beast::string_view) { heard_ = true; });
        // Messages over the protocol's limit get an error answer; only far larger ones close the stream.
        socket_.read_message_max(RoomProtocol::kMaxClientFrameBytes * 4);
        socket_.auto_fragment(false);
        socket_.binary(true);
        socket_.async_accept(beast::bind_front_handler(&Session::OnAccept, this->shared_from_this()));
    }

    void OnAccept(beast::error_code ec) {
        if (ec) return Finish("WebSocket handshake failed: " + ec.message());
        websocket::stream_base::timeout off;
        off.handshake_timeout = websocket::stream_base::none();
        off.idle_timeout = websocket::stream_base::none();
        off.keep_alive_pings = false;
        socket_.set_option(off);
        accepted_ = true;
        shared_->Log(remote_ + " accepted");
        if (!admitted_) {
            Kick(RoomProtocol::DisconnectCause::TooManyConnections, "too many connections from this address");
            shared_->Log(remote_ + " refused: too many connections from " + address_);
        }
        ArmKeepAlive();
        Read();
    }

    void Read() {
        socket_.async_read(buffer_, beast::bind_front_handler(&Session::OnRead, this->shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec) {
            if (ec == websocket::error::closed) return Finish("closed by the client");
            if (ec == websocket::error::message_too_big)
                return Finish("sent a message far over the size limit");
            return Finish("connection lost: " + ec.message());
        }
        heard_ = true;
        const auto data = buffer_.cdata();
        const std::string_view frame(static_cast<const char*>(data.data()), data.size());
        if (!admitted_ || closing_) {
            // Refused or leaving: read on (so the close handshake completes) but act on nothing.
        } else if (!socket_.got_binary()) {
            std::string bytes;
            RoomProtocol::MessageWriter writer(bytes);
            writer.Begin(RoomProtocol::Op::Failed);
            writer.Int(RoomProtocol::Key::Code, RoomProtocol::FailureCode::BadRequest);
            writer.String(RoomProtocol::Key::Message, "text messages are not understood; send binary");
            if (writer.End()) Send(bytes);
        } else {
            home_.load()->HandleRead(
                [&] { shared_->service->OnFrame(connection_, this->shared_from_this(), frame); });
        }
        buffer_.consume(buffer_.size());
        // An idle member should cost little: a buffer that grew for one big message is given back.
        if (buffer_.capacity() > 16 * 1024) buffer_ = beast::flat_buffer();
        if constexpr (!kTls) {
            if (const int target = MoveTarget(); target >= 0) {
                // No new read until the move: it waits for the write and ping in flight to end, so
                // nothing is pending on the socket when it changes threads.
                parked_ = target;
                net::post(*home_.load(), [self = this->shared_from_this()] { self->MoveWhenIdle(); });
                return;
            }
        }
        Read();
    }

    // The worker this connection should move to (its room's), or -1 to stay.
    int MoveTarget() const {
        if (!connection_.room || finished_ || closeStarted_) return -1;
        const int target = connection_.room->Affinity();
        if (target < 0 || target == worker_.load() || static_cast<std::size_t>(target) >= shared_->ios.size())
            return -1;
        return target;
    }

    // On the connection's thread, with no read pending: moves once the write and ping in flight are
    // done (OnWrite and OnPinged call it again), then reads and writes on at the new home.
    void MoveWhenIdle() {
        if (parked_ < 0 || writing_ || pinging_) return;
        const int target = parked_;
        parked_ = -1;
        if (finished_) return;
        {
            std::lock_guard lock(mutex_);
            if (closing_) {
                // Leaving anyway: no move, the close goes out from here.
                ScheduleWrite();
                Read();
                return;
            }
        }
        Worker& to = *shared_->ios[static_cast<std::size_t>(target)];
        beast::error_code ec;
        keepAlive_->cancel();
        ++keepAliveRound_;
        if constexpr (!kTls) socket_.next_layer().MoveTo(to, ec);  // TLS connections never park
        keepAlive_.emplace(to);
        --shared_->perWorker[static_cast<std::size_t>(worker_.load())];
        ++shared_->perWorker[static_cast<std::size_t>(target)];
        worker_ = target;
        {
            // Under the lock so a Send that reads home_ to post its write sees the new one (or
            // posts to the old home, which forwards it).
            std::lock_guard lock(mutex_);
            home_ = &to;
        }
        if (ec) return Finish("could not move to its room's thread: " + ec.message());
        shared_->Log(remote_ + " moved to I/O thread " + std::to_string(target) + ", its room's");
        PostHome([self = this->shared_from_this()] {
            self->ArmKeepAlive();
            self->Read();
            self->StartWrite();
        });
    }

    // Runs `action` on the connection's thread, following it when it moved meanwhile. The home only
    // changes on the home thread, so a handler that finds itself at home stays at home.
    template <class Action>
    void PostHome(Action action) {
        Worker* home = home_.load();
        net::post(*home, [self = this->shared_from_this(), home, action = std::move(action)]() mutable {
            if (self->home_.load() == home)
                action();
            else
                self->PostHome(std::move(action));
        });
    }

    // The keep-alive, as Beast's own: every half of the idle time-out the client is pinged, and a
    // half that heard nothing at all (no message, no pong) closes the connection, so a dead peer is
    // noticed within the idle time-out.
    void ArmKeepAlive() {
        if (finished_) return;
        keepAlive_->expires_after(
            std::chrono::milliseconds(std::max(2, shared_->settings.idleTimeoutMs) / 2));
        keepAlive_->async_wait(
            [self = this->shared_from_this(), round = keepAliveRound_.load()](beast::error_code ec) {
                // A wait of an earlier home (the connection moved since) must not touch the session.
                if (ec || round != self->keepAliveRound_.load() || self->finished_) return;
                self->OnKeepAlive();
            });
    }

    void OnKeepAlive() {
        if (!heard_) return Finish("timed out (no answer to pings)");
        heard_ = false;
        if (!pinging_ && !closeStarted_) {
            pinging_ = true;
            socket_.async_ping({},
                               [self = this->shared_from_this()](beast::error_code) { self->OnPinged(); });
        }
        ArmKeepAlive();
    }

    void OnPinged() {
        pinging_ = false;
        if constexpr (!kTls) MoveWhenIdle();
    }

    // Under mutex_ (which also keeps home_ still).
    void ScheduleWrite() {
        if (writeScheduled_) return;
        writeScheduled_ = true;
        if (home_.load()->DeferWrite(this->shared_from_this())) return;
        PostHome([self = this->shared_from_this()] { self->StartWrite(); });
    }

    void FlushOn(const Worker& worker) override {
        // home_ changes only on its own thread, which this is when it still equals `worker`.
        if (home_.load() == &worker) StartWrite();
    }

    // On the connection's thread.
    void StartWrite() {
        if (writing_ || !accepted_ || finished_ || parked_ >= 0) {
            // A parked connection writes again from its new home, after the move.
            std::lock_guard lock(mutex_);
            writeScheduled_ = false;
            return;
        }
        bool close = false;
        bool overflow = false;
        {
            std::lock_guard lock(mutex_);
            writeScheduled_ = false;
            overflow = overflow_ && !closing_;
            if (overflow) {
                pending_.clear();
                closing_ = true;
            }
            out_.swap(pending_);
            pending_.clear();
            close = closing_ && out_.empty();
        }
        if (overflow) {
            shared_->Log(remote_ + " closed: does not read what it is sent");
            std::string bytes;
            RoomProtocol::MessageWriter writer(bytes);
            writer.Begin(RoomProtocol::Op::Disconnect);
            writer.Int(RoomProtocol::Key::Cause, RoomProtocol::DisconnectCause::ProtocolViolation);
            writer.String(RoomProtocol::Key::Message, "the client does not read what it is sent");
            writer.End();
            out_ = std::move(bytes);
        }
        if (close) {
            if (closeStarted_) return;
            closeStarted_ = true;
            socket_.async_close(websocket::close_code::normal,
                                [self = this->shared_from_this()](beast::error_code) {});
            return;
        }
        if (out_.empty()) return;
        writing_ = true;
        socket_.async_write(net::buffer(out_),
                            beast::bind_front_handler(&Session::OnWrite, this->shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (ec) return Finish("write failed: " + ec.message());
        out_.clear();
        if (out_.capacity() > 64 * 1024) std::string().swap(out_);
        if (parked_ >= 0) return MoveWhenIdle();
        StartWrite();
        // The close handshake waits for the last write; StartWrite starts it when nothing is left.
    }

    void Finish(const std::string& why) {
        if (finished_) return;
        finished_ = true;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            pending_.clear();
        }
        if (accepted_) shared_->Log(remote_ + " " + why);
        shared_->service->OnClosed(connection_, *this);
        keepAlive_->cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(socket_).socket().close(ignored);
    }

    Socket socket_;
    std::shared_ptr<Shared> shared_;
    std::string address_;
    std::string remote_;
    bool admitted_;
    std::atomic<int> worker_;  // index of home_; changes only on the home thread
    // The connection's thread. Changes only on that thread, under mutex_; read anywhere.
    std::atomic<Worker*> home_;
    beast::flat_buffer buffer_;
    Connection connection_;
    // On the connection's thread only.
    std::optional<net::steady_timer> keepAlive_;    // remade on the new home after a move
    std::atomic<std::uint32_t> keepAliveRound_{0};  // bumped by each move
    bool heard_ = true;                             // anything came in since the last keep-alive tick
    bool pinging_ = false;
    int parked_ = -1;  // the worker a move waits to go to; -1 when none
    std::string out_;
    bool writing_ = false;
    bool accepted_ = false;
    bool finished_ = false;
    bool closeStarted_ = false;
    // Under mutex_: what other threads queue.
    std::mutex mutex_;
    std::string pending_;
    bool writeScheduled_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool overflow_ = false;
};

}  // namespace

struct WebSocketServer::Impl {
    std::shared_ptr<Shared> shared;
    std::vector<std::unique_ptr<Worker>> ios;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<ssl::context> tls;
    std::unique_ptr<net::steady_timer> tick;
    std::function<void()> onTick;
    std::function<void()> releaseHook;
    std::size_t nextIo = 0;
    unsigned short port = 0;
    bool stopped = false;

    void Accept() {
        const int worker = static_cast<int>(nextIo++ % ios.size());
        acceptor->async_accept(*ios[static_cast<std::size_t>(worker)],
                               [this, worker](beast::error_code ec, tcp::socket socket) {
                                   if (ec == net::error::operation_aborted) return;
                                   if (!ec) Launch(worker, std::move(socket));
                                   Accept();
                               });
    }

    void Launch(int worker, tcp::socket socket) {
        beast::error_code ec;
        const auto endpoint = socket.remote_endpoint(ec);
        if (ec) return;
        socket.set_option(tcp::no_delay(true), ec);
        const std::string address = endpoint.address().to_string();
        const std::string remote = address + ":" + std::to_string(endpoint.port());
        const bool admitted = shared->Admit(address);
        if (tls) {
            auto session = std::make_shared<Session<TlsSocket>>(shared, worker, address, remote, admitted,
                                                                std::move(socket), *tls);
            session->Start();
        } else {
            auto session = std::make_shared<Session<PlainSocket>>(shared, worker, address, remote, admitted,
                                                                  std::move(socket));
            session->Start();
        }
    }

    void Tick() {
        tick->expires_after(std::chrono::milliseconds(shared->settings.sweepIntervalMs));
        tick->async_wait([this](beast::error_code ec) {
            if (ec) return;
            if (onTick) onTick();
            Tick();
        });
    }
};

std::unique_ptr<WebSocketServer> WebSocketServer::Start(const RoomSettings& settings, RoomService& service,
                                                        LogSink log, std::function<void()> onTick,
                                                        std::string& error) {
    auto impl = std::make_shared<Impl>();
    impl->shared = std::make_shared<Shared>();
    impl->shared->settings = settings;
    impl->shared->service = &service;
    impl->shared->log = std::move(log);
    impl->onTick = std::move(onTick);

    std::string host;
    unsigned short port = 0;
    if (!SplitHostPort(settings.listen, host, port)) {
        error = "listen address must be ADDRESS:PORT, not " + settings.listen;
        return nullptr;
    }
    beast::error_code ec;
    const auto address = net::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec) {
        error = "bad listen address " + host + ": " + ec.message();
        return nullptr;
    }
    if (!settings.certificateFile.empty()) {
        impl->tls = std::make_unique<ssl::context>(ssl::context::tls_server);
        impl->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                               ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        impl->tls->use_certificate_chain_file(settings.certificateFile, ec);
        if (!ec) impl->tls->use_private_key_file(settings.privateKeyFile, ssl::context::pem, ec);
        if (ec) {
            error = "cannot load the certificate or key: " + ec.message();
            return nullptr;
        }
    }
    const int threads = settings.threads > 0 ? settings.threads : UsableCores();
    for (int i = 0; i < threads; ++i) {
        impl->ios.push_back(std::make_unique<Worker>());
        impl->work.push_back(net::make_work_guard(*impl->ios.back()));
        impl->shared->ios.push_back(impl->ios.back().get());
    }
    impl->shared->perWorker = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(threads));
    impl->acceptor = std::make_unique<tcp::acceptor>(*impl->ios[0]);
    const tcp::endpoint endpoint(address, port);
    impl->acceptor->open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor->bind(endpoint, ec);
    if (!ec) impl->acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + settings.listen + ": " + ec.message();
        return nullptr;
    }
    impl->port = impl->acceptor->local_endpoint().port();
    impl->tick = std::make_unique<net::steady_timer>(*impl->ios[0]);
    impl->Accept();
    impl->Tick();
    for (auto& io : impl->ios) impl->threads.emplace_back([raw = io.get()] { raw->run(); });
    return std::unique_ptr<WebSocketServer>(new WebSocketServer(std::move(impl)));
}

WebSocketServer::WebSocketServer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebSocketServer::~WebSocketServer() {
    Stop();
}

unsigned short WebSocketServer::Port() const {
    return impl_->port;
}

bool WebSocketServer::Secure() const {
    return impl_->tls != nullptr;
}

std::size_t WebSocketServer::Connections() const {
    return impl_->shared->connections.load();
}

void WebSocketServer::SetReleaseHook(std::function<void()> releaseHook) {
    impl_->releaseHook = std::move(releaseHook);
}

void WebSocketServer::Stop() {
    if (impl_->stopped) return;
    impl_->stopped = true;
    net::post(*impl_->ios[0], [impl = impl_.get()] {
        beast::error_code ignored;
        impl->acceptor->close(ignored);
        impl->tick->cancel();
    });
    for (auto& guard : impl_->work) guard.reset();
    for (auto& io : impl_->ios) io->stop();
    for (auto& thread : impl_->threads)
        if (thread.joinable()) thread.join();
    if (impl_->releaseHook) impl_->releaseHook();
    // Connections still queued on the contexts go with them; all of them before any context goes,
    // since a connection that moved holds objects of two contexts.
    for (auto& io : impl_->ios) io->Shutdown();
    impl_->acceptor.reset();
    impl_->tick.reset();
    impl_->ios.clear();
}

}  // namespace Carrom::RoomServer
