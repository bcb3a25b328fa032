#include "services/roomserver/MovableSocket.h"

#include <unistd.h>

namespace Carrom::RoomServer {

void MovableSocket::MoveTo(boost::asio::io_context& io, boost::beast::error_code& ec) {
    const auto protocol = socket_->local_endpoint(ec).protocol();
    if (ec) {
        boost::beast::error_code ignored;
        socket_->close(ignored);
        return;
    }
    // release() takes the descriptor out of the old thread's reactor without closing it; the
    // options set on it (no delay) stay with the descriptor.
    const int fd = socket_->release(ec);
    if (ec) {
        boost::beast::error_code ignored;
        socket_->close(ignored);
        return;
    }
    boost::asio::ip::tcp::socket moved(io);
    moved.assign(protocol, fd, ec);
    if (ec) ::close(fd);
    // Even a failed move leaves a socket of the new context (closed), so the stream stays usable
    // for the caller's clean-up.
    socket_.emplace(std::move(moved));
}

}  // namespace Carrom::RoomServer
