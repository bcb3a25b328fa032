// Rooms over real sockets: the real service, the real game server checking tokens, the game's own
// client. Time-to-live cases move the service's clock instead of waiting.
#include "services/roomserver/tests/RoomFixture.h"

#include <algorithm>

namespace Carrom::RoomServer::Testing {
namespace {

using CarromOnline::MatchmakingMode;
using CarromOnline::RoomCreateOptions;
using CarromOnline::RoomTable;
namespace Code = CarromOnline::FailureCode;

RoomCreateOptions Sized(int members) {
    RoomCreateOptions options;
    options.maxMembers = members;
    return options;
}

class RoomTest : public RoomFixture {};

TEST_F(RoomTest, MembershipTable) {
    auto a = Player("Ann");
    auto b = Player("Ben");
    auto c = Player("Cy");

    // Missing room, no random room.
    ASSERT_TRUE(b->Client().JoinRoom("nowhere"));
    EXPECT_EQ(b->WaitFor(Kind::JoinRoomFailed).code, Code::RoomDoesNotExist);
    ASSERT_TRUE(b->Client().Rejoin("nowhere"));
    EXPECT_EQ(b->WaitFor(Kind::JoinRoomFailed).code, Code::RoomDoesNotExist);
    ASSERT_TRUE(b->Client().JoinRandom("OL0-100", 2, MatchmakingMode::FillRoom));
    EXPECT_EQ(b->WaitFor(Kind::JoinRandomFailed).code, Code::NoRandomRoom);

    // Create, join, full.
    ASSERT_TRUE(a->Create("R1", Sized(2), "OL0-100"));
    EXPECT_EQ(a->Count(Kind::CreatedRoom), 1);
    EXPECT_EQ(a->Client().Room().localNumber, 1);
    EXPECT_TRUE(a->Client().IsMasterClient());
    ASSERT_TRUE(b->Client().JoinRandom("OL0-100", 2, MatchmakingMode::FillRoom));
    ASSERT_EQ(b->WaitFor(Kind::JoinedRoom).name, "R1");
    EXPECT_EQ(b->Client().Room().localNumber, 2);
    ASSERT_EQ(b->Client().Room().members.size(), 2u);
    EXPECT_EQ(b->Client().Room().members[0].userId, a->userId) << "user ids are published";
    EXPECT_EQ(b->Client().Room().members[0].nickname, "Ann,3");
    const auto entered = a->WaitFor(Kind::MemberEntered);
    EXPECT_EQ(entered.member.number, 2);
    EXPECT_EQ(entered.member.userId, b->userId);
    ASSERT_TRUE(c->Client().JoinRoom("R1"));
    EXPECT_EQ(c->WaitFor(Kind::JoinRoomFailed).code, Code::RoomFull);

    // Ben's properties survive his absence.
    ASSERT_TRUE(b->Client().SetLocalMemberProperties({{"PlayerStatus", std::int32_t{1}}}, true));
    a->WaitFor(Kind::MemberPropertiesChanged);

    // Leave as inactive: the place is kept, a fresh join is refused, a rejoin restores it.
    ASSERT_TRUE(b->Client().LeaveRoom(true));
    b->WaitFor(Kind::LeftRoom);
    const auto left = a->WaitFor(Kind::MemberLeft);
    EXPECT_EQ(left.member.number, 2);
    EXPECT_TRUE(left.inactive);
    ASSERT_TRUE(c->Client().JoinRoom("R1"));
    EXPECT_EQ(c->WaitFor(Kind::JoinRoomFailed).code, Code::RoomFull) << "an inactive member keeps its place";
    ASSERT_TRUE(b->Client().JoinRoom("R1"));
    EXPECT_EQ(b->WaitFor(Kind::JoinRoomFailed).code, Code::InactiveMemberStillThere);
    ASSERT_TRUE(b->Client().Rejoin("R1"));
    ASSERT_EQ(b->WaitFor(Kind::JoinedRoom).kind, Kind::JoinedRoom);
    EXPECT_EQ(b->Client().Room().localNumber, 2);
    const auto* self = b->Client().Room().Member(2);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(*self->properties.Find<std::int32_t>("PlayerStatus"), 1);
    const auto back = a->WaitFor(Kind::MemberEntered);
    EXPECT_TRUE(back.rejoined);
    EXPECT_EQ(back.member.number, 2);

    // Drop (the connection ends without a leave): inactive; a rejoin inside the time-to-live works.
    b->Client().Disconnect();
    b->WaitFor(Kind::Disconnected);
    EXPECT_TRUE(a->WaitFor(Kind::MemberLeft).inactive);
    clock.Advance(std::chrono::milliseconds(59000));
    Rooms().Sweep();
    ASSERT_TRUE(b->Connect());
    ASSERT_TRUE(b->Client().Rejoin("R1"));
    ASSERT_EQ(b->WaitFor(Kind::JoinedRoom).kind, Kind::JoinedRoom);
    EXPECT_EQ(b->Client().Room().localNumber, 2);

    // Past the time-to-live the place is gone and so is the rejoin.
    b->Client().Disconnect();
    b->WaitFor(Kind::Disconnected);
    EXPECT_TRUE(a->WaitFor(Kind::MemberLeft).inactive);
    clock.Advance(std::chrono::milliseconds(60001));
    Rooms().Sweep();
    const auto gone = a->WaitFor(Kind::MemberLeft);
    EXPECT_EQ(gone.member.number, 2);
    EXPECT_FALSE(gone.inactive);
    ASSERT_TRUE(b->Connect());
    ASSERT_TRUE(b->Client().Rejoin("R1"));
    EXPECT_EQ(b->WaitFor(Kind::JoinRoomFailed).code, Code::NoSuchMemberToRejoin);

    // The freed place goes to the next joiner, with a new number.
    ASSERT_TRUE(c->Join("R1"));
    EXPECT_EQ(c->Client().Room().localNumber, 3);
}

TEST_F(RoomTest, RandomJoinFillsTheFullestRoomAndSkipsClosedHiddenAndOtherSizes) {
    auto a = Player("Ann");
    auto b = Player("Ben");
    auto c = Player("Cy");
    auto d = Player("Di");
    auto e = Player("Ed");
    ASSERT_TRUE(a->Create("older", Sized(3), "OL1-500"));
    ASSERT_TRUE(b->Create("fuller", Sized(3), "OL1-500"));
    ASSERT_TRUE(c->Join("fuller"));
    RoomCreateOptions hidden = Sized(3);
    hidden.visible = false;
    ASSERT_TRUE(d->Create("hidden", hidden, "OL1-500"));
    ASSERT_TRUE(e->Client().JoinRandom("OL1-500", 3, MatchmakingMode::FillRoom));
    EXPECT_EQ(e->WaitFor(Kind::JoinedRoom).name, "fuller");
    ASSERT_TRUE(e->Client().LeaveRoom(false));
    e->WaitFor(Kind::LeftRoom);
    ASSERT_TRUE(e->Client().JoinRandom("OL1-500", 3, MatchmakingMode::SerialMatching));
    EXPECT_EQ(e->WaitFor(Kind::JoinedRoom).name, "older");
    ASSERT_TRUE(e->Client().LeaveRoom(false));
    e->WaitFor(Kind::LeftRoom);
    ASSERT_TRUE(e->Client().JoinRandom("OL1-500", 2, MatchmakingMode::FillRoom));
    EXPECT_EQ(e->WaitFor(Kind::JoinRandomFailed).code, Code::NoRandomRoom) << "no room of two members";

    // A locked room takes no random joins and no joins by name.
    ASSERT_TRUE(b->Client().LockRoom());
    b->WaitFor(Kind::RoomStateChanged);
    EXPECT_FALSE(b->Client().Room().options.open);
    ASSERT_TRUE(e->Client().JoinRandom("OL1-500", 3, MatchmakingMode::FillRoom));
    EXPECT_EQ(e->WaitFor(Kind::JoinedRoom).name, "older");
    ASSERT_TRUE(e->Client().LeaveRoom(false));
    e->WaitFor(Kind::LeftRoom);
    ASSERT_TRUE(e->Client().JoinRoom("fuller"));
    EXPECT_EQ(e->WaitFor(Kind::JoinRoomFailed).code, Code::RoomClosed);

    // Join-or-create: creates when missing, joins when there.
    ASSERT_TRUE(e->Client().JoinOrCreate("friends", "CARROM_FRIEND", Sized(2)));
    e->WaitFor(Kind::JoinedRoom);
    EXPECT_EQ(e->Count(Kind::CreatedRoom), 1);
    ASSERT_TRUE(a->Client().LeaveRoom(false));
    a->WaitFor(Kind::LeftRoom);
    ASSERT_TRUE(a->Client().JoinOrCreate("friends", "CARROM_FRIEND", Sized(2)));
    a->WaitFor(Kind::JoinedRoom);
    EXPECT_EQ(a->Count(Kind::CreatedRoom), 1) << "only its first room was created by Ann";
    EXPECT_EQ(a->Client().Room().localNumber, 2);
}

TEST_F(RoomTest, MasterSwitchesOnceOnLeaveDropAndExplicitHandOver) {
    auto a = Player("Ann");
    auto b = Player("Ben");
    auto c = Player("Cy");
    ASSERT_TRUE(a->Create("M", Sized(3)));
    ASSERT_TRUE(b->Join("M"));
    ASSERT_TRUE(c->Join("M"));
    EXPECT_EQ(c->Client().Room().master, 1);

    // Only the master hands the role on.
    ASSERT_TRUE(b->Client().SetMaster(2));
    EXPECT_EQ(b->WaitFor(Kind::OperationFailed).code, Code::NotAllowed);
    ASSERT_TRUE(a->Client().SetMaster(3));
    for (auto* p : {a.get(), b.get(), c.get()}) EXPECT_EQ(p->WaitFor(Kind::MasterSwitched).master, 3);
    EXPECT_TRUE(c->Client().IsMasterClient());

    // The master drops: the active member with the lowest number takes over.
    c->Client().Disconnect();
    for (auto* p : {a.get(), b.get()}) EXPECT_EQ(p->WaitFor(Kind::MasterSwitched).master, 1);

    // The master leaves: the next one.
    ASSERT_TRUE(a->Client().LeaveRoom(false));
    EXPECT_EQ(b->WaitFor(Kind::MasterSwitched).master, 2);
    EXPECT_TRUE(b->WaitUntil([&] { return b->Client().IsMasterClient(); }));

    // Exactly one notification per switch, for everyone who saw it.
    ASSERT_TRUE(b->Client().SetRoomProperties({{"sync", true}}, true));
    b->WaitFor(Kind::RoomPropertiesChanged);
    EXPECT_EQ(a->Count(Kind::MasterSwitched), 2);
    EXPECT_EQ(b->Count(Kind::MasterSwitched), 3);
    EXPECT_EQ(c->Count(Kind::MasterSwitched), 1);
}

TEST_F(RoomTest, PropertyNotificationsCarryExactlyTheKeysWrittenAndReachTheWriter) {
    auto a = Player("Ann");
    auto b = Player("Ben");
    ASSERT_TRUE(a->Create("P"));
    ASSERT_TRUE(b->Join("P"));
    const RoomTable first{{"RoomStatus", std::int32_t{1}},
                          {"RawData", std::string(R"({"senderId":7})")},
                          {"OnRoomStatusChanged", true},
                          {"TimeRemaining", 12.5f}};
    ASSERT_TRUE(a->Client().SetRoomProperties(first, true));
    ASSERT_TRUE(a->Client().SetRoomProperties({{"RoomStatus", std::int32_t{3}}}, true));
    for (auto* p : {a.get(), b.get()}) {
        const auto one = p->WaitFor(Kind::RoomPropertiesChanged);
        EXPECT_TRUE(SameBits(one.properties, first));
        EXPECT_EQ(one.sender, 1);
        EXPECT_EQ(one.senderUserId, a->userId);
        const auto two = p->WaitFor(Kind::RoomPropertiesChanged);
        EXPECT_EQ(two.properties.size(), 1u);
        EXPECT_EQ(*two.properties.Find<std::int32_t>("RoomStatus"), 3);
    }
    // The room keeps the union, each key at its last value; a later joiner reads it.
    EXPECT_EQ(*b->Client().Room().properties.Find<std::int32_t>("RoomStatus"), 3);
    EXPECT_EQ(*b->Client().Room().properties.Find<float>("TimeRemaining"), 12.5f);
    ASSERT_TRUE(b->Client().LeaveRoom(true));
    b->WaitFor(Kind::LeftRoom);
    ASSERT_TRUE(b->Client().Rejoin("P"));
    b->WaitFor(Kind::JoinedRoom);
    EXPECT_EQ(b->Client().Room().properties.size(), 4u);

    // Member properties: the writer's own only, to everyone, with the sender named.
    ASSERT_TRUE(b->Client().SetLocalMemberProperties({{"PlayerStatus", std::int32_t{1}}}, true));
    for (auto* p : {a.get(), b.get()}) {
        const auto note = p->WaitFor(Kind::MemberPropertiesChanged);
        EXPECT_EQ(note.member.number, 2);
        EXPECT_EQ(note.sender, 2);
        EXPECT_EQ(note.senderUserId, b->userId);
        EXPECT_EQ(note.properties.size(), 1u);
    }
}

TEST_F(RoomTest, EventsAndPropertiesOfOneSenderKeepTheirOrderAcrossABurst) {
    auto a = Player("Ann");
    auto b = Player("Ben");
    ASSERT_TRUE(a->Create("O"));
    ASSERT_TRUE(b->Join("O"));
    // The first half leaves a frame's batch at a time, the second half in one go: more than one
    // WebSocket message may carry, so the client must cut it at whole messages.
    constexpr int kMessages = 3000;
    for (int i = 0; i < kMessages; ++i) {
        if (i % 7 == 0)
            a->Client().SetRoomProperties({{"TimerTick", true}, {"seq", std::int32_t{i}}});
        else
            a->Client().RaiseEvent(
                5, {{"messageId", std::int32_t{i}}, {"position", CarromOnline::RoomVec3{1, 2, 3}}});
        if (i % 28 == 27 && i < kMessages / 2) a->Client().Dispatch();
    }
    a->Client().Dispatch();
    std::vector<int> order;
    ASSERT_TRUE(b->WaitUntil([&] {
        order.clear();
        for (const auto& note : b->Seen()) {
            if (note.kind == Kind::Event) order.push_back(*note.properties.Find<std::int32_t>("messageId"));
            if (note.kind == Kind::RoomPropertiesChanged)
                order.push_back(*note.properties.Find<std::int32_t>("seq"));
        }
        return order.size() == kMessages;
    })) << order.size()
        << " arrived; notices to the sender " << a->Count(Kind::Notice) << ", failures "
        << a->Count(Kind::OperationFailed) << ", drops "
        << a->Count(Kind::Disconnected) + b->Count(Kind::Disconnected);
    for (int i = 0; i < kMessages; ++i) ASSERT_EQ(order[i], i);
    EXPECT_EQ(a->Count(Kind::Event), 0) << "events never come back to their sender";
    for (const auto& note : b->Seen())
        if (note.kind == Kind::Event) {
            EXPECT_EQ(note.eventCode, 5);
            EXPECT_EQ(note.sender, 1);
            EXPECT_EQ(note.senderUserId, a->userId);
        }
    // Events are not cached: a member that comes later hears none of them.
    ASSERT_TRUE(b->Client().LeaveRoom(true));
    b->WaitFor(Kind::LeftRoom);
    const int before = b->Count(Kind::Event);
    ASSERT_TRUE(b->Client().Rejoin("O"));
    b->WaitFor(Kind::JoinedRoom);
    ASSERT_TRUE(b->Client().SetRoomProperties({{"fence", true}}, true));
    b->WaitFor(Kind::RoomPropertiesChanged,
               [](const RoomNotification& n) { return n.properties.count("fence"); });
    EXPECT_EQ(b->Count(Kind::Event), before);
}

TEST_F(RoomTest, MembersMoveToTheirRoomsThreadMidStreamAndLoseNothing) {
    // Connections are accepted onto the I/O threads in turn, so most joiners start on another thread
    // than their room and move there while the creator's stream already comes at them, and while
    // what they send themselves may wait in the socket.
    settings.threads = 3;
    settings.maxMessagesPerSecond = 1000000;
    settings.maxRoomMessagesPerSecond = 1000000;
    constexpr int kRooms = 3;
    struct Pair {
        std::unique_ptr<TestPlayer> creator;
        std::unique_ptr<TestPlayer> joiner;
        int creatorSent = 0;
        int joinerSent = 0;
    };
    std::vector<Pair> pairs(kRooms);
    for (int i = 0; i < kRooms; ++i) {
        pairs[i].creator = Player("C" + std::to_string(i));
        pairs[i].joiner = Player("J" + std::to_string(i));
    }
    auto stream = [](TestPlayer& player, int& next, int count) {
        for (int k = 0; k < count; ++k) player.Client().RaiseEvent(5, {{"messageId", std::int32_t{next++}}});
        player.Client().Dispatch();
    };
    auto ids = [](const TestPlayer& player) {
        std::vector<int> out;
        for (const auto& note : player.Seen())
            if (note.kind == Kind::Event) out.push_back(*note.properties.Find<std::int32_t>("messageId"));
        return out;
    };
    for (int i = 0; i < kRooms; ++i) ASSERT_TRUE(pairs[i].creator->Create("move-" + std::to_string(i)));
    for (int i = 0; i < kRooms; ++i) {
        stream(*pairs[i].creator, pairs[i].creatorSent, 200);
        ASSERT_TRUE(pairs[i].joiner->Client().JoinRoom("move-" + std::to_string(i)));
    }
    // Both sides stream while the joins and moves happen.
    for (int round = 0; round < 40; ++round) {
        for (auto& pair : pairs) {
            stream(*pair.creator, pair.creatorSent, 25);
            if (pair.joiner->Client().InRoom()) stream(*pair.joiner, pair.joinerSent, 25);
            pair.creator->Pump();
            pair.joiner->Pump();
        }
    }
    for (auto& pair : pairs) {
        ASSERT_TRUE(pair.joiner->WaitUntil([&] { return pair.joiner->Client().InRoom(); }));
        stream(*pair.joiner, pair.joinerSent, 200);
        stream(*pair.creator, pair.creatorSent, 200);
    }
    for (auto& pair : pairs) {
        // The creator hears everything the joiner sent; the joiner everything from its join on.
        ASSERT_TRUE(pair.creator->WaitUntil([&] {
            return static_cast<int>(ids(*pair.creator).size()) == pair.joinerSent;
        })) << ids(*pair.creator).size()
            << " of " << pair.joinerSent;
        ASSERT_TRUE(pair.joiner->WaitUntil([&] {
            const auto got = ids(*pair.joiner);
            return !got.empty() && got.back() == pair.creatorSent - 1;
        }));
        const auto fromJoiner = ids(*pair.creator);
        for (int k = 0; k < pair.joinerSent; ++k) ASSERT_EQ(fromJoiner[k], k);
        const auto fromCreator = ids(*pair.joiner);
        for (std::size_t k = 1; k < fromCreator.size(); ++k)
            ASSERT_EQ(fromCreator[k], fromCreator[k - 1] + 1) << "lost, doubled or out of order at " << k;
        EXPECT_EQ(pair.creator->Count(Kind::Disconnected) + pair.joiner->Count(Kind::Disconnected), 0);
    }
    const auto lines = LogLines();
    EXPECT_GE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find(" moved to I/O thread ") != std::string::npos;
                            }),
              1)
        << "no member moved, so the test showed nothing";
}

