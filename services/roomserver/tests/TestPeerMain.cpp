// roomserver_test_peer URL USER_ID TOKEN ROOM: a second game for the process tests. It joins the
// room, streams event 5 with a rising messageId every few milliseconds, and after any drop
// reconnects and rejoins. It prints "joined" and "rejoined" as those happen, and ends after a minute.
#include "online/room/RoomClient.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: roomserver_test_peer URL USER_ID TOKEN ROOM\n");
        return 2;
    }
    using CarromOnline::RoomNotification;
    using Kind = RoomNotification::Kind;
    engine::MainThreadQueue queue;
    CarromOnline::RoomClientOptions options;
    options.url = argv[1];
    options.connection.pingInterval = std::chrono::milliseconds(200);
    options.connection.idleTimeout = std::chrono::milliseconds(1500);
    CarromOnline::RoomClient client(queue, options);
    const std::string room = argv[4];
    bool inRoom = false;
    bool joinedOnce = false;
    auto lastTry = std::chrono::steady_clock::now();
    client.SetListener([&](const RoomNotification& note) {
        if (note.kind == Kind::Connected && !joinedOnce) client.JoinRoom(room);
        if (note.kind == Kind::JoinedRoom) {
            inRoom = true;
            std::printf("%s\n", joinedOnce ? "rejoined" : "joined");
            std::fflush(stdout);
            joinedOnce = true;
        }
        if (note.kind == Kind::Disconnected || note.kind == Kind::ConnectFailed) inRoom = false;
        if (note.kind == Kind::JoinRoomFailed) std::fprintf(stderr, "peer: join failed %d\n", note.code);
    });
    client.Connect(std::atoi(argv[2]), argv[3], "Peer,2");
    std::int32_t messageId = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        queue.Drain();
        const auto now = std::chrono::steady_clock::now();
        if (inRoom) {
            client.RaiseEvent(5, {{"messageId", messageId++}, {"position", CarromOnline::RoomVec3{0, 0, 1}}});
        } else if (joinedOnce && client.GetState() == CarromOnline::RoomClient::State::Disconnected &&
                   now - lastTry > std::chrono::milliseconds(200)) {
            lastTry = now;
            client.ReconnectAndRejoin();
        }
        client.Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
