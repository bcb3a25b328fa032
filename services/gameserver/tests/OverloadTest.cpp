// The server under more connections than it can hold: it pauses, says so once, and recovers.
#include "services/gameserver/tests/ServerFixture.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace Carrom::GameServer::Testing {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

class OverloadTest : public ServerFixture {
protected:
    // Polls the condition until it holds or the bound passes.
    static bool WaitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    int LinesWith(const std::string& text) {
        const auto lines = LogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    std::unique_ptr<tcp::socket> Connect(net::io_context& ioc) {
        auto socket = std::make_unique<tcp::socket>(ioc);
        boost::system::error_code ec;
        socket->connect({net::ip::make_address("127.0.0.1"), Server().Port()}, ec);
        if (ec) return nullptr;
        return socket;
    }
    static std::string Request() { return "GET /carrom/v1/?action=rules HTTP/1.1\r\nHost: x\r\n\r\n"; }
};

TEST_F(OverloadTest, AtTheConnectionCapNewConnectionsWaitUntilOneCloses) {
    settings.maxConnections = 2;
    net::io_context ioc;
    auto first = Connect(ioc);
    auto second = Connect(ioc);
    ASSERT_TRUE(first && second);
    // Both are served, so both are open on the server's side.
    for (auto* socket : {first.get(), second.get()}) {
        net::write(*socket, net::buffer(Request()));
        char byte = 0;
        socket->read_some(net::buffer(&byte, 1));
    }
    auto third = Connect(ioc);  // the kernel queues it; the server does not take it
    ASSERT_TRUE(third);
    net::write(*third, net::buffer(Request()));
    ASSERT_TRUE(WaitFor([&] { return LinesWith("connection cap reached: 2 open") > 0; }));
    EXPECT_EQ(third->available(), 0u);

    first->close();
    std::string answer;
    boost::system::error_code ec;
    while (answer.find("\r\n\r\n") == std::string::npos && !ec) {
        char chunk[1024];
        answer.append(chunk, third->read_some(net::buffer(chunk), ec));
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK", 0), 0u) << answer;
    EXPECT_EQ(LinesWith("connection cap reached"), 1);
}

TEST_F(OverloadTest, OutOfDescriptorsTheAcceptorBacksOffAndLogsOncePerInterval) {
    Server();
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    const auto openNow = static_cast<rlim_t>(std::distance(
        std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
    rlimit tight = original;
    tight.rlim_cur = openNow + 24;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    // Connect until the table is full; the server's side of the later ones cannot be accepted.
    net::io_context ioc;
    std::vector<std::unique_ptr<tcp::socket>> clients;
    for (int i = 0; i < 40; ++i) {
        auto socket = Connect(ioc);
        if (!socket) break;
        clients.push_back(std::move(socket));
    }
    const bool failed = WaitFor([&] { return LinesWith("accept failed") > 0; });
    clients.clear();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
    ASSERT_TRUE(failed) << "the descriptor table never ran full";
    EXPECT_EQ(LinesWith("accept failed"), 1);

    // With descriptors free again the server serves as before.
    TestClient client(Server().Port());
    EXPECT_EQ(client.Send("GET", "/carrom/v1/?action=rules").status, 200u);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