TEST_F(RoomTest, EmptyRoomLivesForItsTimeToLiveAndTheAbandonValuesApply) {
    auto a = Player("Ann");
    ASSERT_TRUE(a->Create("E"));
    // Abandoning a random room: short time-to-live values first, then leave.
    ASSERT_TRUE(a->Client().SetRoomTtl(3000, 3000));
    a->WaitFor(Kind::RoomStateChanged);
    EXPECT_EQ(a->Client().Room().options.memberTtlMs, 3000);
    ASSERT_TRUE(a->Client().LeaveRoom(true));
    a->WaitFor(Kind::LeftRoom);
    clock.Advance(std::chrono::milliseconds(2999));
    Rooms().Sweep();
    EXPECT_EQ(Rooms().RoomCount(), 1u);
    clock.Advance(std::chrono::milliseconds(1));
    Rooms().Sweep();
    EXPECT_EQ(Rooms().RoomCount(), 0u);
    ASSERT_TRUE(a->Client().Rejoin("E"));
    EXPECT_EQ(a->WaitFor(Kind::JoinRoomFailed).code, Code::RoomDoesNotExist);

    // With the regular values an empty room waits a minute for its members.
    ASSERT_TRUE(a->Create("F"));
    a->Client().Disconnect();
    a->WaitFor(Kind::Disconnected);
    clock.Advance(std::chrono::milliseconds(59999));
    Rooms().Sweep();
    EXPECT_EQ(Rooms().RoomCount(), 1u);
    ASSERT_TRUE(a->Connect());
    ASSERT_TRUE(a->Client().Rejoin("F"));
    ASSERT_EQ(a->WaitFor(Kind::JoinedRoom).kind, Kind::JoinedRoom);
    a->Client().Disconnect();
    a->WaitFor(Kind::Disconnected);
    clock.Advance(std::chrono::milliseconds(60000));
    Rooms().Sweep();
    EXPECT_EQ(Rooms().RoomCount(), 0u);
}

