// The server under more connections than it can hold: it pauses, says so once, and recovers.
#include "services/gameserver/tests/ServerFixture.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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
    tight.rlim_cur = openNow + 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    // A client socket made beforehand, then the descriptor table filled: the client's connection
    // waits in the listen queue, and the server has no descriptor to accept it with.
    net::io_context ioc;
    auto waiting = std::make_unique<tcp::socket>(ioc);
    waiting->open(tcp::v4());
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
    boost::system::error_code connectError;
    waiting->connect({net::ip::make_address("127.0.0.1"), Server().Port()}, connectError);
    const bool failed = WaitFor([&] { return LinesWith("accept failed") > 0; });
    for (const int fd : filler) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
    ASSERT_FALSE(connectError) << connectError.message();
    ASSERT_TRUE(failed) << "the server never ran out of descriptors";
    // The waiting connection is served once a descriptor is free, and the trouble was logged once
    // although every retry failed until then.
    net::write(*waiting, net::buffer(Request()));
    char byte = 0;
    boost::system::error_code ec;
    waiting->read_some(net::buffer(&byte, 1), ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_EQ(LinesWith("accept failed"), 1);

    // With descriptors free again the server serves as before.
    TestClient client(Server().Port());
    EXPECT_EQ(client.Send("GET", "/carrom/v1/?action=rules").status, 200u);
}

}  // namespace
}  // namespace Carrom::GameServer::Testing
