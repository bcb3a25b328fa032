/*
 * Provides a room service on a fixed loopback port: it tries to start one here, and if that fails
 * it sends a Ping to the port and joins whatever room service answers. The URL is set in both
 * cases, but the server pointer only when this process serves, which is how ownership is told
 * apart.
 */
#include "services/roomserver/EmbeddedRoomServer.h"

#include "engine/core/Log.h"
#include "services/roomserver/protocol/MessageWriter.h"
#include "services/roomserver/protocol/TableView.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace Carrom::RoomServer {

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

}  // namespace

// Runs connect, handshake, write and read as a chain on a private io_context, blocking the caller.
// Any error ends the chain without new work, so a refused connection returns false early instead
// of using up the timeout.
bool ProbeRoomService(unsigned short port, std::chrono::milliseconds timeout) {
    net::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::flat_buffer buffer;
    bool answered = false;
    std::string ping;
    {
        RoomProtocol::MessageWriter writer(ping);
        writer.Begin(RoomProtocol::Op::Ping);
        writer.Int(RoomProtocol::Key::ClientTime, 0);
        writer.End();
    }
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    beast::get_lowest_layer(ws).expires_after(timeout);
    beast::get_lowest_layer(ws).async_connect(endpoint, [&](beast::error_code ec) {
        if (ec) return;
        // The connect deadline is switched off before the WebSocket layer takes over; from here
        // run_for alone limits the wait.
        beast::get_lowest_layer(ws).expires_never();
        ws.async_handshake("127.0.0.1", "/", [&](beast::error_code ec) {
            if (ec) return;
            ws.binary(true);
            ws.async_write(net::buffer(ping), [&](beast::error_code ec, std::size_t) {
                if (ec) return;
                ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
                    if (ec) return;
                    const auto data = buffer.cdata();
                    RoomProtocol::MessageReader reader(
                        std::string_view(static_cast<const char*>(data.data()), data.size()));
                    answered = reader.Next() == RoomProtocol::MessageReader::Result::Message &&
                               reader.Operation() == RoomProtocol::Op::Pong;
                });
            });
        });
    });
    // The handlers refer to locals of this function. That holds because they run only inside this
    // call: once it returns, io is not run again.
    io.run_for(timeout);
    return answered;
}

std::unique_ptr<EmbeddedRoomServer> EmbeddedRoomServer::StartOrJoin(EmbeddedRoomServerOptions options,
                                                                    std::string& error) {
    auto embedded = std::make_unique<EmbeddedRoomServer>();
    RoomServerOptions serverOptions;
    // These settings take effect only if this process serves; a joined service keeps its own
    // limits.
    serverOptions.settings.listen = "127.0.0.1:" + std::to_string(options.port);
    serverOptions.settings.gameServer = options.gameServer;
    serverOptions.settings.threads = options.threads;
    serverOptions.settings.maxMessagesPerSecond = options.maxMessagesPerSecond;
    serverOptions.settings.maxRoomMessagesPerSecond = options.maxRoomMessagesPerSecond;
    serverOptions.settings.maxPendingBytes = options.maxPendingBytes;
    serverOptions.log = options.log ? std::move(options.log) : [](const std::string& line) {
        engine::Log(engine::LogLevel::Debug, "room service: " + line);
    };
    std::string startError;
    embedded->server_ = RoomServer::Start(std::move(serverOptions), startError);
    if (embedded->server_) {
        embedded->url_ = embedded->server_->Url();
        return embedded;
    }
    // Taken: by another copy of the game (use its service) or by something else (say so).
    if (ProbeRoomService(options.port, std::chrono::milliseconds(1500))) {
        embedded->url_ = "ws://127.0.0.1:" + std::to_string(options.port) + "/";
        return embedded;
    }
    // The start error comes first, since the cause may be something other than a taken port.
    error = startError + " (and no room service answers there)";
    return nullptr;
}

}  // namespace Carrom::RoomServer