TEST_F(RoomTest, ServerClockIsSharedAndWrapsWithoutBreakingDifferences) {
    // Start the service's clock just below the largest signed value.
    clock.Advance(std::chrono::milliseconds(0x7fffffffLL - 1000 - clock.NowMs()));
    auto a = Player("Ann");
    auto b = Player("Ben");
    ASSERT_TRUE(a->WaitUntil([&] { return a->Client().ServerTimestamp() != 0; }));
    ASSERT_TRUE(b->WaitUntil([&] { return b->Client().ServerTimestamp() != 0; }));
    const std::int32_t before = a->Client().ServerTimestamp();
    EXPECT_GT(before, 0x7fffffff - 2000);
    EXPECT_LE(std::abs(Carrom::RoomProtocol::ServerClockElapsedMs(b->Client().ServerTimestamp(), before)),
              500)
        << "both members read the same clock";
    clock.Advance(std::chrono::milliseconds(3000));
    // The next ping answers carry the moved clock: now negative, 3 s later.
    ASSERT_TRUE(a->WaitUntil([&] { return a->Client().ServerTimestamp() < 0; }));
    const std::int32_t after = a->Client().ServerTimestamp();
    EXPECT_NEAR(Carrom::RoomProtocol::ServerClockElapsedMs(after, before), 3000, 500);
}

}  // namespace
}  // namespace Carrom::RoomServer::Testing
