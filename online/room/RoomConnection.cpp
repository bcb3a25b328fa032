/*
 * Runs one WebSocket connection at a time, plain or TLS, on a thread of its own. Public calls post
 * work to that thread, which alone touches the link and its state, so nothing here takes a lock. A
 * link goes through resolve, TCP connect, optional TLS, WebSocket handshake and then a read loop
 * beside a write queue; each step starts the next from its completion handler. Failures and
 * orderly closes all end in Finish, which reports at most once. The generation number passed to
 * Open comes back with each handler call and filters out late sends and closes.
 */
#include "online/room/RoomConnection.h"

#include "services/roomserver/protocol/MessageWriter.h"
#include "services/roomserver/protocol/RoomProtocol.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>
#include <charconv>
#include <optional>
#include <thread>
#include <type_traits>

namespace CarromOnline {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
namespace Protocol = Carrom::RoomProtocol;

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

struct Url {
    bool tls = false;
    std::string host;
    std::string port;
    std::string path = "/";
};

// Splits the address by hand into TLS flag, host, port and path; on failure it fills error and
// returns nothing. Without a port, ws gets 80 and wss 443, and without a slash the path stays "/".
std::optional<Url> ParseUrl(const std::string& text, std::string& error) {
    Url url;
    std::string rest;
    if (text.rfind("ws://", 0) == 0) {
        rest = text.substr(5);
    } else if (text.rfind("wss://", 0) == 0) {
        url.tls = true;
        rest = text.substr(6);
    } else {
        error = "the room service address must start with ws:// or wss://";
        return std::nullopt;
    }
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) url.path = rest.substr(slash);
    std::string port = url.tls ? "443" : "80";
    // An IPv6 host has colons of its own, so the brackets mark where it ends. For "[::1]:9000" the
    // closing bracket is at index 4: the host is the 3 characters from index 1, "::1", and the
    // port starts at index 6.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) {
            error = "bad IPv6 address in the room service address";
            return std::nullopt;
        }
        url.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
    } else {
        const auto colon = authority.rfind(':');
        url.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Parsing must use up the whole port text: "80x" stops before the end, an empty port after a
    // colon is no number, and 0 and 70000 are out of range. All of them are refused here, before
    // any lookup.
    if (url.host.empty() || ec != std::errc() || ptr != port.data() + port.size() || value == 0 ||
        value > 65535) {
        error = "bad host or port in the room service address " + text;
        return std::nullopt;
    }
    url.port = port;
    return url;
}

// Taken from the steady clock, so a change of the device's date or time does not make it jump.
std::int32_t LocalMs() {
    return Protocol::ServerClockFrom(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
}

// Hides the socket type, so that Impl can hold a plain or a TLS link in the same pointer.
class LinkBase {
public:
    virtual ~LinkBase() = default;
    virtual void Send(std::string bytes) = 0;
    virtual void Close() = 0;
    virtual void Abandon() = 0;
};

}  // namespace

struct RoomConnection::Impl : std::enable_shared_from_this<RoomConnection::Impl> {
    RoomConnectionOptions options;
    // Called on the connection thread, straight from the link's completion handlers; a slow
    // handler holds up reads, writes and pings.
    Handlers handlers;
    net::io_context io{1};
    // Keeps io.run() from returning while no connection exists; the destructor lets go of it to
    // end the thread.
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    ssl::context tls{ssl::context::tls_client};
    std::string tlsError;
    std::thread thread;
    // On the connection thread only.
    std::shared_ptr<LinkBase> current;
    std::uint64_t currentGeneration = 0;
};

namespace {

// One connection attempt and its life, never reopened. Pending operations hold a shared_ptr to the
// link, so it outlives its replacement in Impl::current until the last of their handlers has run.
template <class Socket>
class Link final : public LinkBase, public std::enable_shared_from_this<Link<Socket>> {
public:
    static constexpr bool kTls = std::is_same_v<Socket, TlsSocket>;
    using Impl = RoomConnection::Impl;

