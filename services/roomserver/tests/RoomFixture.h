#pragma once
// The real room service on an ephemeral loopback port, with a clock the test moves, in front of the
// real game server (also in this process, with a fresh database) that checks every access token.
#include "services/gameserver/GameServer.h"
#include "services/roomserver/RoomServer.h"
#include "services/roomserver/tests/TestPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Carrom::RoomServer::Testing {

struct Account {
    std::int32_t id = 0;
    std::string token;
};

class RoomFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the room service with `settings` (tests change them first); called by the first Player.
    void StartRooms();
    RoomServer& Rooms();
    std::string RoomUrl();
    std::string GameServerUrl() const;

    // A new guest account on the game server.
    Account Guest(const std::string& name = "Player");
    // A player for a new guest account, connected.
    std::unique_ptr<TestPlayer> Player(const std::string& name = "Player");
    std::vector<std::string> LogLines();

    RoomSettings settings;
    ManualRoomClock clock{1000000};

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<GameServer::GameServer> game_;
    std::unique_ptr<RoomServer> rooms_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

}  // namespace Carrom::RoomServer::Testing
