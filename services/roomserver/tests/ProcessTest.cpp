// A member in another process that is killed mid-stream, or stopped past the drop time and then
// continued: the room notices within the idle time-out, keeps the place, and the stopped one
// rejoins as the same member.
#include "services/roomserver/tests/RoomFixture.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; `posix_spawn` gets it below so that the peer runs
// with this process's environment.
extern char** environ;

namespace Carrom::RoomServer::Testing {
namespace {

// Owns one child process and the read end of a pipe from its standard output. A `pid_` of -1 means
// there is no child to signal or wait for, and an `out_` of -1 means the pipe was never made.
class Peer {
public:
    Peer(const std::string& url, const Account& account, const std::string& room) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child: its standard output becomes the pipe's write end, and it
        // drops the read end, which belongs to the test.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string id = std::to_string(account.id);
        const char* argv[] = {CARROM_ROOM_TEST_PEER, url.c_str(),  id.c_str(),
                              account.token.c_str(), room.c_str(), nullptr};
        // `posix_spawn` returns an error number and may leave `pid_` undefined on failure, so it
        // is set back to -1 for `Started()` and the destructor to test.
        if (posix_spawn(&pid_, CARROM_ROOM_TEST_PEER, &actions, nullptr, const_cast<char**>(argv), environ) !=
            0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its own write end, or `read` would never report the end of the
        // output once the peer has exited.
        close(fds[1]);
        out_ = fds[0];
    }
    ~Peer() {
        if (pid_ > 0) {
            // SIGKILL also ends a process that SIGSTOP has halted, so the wait after it returns
            // even when a test fails while the peer is stopped.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    bool Started() const { return pid_ > 0; }
    // Call it only while `Started()` holds: to `kill`, a pid of -1 means every process the caller
    // may signal.
    void Signal(int signal) { kill(pid_, signal); }
    // Blocks until the peer has exited, so send a fatal signal first. Clearing `pid_` keeps the
    // destructor from signalling a pid the system may have given to another process.
    void Reap() {
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Waits (bounded) for the peer to print `line`.
    bool WaitForLine(const std::string& line, int boundMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (std::chrono::steady_clock::now() < deadline) {
            // The text is searched before polling and never consumed, so a line that arrived
            // together with an earlier one is still found.
            if (buffered_.find(line + "\n") != std::string::npos) return true;
            pollfd fd{out_, POLLIN, 0};
            // Polling in slices of 100 ms lets a silent peer run into the deadline instead of
            // blocking the test.
            if (poll(&fd, 1, 100) > 0) {
                char chunk[256];
                const auto n = read(out_, chunk, sizeof chunk);
                // Zero means the peer closed its output, usually by exiting; no further line can
                // come, so the wait ends early.
                if (n <= 0) return false;
                buffered_.append(chunk, static_cast<std::size_t>(n));
            }
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
};

class ProcessTest : public RoomFixture {
protected:
    // Events received from member 2 are each one more than the last: nothing lost, doubled or swapped
    // while the connection lasted.
    static void ExpectConsecutive(const TestPlayer& player, std::int32_t& last) {
        for (const auto& note : player.Seen()) {
            if (note.kind != Kind::Event) continue;
            const std::int32_t id = *note.properties.Find<std::int32_t>("messageId");
            // A negative `last` means no event has been seen yet: the first id is taken as the
            // start, whatever it is. With ids 7, 8, 10 the check fails at 10, because 9 was
            // expected.
            if (last >= 0) {
                EXPECT_EQ(id, last + 1);
            }
            last = id;
        }
    }
};

TEST_F(ProcessTest, AMemberKilledMidStreamTurnsInactive) {
    auto a = Player("Ann");
    ASSERT_TRUE(a->Create("K"));
    Peer peer(RoomUrl(), Guest("Ben"), "K");
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(peer.WaitForLine("joined"));
    // Waiting for 50 events makes sure the kill lands while the stream is running, not during the
    // join.
    ASSERT_TRUE(a->WaitUntil([&] { return a->Count(Kind::Event) >= 50; }));
    peer.Signal(SIGKILL);
    peer.Reap();
    const auto left = a->WaitFor(Kind::MemberLeft);
    EXPECT_EQ(left.member.number, 2);
    EXPECT_TRUE(left.inactive);
    std::int32_t last = -1;
    ExpectConsecutive(*a, last);
    EXPECT_TRUE(a->Client().IsMasterClient());
}

TEST_F(ProcessTest, AMemberStoppedPastTheDropTimeRejoinsAsItselfWhenContinued) {
    // This has to come before `Player`, which starts the room service with a copy of the settings.
    settings.idleTimeoutMs = 1000;
    auto a = Player("Ann");
    ASSERT_TRUE(a->Create("T"));
    Peer peer(RoomUrl(), Guest("Ben"), "T");
    ASSERT_TRUE(peer.Started());
    ASSERT_TRUE(peer.WaitForLine("joined"));
    ASSERT_TRUE(a->WaitUntil([&] { return a->Count(Kind::Event) >= 50; }));
    peer.Signal(SIGSTOP);
    const auto left = a->WaitFor(Kind::MemberLeft, {}, std::chrono::seconds(10));
    ASSERT_EQ(left.kind, Kind::MemberLeft) << "the stopped member was not noticed";
    EXPECT_TRUE(left.inactive);
    // Counted before SIGCONT, so the 50 further events demanded below can't be ones that had
    // already arrived.
    const int before = a->Count(Kind::Event);
    peer.Signal(SIGCONT);
    ASSERT_TRUE(peer.WaitForLine("rejoined", 15000));
    const auto back = a->WaitFor(Kind::MemberEntered, [](const RoomNotification& n) { return n.rejoined; });
    EXPECT_EQ(back.kind, Kind::MemberEntered);
    EXPECT_EQ(back.member.number, 2);
    ASSERT_TRUE(a->WaitUntil([&] { return a->Count(Kind::Event) >= before + 50; }))
        << "the stream did not resume";
}

}  // namespace
}  // namespace Carrom::RoomServer::Testing