    template <class... Args>
    Link(Impl& impl, std::uint64_t generation, Url url, Args&&... args)
        : impl_(impl),
          generation_(generation),
          url_(std::move(url)),
          resolver_(impl.io),
          socket_(args...),
          pingTimer_(impl.io) {}

    void Start() {
        resolver_.async_resolve(url_.host, url_.port,
                                beast::bind_front_handler(&Link::OnResolve, this->shared_from_this()));
    }

    // Bytes sent before the handshake is done wait in pending_; OnHandshake gets them moving.
    void Send(std::string bytes) override {
        if (done_) return;
        pending_.append(bytes);
        Write();
    }

    // An open link first writes what is queued and then does the WebSocket close handshake, so
    // messages sent just before Close still go out. A link that is not open yet has no peer to say
    // goodbye to: it ends at once and its queued bytes are dropped.
    void Close() override {
        if (done_) return;
        closing_ = true;
        if (!open_) return Finish(Protocol::DisconnectCause::DisconnectByClient, "closed by the game", false);
        Write();
    }

    void Abandon() override {
        // Must be set before Finish, which reads it to keep the closed handler from being called.
        abandoned_ = true;
        Finish(Protocol::DisconnectCause::DisconnectByClient, "abandoned", open_);
    }

private:
    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec)
            return Finish(Protocol::DisconnectCause::ExceptionOnConnect, "cannot resolve " + url_.host,
                          false);
        // One deadline for the TCP connect and the TLS handshake together, as it is not renewed
        // between them. The name lookup before it is not covered.
        beast::get_lowest_layer(socket_).expires_after(impl_.options.connectTimeout);
        beast::get_lowest_layer(socket_).async_connect(
            results, beast::bind_front_handler(&Link::OnConnect, this->shared_from_this()));
    }

    void OnConnect(beast::error_code ec, const tcp::endpoint&) {
        if (ec)
            return Finish(Protocol::DisconnectCause::ExceptionOnConnect, "cannot connect: " + ec.message(),
                          false);
        // Small messages leave without waiting to be merged with later ones. A failure here is
        // ignored, since the connection works without the option.
        beast::get_lowest_layer(socket_).socket().set_option(tcp::no_delay(true), ec);
        if constexpr (kTls) {
            // Names the host in the TLS handshake, so a server with several certificates can pick
            // the right one. The callback below then checks that the certificate was issued for
            // this host, which a valid chain alone does not show.
            if (!SSL_set_tlsext_host_name(socket_.next_layer().native_handle(), url_.host.c_str()))
                return Finish(Protocol::DisconnectCause::ExceptionOnConnect, "cannot set the TLS host name",
                              false);
            socket_.next_layer().set_verify_callback(ssl::host_name_verification(url_.host));
            socket_.next_layer().async_handshake(
                ssl::stream_base::client, beast::bind_front_handler(&Link::OnTls, this->shared_from_this()));
        } else {
            Handshake();
        }
    }

    void OnTls(beast::error_code ec) {
        if (ec)
            return Finish(Protocol::DisconnectCause::ExceptionOnConnect, "TLS failed: " + ec.message(),
                          false);
        Handshake();
    }

    void Handshake() {
        // From here the WebSocket stream's own time-outs take over; the earlier deadline, left
        // running, would cut off a healthy connection.
        beast::get_lowest_layer(socket_).expires_never();
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = impl_.options.connectTimeout;
        timeout.idle_timeout = impl_.options.idleTimeout;
        // A quiet connection is pinged before idleTimeout runs out, so the time-out strikes when
        // the peer stops answering, not when there is merely nothing to say.
        timeout.keep_alive_pings = true;
        socket_.set_option(timeout);
        socket_.read_message_max(Protocol::kMaxServerFrameBytes + 64 * 1024);
        socket_.auto_fragment(false);
        socket_.binary(true);
        socket_.async_handshake(url_.host + ":" + url_.port, url_.path,
                                beast::bind_front_handler(&Link::OnHandshake, this->shared_from_this()));
    }

    void OnHandshake(beast::error_code ec) {
        if (ec)
            return Finish(Protocol::DisconnectCause::ExceptionOnConnect,
                          "WebSocket handshake failed: " + ec.message(), false);
        open_ = true;
        if (impl_.handlers.opened) impl_.handlers.opened(generation_);
        if (done_) return;
        Ping();
        Read();
        Write();
    }

    // Sends the client's time in a service message, then arms the timer for the next one. The
    // first goes out as soon as the link opens. Finish cancels the timer, and the done_ check
    // covers a timer that had already fired.
    void Ping() {
        std::string bytes;
        Protocol::MessageWriter writer(bytes);
        writer.Begin(Protocol::Op::Ping);
        writer.Int(Protocol::Key::ClientTime, LocalMs());
        writer.End();
        Send(std::move(bytes));
        pingTimer_.expires_after(impl_.options.pingInterval);
        pingTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (!ec && !self->done_) self->Ping();
        });
    }

    void Read() {
        socket_.async_read(buffer_, beast::bind_front_handler(&Link::OnRead, this->shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (done_) return;
        if (ec) {
            if (ec == beast::error::timeout)
                return Finish(Protocol::DisconnectCause::ClientTimeout, "the room service fell silent", true);
            // closing_ tells the end of a close the game asked for from one the service began.
            if (ec == websocket::error::closed)
                return Finish(closing_ ? Protocol::DisconnectCause::DisconnectByClient
                                       : Protocol::DisconnectCause::Exception,
                              "the room service closed the connection", true);
            return Finish(Protocol::DisconnectCause::Exception, "connection lost: " + ec.message(), true);
        }
        const auto data = buffer_.cdata();
        // The view points into buffer_, which is emptied right after the call, so a handler must
        // copy or decode what it wants to keep.
        if (impl_.handlers.frame)
            impl_.handlers.frame(generation_,
                                 std::string_view(static_cast<const char*>(data.data()), data.size()));
        buffer_.consume(buffer_.size());
        if (!done_) Read();
    }

    // Keeps a single write in flight, as the stream requires. OnWrite calls it again until
    // pending_ is empty, and only then does a requested close start; closeStarted_ stops a second
    // one.
    void Write() {
        if (!open_ || writing_ || done_) return;
        if (pending_.empty()) {
            if (closing_ && !closeStarted_) {
                closeStarted_ = true;
                socket_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](
                                                                       beast::error_code) {
                    self->Finish(Protocol::DisconnectCause::DisconnectByClient, "closed by the game", true);
                });
            }
            return;
        }
        // What queued up while the last write was out leaves together, cut at whole messages so that
        // no WebSocket message passes the service's size limit.
        const std::size_t take = Protocol::WholeMessagesWithin(pending_, Protocol::kMaxClientFrameBytes);
        // out_ must stay untouched until the write completes, so new bytes gather in pending_. If
        // take is 900 of 1,000 bytes, the first 900 move to out_ and 100 wait for the next round.
        if (take >= pending_.size()) {
            out_.swap(pending_);
            pending_.clear();
        } else {
            out_.assign(pending_, 0, take);
            pending_.erase(0, take);
        }
        writing_ = true;
        socket_.async_write(net::buffer(out_),
                            beast::bind_front_handler(&Link::OnWrite, this->shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (done_) return;
        if (ec) return Finish(Protocol::DisconnectCause::Exception, "write failed: " + ec.message(), true);
        out_.clear();
        Write();
    }

    // The first cause wins: closing the socket makes pending operations fail, and their handlers
    // come back to find done_ set. The TCP socket is closed directly, so without an earlier Close
    // the peer gets no WebSocket close message.
    void Finish(std::int32_t cause, const std::string& why, bool wasOpen) {
        if (done_) return;
        done_ = true;
        pingTimer_.cancel();
        resolver_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(socket_).socket().close(ignored);
        if (!abandoned_ && impl_.handlers.closed) impl_.handlers.closed(generation_, cause, why, wasOpen);
    }

    Impl& impl_;
    std::uint64_t generation_;
    Url url_;
    tcp::resolver resolver_;
    Socket socket_;
    net::steady_timer pingTimer_;
    beast::flat_buffer buffer_;
    std::string pending_;
    std::string out_;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    bool done_ = false;
    bool abandoned_ = false;
};

}  // namespace

