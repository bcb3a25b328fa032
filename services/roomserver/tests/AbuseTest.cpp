// Bad input gets an error answer, never a crash or a closed room: a real room streams on while
// another connection sends garbage, oversized and unknown messages, floods, and opens too many
// connections.
#include "services/roomserver/tests/RawSocket.h"
#include "services/roomserver/tests/RoomFixture.h"

namespace Carrom::RoomServer::Testing {
namespace {

using namespace RoomProtocol;

class AbuseTest : public RoomFixture {};

TEST_F(AbuseTest, MisbehavingClientsGetErrorsWhileARoomStreamsOn) {
    settings.maxConnectionsPerAddress = 5;
    settings.maxMessagesPerSecond = 2000;
    auto a = Player("Ann");
    auto b = Player("Ben");
    ASSERT_TRUE(a->Create("live"));
    ASSERT_TRUE(b->Join("live"));
    int sent = 0;
    auto stream = [&](int count) {
        for (int i = 0; i < count; ++i)
            a->Client().RaiseEvent(5,
                                   {{"messageId", std::int32_t{sent++}}, {"position", Vec3{0.1f, 0.2f, 1}}});
        a->Client().Dispatch();
    };

    const Account mallory = Guest("Mallory");
    RawSocket raw(Rooms().Port());
    ASSERT_TRUE(raw.Ok());
    auto failedWith = [&](std::int32_t code) {
        return raw.ReadUntil([&](const RawMessage& m) {
            return m.op == Op::Failed && *m.body.Find<std::int32_t>(Key::Code) == code;
        });
    };
    // Before signing in, room operations are refused.
    raw.Send(Message(Op::JoinRoom, [](MessageWriter& w) { w.String(Key::Name, "live"); }));
    EXPECT_TRUE(failedWith(FailureCode::NotConnected));
    ASSERT_TRUE(raw.SignIn(mallory.id, mallory.token));

    struct Case {
        const char* what;
        std::string bytes;
        bool binary;
        std::int32_t code;
    };
    std::string badBool = Message(Op::SetRoomProperties, [](MessageWriter& w) { w.Bool("x", true); });
    badBool[11] = 7;
    const Case cases[] = {
        {"a cut-off message", Message(Op::Ping).substr(0, 5), true, FailureCode::BadRequest},
        {"a bool of 7", badBool, true, FailureCode::BadRequest},
        {"random bytes", std::string("\x01\x0c\xff\xff\xff\x7f garbage", 15), true, FailureCode::BadRequest},
        {"an unknown operation", Message(static_cast<Op>(99)), true, FailureCode::UnknownOperation},
        {"text instead of binary", "{\"op\":\"join\"}", false, FailureCode::BadRequest},
        {"a message over the size limit", std::string(kMaxClientFrameBytes + 1000, '\1'), true,
         FailureCode::BadRequest},
        {"an event outside any room", Message(Op::RaiseEvent, [](MessageWriter& w) { w.Int(Key::Code, 5); }),
         true, FailureCode::NotInRoom},
        {"a rejoin of someone else's place",
         Message(Op::Rejoin, [](MessageWriter& w) { w.String(Key::Name, "live"); }), true,
         FailureCode::NoSuchMemberToRejoin},
    };
    for (const Case& c : cases) {
        stream(20);
        ASSERT_TRUE(raw.Send(c.bytes, c.binary)) << c.what;
        EXPECT_TRUE(failedWith(c.code)) << c.what;
    }

    // A flood: everything past the cap is dropped and the sender is told.
    std::string flood;
    for (int i = 0; i < 600; ++i)
        flood += Message(Op::JoinLobby, [](MessageWriter& w) { w.String(Key::Lobby, "x"); });
    for (int i = 0; i < 10; ++i) raw.Send(flood);
    EXPECT_TRUE(raw.ReadUntil([](const RawMessage& m) {
        return m.op == Op::Notice && *m.body.Find<std::int32_t>(Key::Code) == FailureCode::RateLimited;
    }));

    // Too many connections from one address: the extra one is told why and closed.
    std::vector<std::unique_ptr<RawSocket>> extra;
    bool refused = false;
    for (int i = 0; i < 4 && !refused; ++i) {
        extra.push_back(std::make_unique<RawSocket>(Rooms().Port()));
        refused = extra.back()->ReadUntil(
            [](const RawMessage& m) {
                return m.op == Op::Disconnect &&
                       *m.body.Find<std::int32_t>(Key::Cause) == DisconnectCause::TooManyConnections;
            },
            std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(refused);

    // The room went on undisturbed: every event arrived, once, in order.
    stream(20);
    ASSERT_TRUE(b->WaitUntil([&] { return b->Count(Kind::Event) == sent; }))
        << b->Count(Kind::Event) << " of " << sent;
    int expected = 0;
    for (const auto& note : b->Seen())
        if (note.kind == Kind::Event) {
            EXPECT_EQ(*note.properties.Find<std::int32_t>("messageId"), expected++);
        }
    EXPECT_EQ(b->Count(Kind::Disconnected), 0);
}

}  // namespace
}  // namespace Carrom::RoomServer::Testing
