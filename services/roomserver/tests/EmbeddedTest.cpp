// The game's embedded room service: the first copy serves on the fixed port, a second copy finds it
// and uses it, and a port held by something else is an error.
#include "services/roomserver/EmbeddedRoomServer.h"
#include "services/roomserver/tests/RoomFixture.h"

#include <boost/asio/ip/tcp.hpp>

namespace Carrom::RoomServer::Testing {
namespace {

EmbeddedRoomServerOptions On(unsigned short port, const std::string& gameServer) {
    EmbeddedRoomServerOptions options;
    options.port = port;
    options.gameServer = gameServer;
    return options;
}

// A port nobody listens on right now, standing in for the fixed one.
unsigned short FreePort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

class EmbeddedTest : public RoomFixture {};

TEST_F(EmbeddedTest, ASecondCopyUsesTheFirstCopysService) {
    const unsigned short port = FreePort();
    std::string error;
    auto first = EmbeddedRoomServer::StartOrJoin(On(port, GameServerUrl()), error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(first->Owned());
    auto second = EmbeddedRoomServer::StartOrJoin(On(port, GameServerUrl()), error);
    ASSERT_TRUE(second) << error;
    EXPECT_FALSE(second->Owned());
    EXPECT_EQ(second->Url(), first->Url());

    // Players of both copies meet in one room.
    const Account ann = Guest("Ann");
    const Account ben = Guest("Ben");
    TestPlayer a(first->Url(), ann.id, ann.token);
    TestPlayer b(second->Url(), ben.id, ben.token);
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(b.Connect());
    ASSERT_TRUE(a.Create("both"));
    ASSERT_TRUE(b.Join("both"));
    EXPECT_EQ(a.WaitFor(Kind::MemberEntered).member.userId, ben.id);
}

TEST_F(EmbeddedTest, APortHeldBySomethingElseIsAnError) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor other(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    std::string error;
    auto rooms = EmbeddedRoomServer::StartOrJoin(On(other.local_endpoint().port(), GameServerUrl()), error);
    EXPECT_FALSE(rooms);
    EXPECT_NE(error.find("no room service answers"), std::string::npos) << error;
}

}  // namespace
}  // namespace Carrom::RoomServer::Testing