RoomConnection::RoomConnection(RoomConnectionOptions options, Handlers handlers)
    : impl_(std::make_shared<Impl>()) {
    impl_->options = std::move(options);
    impl_->handlers = std::move(handlers);
    impl_->tls.set_verify_mode(ssl::verify_peer);
    beast::error_code ec;
    if (impl_->options.caFile.empty())
        impl_->tls.set_default_verify_paths(ec);
    else
        impl_->tls.load_verify_file(impl_->options.caFile, ec);
    if (ec) impl_->tlsError = "cannot load the TLS trust store: " + ec.message();
    Impl* raw = impl_.get();
    // Started last, once options, handlers and TLS settings are in place. The raw pointer stays
    // valid because the destructor joins the thread before impl_ goes.
    impl_->thread = std::thread([raw] { raw->io.run(); });
}

// Abandons the link without a closed call, lets the loop run dry and waits for it. Work queued
// earlier may still call handlers until the join returns, so what they use must live that long.
// Must not run on the connection thread, which cannot join itself.
RoomConnection::~RoomConnection() {
    net::post(impl_->io, [impl = impl_.get()] {
        if (impl->current) impl->current->Abandon();
        impl->current.reset();
    });
    impl_->work.reset();
    if (impl_->thread.joinable()) impl_->thread.join();
}

