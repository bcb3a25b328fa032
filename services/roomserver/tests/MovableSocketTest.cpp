// A WebSocket stream over MovableSocket, moved to another io_context between two reads while the
// next message already waits in the stream's read-ahead buffer: nothing may be lost, the later
// handlers must run on the new context, and writes and the close handshake must go through it.
#include "services/roomserver/MovableSocket.h"

#include <gtest/gtest.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace Carrom::RoomServer::Testing {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

TEST(MovableSocket, AStreamMovedBetweenReadsKeepsWhatItReadAheadAndRunsOnTheNewContext) {
    net::io_context first(1);
    net::io_context second(1);
    tcp::acceptor acceptor(first, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    const auto endpoint = acceptor.local_endpoint();

    std::promise<void> bothWritten;
    std::promise<std::string> echoed;
    std::promise<bool> closedCleanly;
    std::thread client([&] {
        net::io_context io;
        websocket::stream<tcp::socket> ws(io);
        beast::error_code ec;
        ws.next_layer().connect(endpoint, ec);
        if (!ec) ws.handshake("127.0.0.1", "/", ec);
        ws.binary(true);
        if (!ec) ws.write(net::buffer(std::string("one")), ec);
        if (!ec) ws.write(net::buffer(std::string("two")), ec);
        bothWritten.set_value();
        beast::flat_buffer buffer;
        if (!ec) ws.read(buffer, ec);
        echoed.set_value(ec ? "client failed: " + ec.message() : beast::buffers_to_string(buffer.data()));
        buffer.clear();
        if (!ec) ws.read(buffer, ec);
        closedCleanly.set_value(ec == websocket::error::closed);
    });

    std::optional<websocket::stream<MovableSocket>> ws;
    beast::flat_buffer buffer;
    std::string firstRead;
    std::string secondRead;
    bool secondOnNewContext = false;
    beast::error_code moveError;
    acceptor.async_accept([&](beast::error_code ec, tcp::socket socket) {
        ASSERT_FALSE(ec) << ec.message();
        ws.emplace(std::move(socket));
        ws->binary(true);
        ws->async_accept([&](beast::error_code ec) {
            ASSERT_FALSE(ec) << ec.message();
            // Both messages are in the kernel before the first read, so the stream reads them
            // together and keeps the second in its own buffer.
            ASSERT_EQ(bothWritten.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
            ws->async_read(buffer, [&](beast::error_code ec, std::size_t) {
                ASSERT_FALSE(ec) << ec.message();
                firstRead = beast::buffers_to_string(buffer.data());
                buffer.clear();
                ws->next_layer().MoveTo(second, moveError);
                if (moveError) return;
                ws->async_read(buffer, [&](beast::error_code ec, std::size_t) {
                    ASSERT_FALSE(ec) << ec.message();
                    secondOnNewContext = second.get_executor().running_in_this_thread();
                    secondRead = beast::buffers_to_string(buffer.data());
                    ws->async_write(buffer.data(), [&](beast::error_code ec, std::size_t) {
                        ASSERT_FALSE(ec) << ec.message();
                        ws->async_close(websocket::close_code::normal, [](beast::error_code) {});
                    });
                });
            });
        });
    });
    // The first context runs out of work once the stream has moved; the rest happens on the second.
    first.run_for(std::chrono::seconds(10));
    EXPECT_FALSE(moveError) << moveError.message();
    EXPECT_EQ(firstRead, "one");
    EXPECT_TRUE(secondRead.empty()) << "a handler of the moved stream ran on the old context";
    second.run_for(std::chrono::seconds(10));
    if (ws) {
        // Whatever went wrong, the client's blocking reads end.
        beast::error_code ignored;
        ws->next_layer().socket().close(ignored);
    }
    EXPECT_EQ(secondRead, "two") << "what the stream had read ahead was lost in the move";
    EXPECT_TRUE(secondOnNewContext);
    auto echo = echoed.get_future();
    ASSERT_EQ(echo.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(echo.get(), "two");
    auto closed = closedCleanly.get_future();
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(closed.get()) << "the close handshake did not complete through the moved socket";
    client.join();
}

}  // namespace
}  // namespace Carrom::RoomServer::Testing
