// Who may connect: the game server's answer decides, and the service binds the user id it checked.
#include "engine/net/tests/support/TestCertificates.h"
#include "services/roomserver/tests/RoomFixture.h"

#include <unistd.h>
#include <thread>

namespace Carrom::RoomServer::Testing {
namespace {

namespace Cause = CarromOnline::DisconnectCause;

class AccessTest : public RoomFixture {};

// Each row spoils one part of a sign-in that would otherwise be Ann's, so the expected cause can
// be tied to that part. The name "Mallory,0" stays the same throughout.
TEST_F(AccessTest, ForgedTokensOtherUsersAndBadVersionsAreRefused) {
    const Account ann = Guest("Ann");
    const Account ben = Guest("Ben");
    struct Case {
        const char* what;
        std::int32_t userId;
        std::string token;
        std::string version;
        std::int32_t cause;
    };
    const Case cases[] = {
        {"a forged token", ann.id, std::string(64, 'f'), "1", Cause::InvalidAuthentication},
        {"another user's id with one's own token", ben.id, ann.token, "1", Cause::InvalidAuthentication},
        {"no token", ann.id, "", "1", Cause::InvalidAuthentication},
        {"a user id that is no number", -5, ann.token, "1", Cause::InvalidAuthentication},
        {"no application version", ann.id, ann.token, "", Cause::VersionMismatch},
    };
    for (const Case& c : cases) {
        TestPlayer player(RoomUrl(), c.userId, c.token, "Mallory,0", c.version);
        player.Client().Connect(c.userId, c.token, "Mallory,0");
        const auto failed = player.WaitFor(Kind::Disconnected);
        EXPECT_EQ(failed.cause, c.cause) << c.what << ": " << failed.message;
        // The refusal must come instead of a connection, not shortly after one, so no Connected
        // notification may have been seen.
        EXPECT_EQ(player.Count(Kind::Connected), 0) << c.what;
    }
    // Ann's real token was sent in several of the rows above, so this covers refusals of both
    // genuine and made-up tokens.
    for (const auto& line : LogLines()) {
        EXPECT_EQ(line.find(ann.token), std::string::npos) << "a token in the log: " << line;
        EXPECT_EQ(line.find(std::string(64, 'f')), std::string::npos) << line;
    }
    // The real pair still gets in.
    TestPlayer real(RoomUrl(), ann.id, ann.token);
    // Shows that the refusals came from the altered parts and not from a service that turns
    // everyone away.
    EXPECT_TRUE(real.Connect());
}

// Counts the questions put to the game server: three sign-ins with the same id and token cost one,
// and a fourth after the cache time has passed costs a second.
TEST_F(AccessTest, AnswersAreCachedForAShortWhile) {
    settings.verifiedCacheMs = 30000;
    const Account ann = Guest("Ann");
    for (int i = 0; i < 3; ++i) {
        TestPlayer player(RoomUrl(), ann.id, ann.token);
        ASSERT_TRUE(player.Connect());
        player.Client().Disconnect();
        // Waiting for the disconnect makes each round a complete connection of its own before the
        // next begins.
        player.WaitFor(Kind::Disconnected);
    }
    EXPECT_EQ(Rooms().AccessQuestionsAsked(), 1u);
    // One millisecond past the 30000 configured above. Moving the fixture's clock expires the
    // answer without a real wait.
    clock.Advance(std::chrono::milliseconds(30001));
    TestPlayer later(RoomUrl(), ann.id, ann.token);
    ASSERT_TRUE(later.Connect());
    EXPECT_EQ(Rooms().AccessQuestionsAsked(), 2u);
}

TEST_F(AccessTest, VersionsNeverMeetAndAUserCannotActAsAnother) {
    auto ann = Player("Ann");
    ASSERT_TRUE(ann->Create("V", {}, "OL0-100"));
    const Account ben = Guest("Ben");
    // Ben connects with version "2" and can find Ann's room neither by its name nor by a random
    // join with the same "OL0-100" she created it with. Both fail just as if there were no room.
    TestPlayer newer(RoomUrl(), ben.id, ben.token, "Ben,1", "2");
    ASSERT_TRUE(newer.Connect());
    ASSERT_TRUE(newer.Client().JoinRoom("V"));
    EXPECT_EQ(newer.WaitFor(Kind::JoinRoomFailed).code, CarromOnline::FailureCode::RoomDoesNotExist);
    ASSERT_TRUE(newer.Client().JoinRandom("OL0-100", 2, CarromOnline::MatchmakingMode::FillRoom));
    EXPECT_EQ(newer.WaitFor(Kind::JoinRandomFailed).code, CarromOnline::FailureCode::NoRandomRoom);

    // Whatever a client claims, the service names the sender by the user id it checked.
    TestPlayer same(RoomUrl(), ben.id, ben.token, "Ben,1", "1");
    ASSERT_TRUE(same.Connect());
    ASSERT_TRUE(same.Join("V"));
    // The payload carries Ann's id as chatPlayerId, although Ben sends it. The event must still
    // arrive with Ben's id as senderUserId, and with sender 2, his number as the second to enter.
    ASSERT_TRUE(
        same.Client().RaiseEvent(10, {{"chatPlayerId", ann->userId}, {"message", std::string("hi")}}, true));
    const auto chat = ann->WaitFor(Kind::Event);
    EXPECT_EQ(chat.senderUserId, ben.id);
    EXPECT_EQ(chat.sender, 2);
}

// The first connection is never closed by the test, so the service still counts it as live when
// the same user signs in again.
TEST_F(AccessTest, AReconnectBeforeTheDropWasNoticedReplacesTheStaleConnection) {
    auto ann = Player("Ann");
    ASSERT_TRUE(ann->Create("S"));
    const Account ben = Guest("Ben");
    TestPlayer first(RoomUrl(), ben.id, ben.token);
    ASSERT_TRUE(first.Connect());
    ASSERT_TRUE(first.Join("S"));
    // Ben has to be in the room before the second connection starts, or there would be no place to
    // take over.
    ann->WaitFor(Kind::MemberEntered);

    TestPlayer second(RoomUrl(), ben.id, ben.token);
    ASSERT_TRUE(second.Connect());
    EXPECT_EQ(first.WaitFor(Kind::Disconnected).cause, Cause::Replaced);
    // Inactive means the place is held and not given up, which is what the Rejoin below depends
    // on.
    EXPECT_TRUE(ann->WaitFor(Kind::MemberLeft).inactive);
    ASSERT_TRUE(second.Client().Rejoin("S"));
    ASSERT_EQ(second.WaitFor(Kind::JoinedRoom).kind, Kind::JoinedRoom);
    // The rejoin gives back the old number 2; a fresh join would not show that the place was kept.
    EXPECT_EQ(second.Client().Room().localNumber, 2);
    EXPECT_TRUE(ann->WaitFor(Kind::MemberEntered).rejoined);
    // An event from Ann reaching the second connection proves that room traffic now goes to it.
    ASSERT_TRUE(ann->Client().RaiseEvent(4, {{"position", CarromOnline::RoomVec3{0.5f, 0.25f, 0}}}, true));
    EXPECT_EQ(second.WaitFor(Kind::Event).eventCode, 4);
}

TEST_F(AccessTest, WssWithACertificateTheClientTrustsAndNotOtherwise) {
    // The process id keeps test runs going on at the same time from overwriting each other's
    // certificates.
    const auto dir = std::filesystem::temp_directory_path() / ("carrom-room-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto certificates = engine::testing::TestCertificates::Make("Room test authority");
    settings.certificateFile = engine::testing::WriteTextFile(dir / "cert.pem", certificates.serverCertPem);
    settings.privateKeyFile = engine::testing::WriteTextFile(dir / "key.pem", certificates.serverKeyPem);
    const std::string trusted = engine::testing::WriteTextFile(dir / "ca.pem", certificates.caPem);
    const std::string stranger = engine::testing::WriteTextFile(
        dir / "other-ca.pem", engine::testing::TestCertificates::Make("Another authority").caPem);
    // A rfind limited to position 0 is a prefix test: with a certificate and key configured, the
    // address must use wss.
    ASSERT_EQ(RoomUrl().rfind("wss://127.0.0.1:", 0), 0u) << RoomUrl();
    const Account ann = Guest("Ann");
    // Both rounds use the same server and account. Only the authority file differs, so a failure
    // in the second round comes from the certificate check.
    for (const auto& [caFile, shouldConnect] : {std::pair{trusted, true}, std::pair{stranger, false}}) {
        engine::MainThreadQueue queue;
        CarromOnline::RoomClientOptions options;
        options.url = RoomUrl();
        options.connection.caFile = caFile;
        CarromOnline::RoomClient client(queue, options);
        std::optional<Kind> outcome;
        client.SetListener([&](const RoomNotification& note) {
            // Keeps only the first outcome, so a later notification cannot overwrite it.
            if (!outcome && (note.kind == Kind::Connected || note.kind == Kind::ConnectFailed))
                outcome = note.kind;
        });
        client.Connect(ann.id, ann.token, "Ann,1");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // This client has its own queue, which the test must drain itself. The deadline turns a
        // missing answer into a failure after ten seconds instead of a hang.
        while (!outcome && std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Must be an ASSERT, because the next line dereferences outcome.
        ASSERT_TRUE(outcome) << caFile;
        EXPECT_EQ(*outcome, shouldConnect ? Kind::Connected : Kind::ConnectFailed) << caFile;
    }
    std::error_code ec;
    // The error_code overload does not throw on a file system error, so failed cleanup does not
    // fail the test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace Carrom::RoomServer::Testing