// Replaces the current link silently: the old one gets no closed call. A bad address or trust
// store is reported through the closed handler on the connection thread, like a failed connect.
void RoomConnection::Open(std::uint64_t generation, const std::string& url) {
    net::post(impl_->io, [impl = impl_.get(), generation, url] {
        if (impl->current) impl->current->Abandon();
        impl->current.reset();
        impl->currentGeneration = generation;
        std::string error;
        auto parsed = ParseUrl(url, error);
        if (parsed && parsed->tls && !impl->tlsError.empty()) {
            error = impl->tlsError;
            parsed.reset();
        }
        if (!parsed) {
            if (impl->handlers.closed)
                impl->handlers.closed(generation, Protocol::DisconnectCause::ExceptionOnConnect, error,
                                      false);
            return;
        }
        if (parsed->tls) {
            auto link = std::make_shared<Link<TlsSocket>>(*impl, generation, *parsed, impl->io, impl->tls);
            impl->current = link;
            link->Start();
        } else {
            auto link = std::make_shared<Link<PlainSocket>>(*impl, generation, *parsed, impl->io);
            impl->current = link;
            link->Start();
        }
    });
}

// The generation is compared when the posted work runs, not at the call: bytes for generation 5
// that arrive after Open(6) are dropped instead of reaching the new connection.
void RoomConnection::Send(std::uint64_t generation, std::string bytes) {
    net::post(impl_->io, [impl = impl_.get(), generation, bytes = std::move(bytes)]() mutable {
        if (impl->current && impl->currentGeneration == generation) impl->current->Send(std::move(bytes));
    });
}

void RoomConnection::Close(std::uint64_t generation) {
    net::post(impl_->io, [impl = impl_.get(), generation] {
        if (impl->current && impl->currentGeneration == generation) impl->current->Close();
    });
}

// Takes no generation: it ends whichever link is current when the posted work runs, unsent bytes
// included.
void RoomConnection::Abandon() {
    net::post(impl_->io, [impl = impl_.get()] {
        if (impl->current) impl->current->Abandon();
        impl->current.reset();
    });
}

}  // namespace CarromOnline
