/*
 * Drives a WebSocket on loopback from the calling thread: connecting, the handshake and writes
 * block, while reads run the socket's own `io_context` for a limited time. `SignIn` builds its
 * request with `Message`, passes it to `Send` and leaves the waiting to `ReadUntil`, which splits
 * what arrives into protocol messages. Errors come back as false, and nothing runs in the
 * background between calls.
 */
#include "services/roomserver/tests/RawSocket.h"

#include "services/roomserver/protocol/MessageWriter.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace Carrom::RoomServer::Testing {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// `io` must stay above `ws`: the stream is built on it and has to be destroyed first.
struct RawSocket::Impl {
    net::io_context io;
    websocket::stream<tcp::socket> ws{io};
    bool ok = false;
};

// A failed connection or handshake doesn't throw; it leaves `ok` false, so callers check `Ok()`
// before going on.
RawSocket::RawSocket(unsigned short port) : impl_(std::make_unique<Impl>()) {
    beast::error_code ec;
    impl_->ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return;
    impl_->ws.handshake("127.0.0.1", "/", ec);
    impl_->ok = !ec;
}

RawSocket::~RawSocket() {
    beast::error_code ignored;
    // Closes the TCP socket directly, with no WebSocket close handshake, so the destructor doesn't
    // wait for the service.
    impl_->ws.next_layer().close(ignored);
}

bool RawSocket::Ok() const {
    return impl_->ok;
}

bool RawSocket::Send(const std::string& bytes, bool binary) {
    beast::error_code ec;
    // With `binary` false the same bytes go out as a text message.
    impl_->ws.binary(binary);
    impl_->ws.write(net::buffer(bytes), ec);
    return !ec;
}

bool RawSocket::ReadUntil(const std::function<bool(const RawMessage&)>& done,
                          std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        // Asio's blocking reads ignore socket time-outs: read asynchronously and run for the time left.
        beast::flat_buffer buffer;
        beast::error_code ec = net::error::would_block;
        bool finished = false;
        impl_->ws.async_read(buffer, [&](beast::error_code e, std::size_t) {
            ec = e;
            finished = true;
        });
        // A context that has run out of work stays stopped, and without the restart the next
        // `run_for` would return at once.
        impl_->io.restart();
        impl_->io.run_for(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
        if (!finished) {
            // Give up on the read; the socket is no use for further reads after this.
            beast::error_code ignored;
            // The handler refers to `buffer`, `ec` and `finished`, which die with this pass of the
            // loop. Cancelling and then running the context to its end makes the handler run while
            // they still exist.
            impl_->ws.next_layer().cancel(ignored);
            impl_->io.restart();
            impl_->io.run();
            impl_->ok = false;
            return false;
        }
        if (ec) return false;
        const auto data = buffer.cdata();
        RoomProtocol::MessageReader reader(
            std::string_view(static_cast<const char*>(data.data()), data.size()));
        // One WebSocket message may carry several protocol messages. They are tried in order, and
        // those after the first match are dropped, so a later call won't see them.
        while (reader.Next() == RoomProtocol::MessageReader::Result::Message) {
            RawMessage message{reader.Operation(), reader.Body().Decode()};
            if (done(message)) return true;
        }
    }
    return false;
}

bool RawSocket::SignIn(std::int32_t userId, const std::string& token) {
    using namespace RoomProtocol;
    Send(Message(Op::Connect, [&](MessageWriter& w) {
        w.String(Key::UserId, std::to_string(userId));
        w.String(Key::Token, token);
        w.String(Key::Version, "1");
        w.String(Key::Nickname, "Raw,0");
    }));
    // Other messages that arrive before Connected are read and discarded.
    return ReadUntil([](const RawMessage& m) { return m.op == Op::Connected; });
}

std::string Message(RoomProtocol::Op op, const std::function<void(RoomProtocol::MessageWriter&)>& fill) {
    std::string bytes;
    RoomProtocol::MessageWriter writer(bytes);
    writer.Begin(op);
    // Without a `fill` the message has a header and an empty body.
    if (fill) fill(writer);
    writer.End();
    return bytes;
}

}  // namespace Carrom::RoomServer::Testing
