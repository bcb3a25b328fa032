#pragma once
// A TCP connection that can change I/O thread (io_context) between two operations, for the bottom of
// a Beast WebSocket stream: websocket::stream<MovableSocket>. The WebSocket stream above it keeps
// all its state (what it read ahead, its masks, its close state) across a move, because only the
// socket underneath changes; each new operation picks up the socket's current executor.
//
// Contract for MoveTo: call it on the thread of the current io_context while no operation is pending
// on the connection (no read, write, ping or close started and not completed), and with the
// WebSocket stream's own timeouts off (Beast's timer stays on the context the stream was made on).
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <optional>
#include <utility>

namespace Carrom::RoomServer {

class MovableSocket {
public:
    using executor_type = boost::asio::ip::tcp::socket::executor_type;

    explicit MovableSocket(boost::asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

    executor_type get_executor() noexcept { return socket_->get_executor(); }
    boost::asio::ip::tcp::socket& socket() { return *socket_; }

    template <class Buffers, class Handler>
    auto async_read_some(const Buffers& buffers, Handler&& handler) {
        return socket_->async_read_some(buffers, std::forward<Handler>(handler));
    }
    template <class Buffers, class Handler>
    auto async_write_some(const Buffers& buffers, Handler&& handler) {
        return socket_->async_write_some(buffers, std::forward<Handler>(handler));
    }

    // Hands the open connection to `io` (the descriptor is released and adopted, so nothing in
    // flight in the kernel is lost). On failure ec is set and the connection is closed.
    void MoveTo(boost::asio::io_context& io, boost::beast::error_code& ec);

    friend void beast_close_socket(MovableSocket& s) {
        boost::beast::error_code ignored;
        s.socket_->close(ignored);
    }
    friend void teardown(boost::beast::role_type role, MovableSocket& s, boost::beast::error_code& ec) {
        boost::beast::websocket::teardown(role, *s.socket_, ec);
    }
    template <class Handler>
    friend void async_teardown(boost::beast::role_type role, MovableSocket& s, Handler&& handler) {
        boost::beast::websocket::async_teardown(role, *s.socket_, std::forward<Handler>(handler));
    }

private:
    std::optional<boost::asio::ip::tcp::socket> socket_;  // always engaged; replaced by MoveTo
};

}  // namespace Carrom::RoomServer
