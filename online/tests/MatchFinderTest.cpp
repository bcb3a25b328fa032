// The match finder and the matching state machine against the real room service and game server on
// loopback. Each device is a whole Application (its own preferences in a temporary directory, its
// own room client and finder); devices are pumped frame by frame until a condition holds, within a
// bound. The reconnection routine runs on the Application's clock, which the tests move.
#include "online/MatchSearch.h"
#include "online/OnlineMatchFinder.h"
#include "online/tests/TcpRelay.h"
#include "server/PreferenceManager.h"
#include "services/roomserver/tests/RoomFixture.h"

#include <gmock/gmock.h>

#include <random>
#include <regex>
#include <thread>

namespace CarromOnline {
namespace {

using Carrom::PreferenceManager;
using Carrom::RoomServer::Testing::Account;
using Carrom::RoomServer::Testing::RoomFixture;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Every notification as "name" or "name code", in the order it came, tagged with who heard it.
class Recorder final : public IMatchFinderCallbacks {
public:
    Recorder(std::string tag, std::vector<std::string>& log) : tag_(std::move(tag)), log_(log) {}

    std::function<void(const std::string& what)> onHeard;

    void OnEvent(const RoomNotification&) override { Heard("Event"); }
    void OnConnected() override { Heard("Connected"); }
    void OnConnectedToMaster() override { Heard("ConnectedToMaster"); }
    void OnFailedToConnect(std::int32_t cause) override { Heard("FailedToConnect " + std::to_string(cause)); }
    void OnDisconnected(std::int32_t cause) override { Heard("Disconnected " + std::to_string(cause)); }
    void OnPlayerEnteredRoom(const RoomMember&) override { Heard("PlayerEntered"); }
    void OnPlayerLeftRoom(const RoomMember&) override { Heard("PlayerLeft"); }
    void OnRoomPropertiesUpdate(const RoomNotification&) override { Heard("RoomProperties"); }
    void OnJoinedLobby() override { Heard("JoinedLobby"); }
    void OnLeftLobby() override { Heard("LeftLobby"); }
    void OnCreatedRoom() override { Heard("CreatedRoom"); }
    void OnCreateRoomFailed(std::int32_t code, const std::string&) override {
        Heard("CreateRoomFailed " + std::to_string(code));
    }
    void OnJoinedRoom() override { Heard("JoinedRoom"); }
    void OnJoinRoomFailed(std::int32_t code, const std::string&) override {
        Heard("JoinRoomFailed " + std::to_string(code));
    }
    void OnJoinRandomFailed(std::int32_t code, const std::string&) override {
        Heard("JoinRandomFailed " + std::to_string(code));
    }
    void OnLeftRoom() override { Heard("LeftRoom"); }

private:
    void Heard(const std::string& what) {
        log_.push_back(tag_.empty() ? what : tag_ + ":" + what);
        if (onHeard) onHeard(what);
    }
    std::string tag_;
    std::vector<std::string>& log_;
};

struct DeviceOptions {
    std::string url;
    std::string name = "Player";
    int imageId = 1;
    MatchSearch::Probe probe;
    std::chrono::milliseconds idleTimeout{10000};
};

// One game: an Application with preferences, room client, finder and a search, signed in as a
// guest of the real game server.
class Device {
public:
    Device(const DeviceOptions& options, const Account& account) : app_(engine::ApplicationConfig{}) {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() /
               ("carrom-match-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        PreferenceManager::Install(app_, dir_, [](std::string_view) { return std::nullopt; });
        prefs = &PreferenceManager::Of(app_);
        prefs->WriteTogether([&] {
            prefs->UserId(account.id);
            prefs->AccessToken(account.token);
            prefs->UserName(options.name);
            prefs->UserImageId(options.imageId);
        });
        RoomClientOptions client;
        client.url = options.url;
        client.connection.pingInterval = std::chrono::milliseconds(100);
        client.connection.idleTimeout = options.idleTimeout;
        room = &RoomClient::Install(app_, client);
        finder = &OnlineMatchFinder::Install(app_, *room);
        search = std::make_unique<MatchSearch>(app_, *finder, options.probe);
        search->onRoomChanged = [this](const std::vector<RoomMember>& members) { lastMembers = members; };
        finder->AddCallback(&recorder);
    }
    ~Device() {
        search.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::Application& app() { return app_; }
    bool Heard(const std::string& what) const { return std::find(log.begin(), log.end(), what) != log.end(); }

    PreferenceManager* prefs = nullptr;
    RoomClient* room = nullptr;
    OnlineMatchFinder* finder = nullptr;
    std::unique_ptr<MatchSearch> search;
    std::vector<std::string> log;
    Recorder recorder{"", log};
    std::vector<RoomMember> lastMembers;

private:
    engine::Application app_;
    std::filesystem::path dir_;
};

class MatchFinderTest : public RoomFixture {
protected:
    std::unique_ptr<Device> NewDevice(const std::string& name, int imageId = 1, DeviceOptions options = {}) {
        options.name = name;
        options.imageId = imageId;
        if (options.url.empty()) options.url = RoomUrl();
        return std::make_unique<Device>(options, Guest(name));
    }

    // Frames of `frameSeconds` on every device until `done` holds; false after `bound` of wall time.
    static bool RunUntil(std::initializer_list<Device*> devices, const std::function<bool()>& done,
                         double frameSeconds = 1.0 / 60,
                         std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            for (Device* d : devices) d->app().Frame(frameSeconds);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Moves one device's clock by `seconds` in frames of `frameSeconds` (its network answers too).
    static void Advance(Device& d, double seconds, double frameSeconds = 0.5) {
        for (double t = 0; t < seconds - 1e-9; t += frameSeconds) d.app().Frame(frameSeconds);
    }
    static bool InRoom(const Device& d) { return d.room->InRoom(); }

    // A room of its own in lobby OL{style}-{fee}, made by a search of `d`.
    void OwnRoom(Device& d, int style = 0, int fee = 100) {
        ASSERT_TRUE(d.search->Start(style, fee, "ONLINE"));
        ASSERT_TRUE(RunUntil({&d}, [&] { return InRoom(d); }));
    }
    // Gone from the service: the member's place and then the empty room outlive their time-to-live.
    void ExpireRooms() {
        clock.Advance(std::chrono::milliseconds(OnlineMatchFinder::PLAYER_TTL + 1));
        Rooms().Sweep();
        clock.Advance(std::chrono::milliseconds(OnlineMatchFinder::EMPTY_ROOM_TTL + 1));
        Rooms().Sweep();
    }
};

TEST_F(MatchFinderTest, ListenersHearTheLastRegisteredFirstAndTheListMayChangeMidCall) {
    auto ann = NewDevice("Ann", 4);
    EXPECT_EQ(OnlineMatchFinder::Instance(ann->app()), ann->finder);
    EXPECT_EQ(&OnlineMatchFinder::Install(ann->app(), *ann->room), ann->finder)
        << "a second copy is the first";
    ann->finder->RemoveCallback(&ann->recorder);

    std::vector<std::string> heard;
    Recorder screen("screen", heard), manager("manager", heard), later("later", heard);
    ann->finder->AddCallback(&screen);
    ann->finder->AddCallback(&manager);
    ann->finder->AddCallback(&screen);  // registered once only

    ann->finder->Connect(2, "OL0-100", "unused");
    ASSERT_TRUE(RunUntil({ann.get()}, [&] { return heard.size() >= 4; }));
    EXPECT_THAT(heard, ElementsAre("manager:Connected", "screen:Connected", "manager:ConnectedToMaster",
                                   "screen:ConnectedToMaster"));
    EXPECT_EQ(ann->finder->Nickname(), "Ann,4");

    // The manager, called first, unregisters the screen and registers another listener: the screen
    // is skipped at once, the new one hears only the next notification.
    heard.clear();
    manager.onHeard = [&](const std::string& what) {
        if (what != "JoinedLobby") return;
        ann->finder->RemoveCallback(&screen);
        ann->finder->AddCallback(&later);
    };
    ann->finder->JoinLobby();
    ASSERT_TRUE(RunUntil({ann.get()}, [&] { return ann->room->InLobby(); }));
    ann->finder->LeaveLobby();
    ASSERT_TRUE(RunUntil({ann.get()}, [&] { return heard.size() >= 3; }));
    EXPECT_THAT(heard, ElementsAre("manager:JoinedLobby", "later:LeftLobby", "manager:LeftLobby"));
    ann->finder->RemoveAllCallback();

    // Nobody signed in: no connection is tried, and a search does not start.
    auto nobody = NewDevice("Nobody");
    nobody->prefs->UserId(0);
    nobody->finder->Connect(2, "OL0-100", "unused");
    EXPECT_EQ(nobody->room->GetState(), RoomClient::State::Disconnected);
    EXPECT_FALSE(nobody->search->Start(0, 100, "ONLINE"));
    EXPECT_FALSE(nobody->search->Active());
}

TEST_F(MatchFinderTest, TwoDevicesMeetInOneRandomRoomThatTheCreatorMarkedWithItsStyle) {
    auto ann = NewDevice("Ann", 4);
    auto ben = NewDevice("Ben", 7);

    OwnRoom(*ann);
    const RoomSnapshot& room = ann->room->Room();
    EXPECT_TRUE(std::regex_match(room.name, std::regex(std::to_string(ann->prefs->UserId()) + "-[0-9]{5}")))
        << room.name;
    EXPECT_EQ(room.lobby, "OL0-100");
    EXPECT_EQ(ann->search->LobbyName(), "OL0-100");
    EXPECT_TRUE(room.options.visible);
    EXPECT_TRUE(room.options.open);
    EXPECT_EQ(room.options.maxMembers, 2);
    EXPECT_EQ(room.options.memberTtlMs, OnlineMatchFinder::PLAYER_TTL);
    EXPECT_EQ(room.options.emptyRoomTtlMs, OnlineMatchFinder::EMPTY_ROOM_TTL);
    EXPECT_THAT(ann->log, Contains("JoinRandomFailed 32760"));
    EXPECT_THAT(ann->log, Contains("CreatedRoom"));
    EXPECT_EQ(ann->prefs->OnlineRoomName(), room.name);

    ASSERT_TRUE(ben->search->Start(0, 100, "ONLINE"));
    ASSERT_TRUE(RunUntil({ann.get(), ben.get()}, [&] {
        return ann->search->Matched() && ben->search->Matched() &&
               ben->room->Room().properties.Find<std::int32_t>("PlayMode");
    }));
    EXPECT_EQ(ben->room->Room().name, ann->room->Room().name);
    EXPECT_EQ(*ben->room->Room().properties.Find<std::int32_t>("PlayMode"), 0);
    EXPECT_FALSE(ben->Heard("CreatedRoom")) << "the second device joins, it does not create";
    EXPECT_FALSE(ben->Heard("JoinRandomFailed 32760"));
    EXPECT_EQ(ben->prefs->OnlineRoomName(), ann->room->Room().name);

    // Each side's panels know the other by the identity the finder gave the service.
    ASSERT_EQ(ann->lastMembers.size(), 2u);
    EXPECT_EQ(ann->lastMembers[1].userId, ben->prefs->UserId());
    EXPECT_EQ(ann->lastMembers[1].nickname, "Ben,7");
    ASSERT_EQ(ben->lastMembers.size(), 2u);
    EXPECT_EQ(ben->lastMembers[0].nickname, "Ann,4");
}

TEST_F(MatchFinderTest, StoredOnlineRoomIsRejoinedAndForgottenWhenGone) {
    auto ann = NewDevice("Ann");
    auto cy = NewDevice("Cy");
    auto dee = NewDevice("Dee");

    // Ann's room, then Ann drops out of it with the search stopped: her place is kept.
    OwnRoom(*ann);
    const std::string annRoom = ann->room->Room().name;
    ann->search->Stop();
    ann->room->Disconnect();
    ASSERT_TRUE(
        RunUntil({ann.get()}, [&] { return ann->room->GetState() == RoomClient::State::Disconnected; }));

    // Resumed: the stored name equals the search's room, so it is a rejoin of her own place.
    ann->log.clear();
    ASSERT_TRUE(ann->search->Start(0, 100, "ONLINE", annRoom));
    ASSERT_TRUE(RunUntil({ann.get()}, [&] { return InRoom(*ann); }));
    EXPECT_EQ(ann->room->Room().name, annRoom);
    EXPECT_EQ(ann->room->Room().localNumber, 1);
    EXPECT_FALSE(ann->Heard("JoinRandomFailed 32760"));
    EXPECT_FALSE(ann->Heard("CreatedRoom"));

    // The room expires while she is away; Cy waits in a room of the same lobby.
    ann->search->Stop();
    ann->room->Disconnect();
    ASSERT_TRUE(
        RunUntil({ann.get()}, [&] { return ann->room->GetState() == RoomClient::State::Disconnected; }));
    ExpireRooms();
    OwnRoom(*cy);
    const std::string cyRoom = cy->room->Room().name;

    ann->log.clear();
    ASSERT_TRUE(ann->search->Start(0, 100, "ONLINE", annRoom));
    ASSERT_TRUE(RunUntil({ann.get(), cy.get()}, [&] { return InRoom(*ann); }));
    EXPECT_THAT(ann->log, Contains("JoinRoomFailed 32758"));
    EXPECT_EQ(ann->room->Room().name, cyRoom) << "a random join in the same lobby follows";
    EXPECT_FALSE(ann->Heard("CreatedRoom"));
    EXPECT_EQ(ann->prefs->OnlineRoomName(), cyRoom);

    // A stored room that exists but holds no place of hers: the search closes.
    OwnRoom(*dee);
    const std::string deeRoom = dee->room->Room().name;
    ann->search->Stop();
    ann->finder->LeaveRoomAndLobby(true);
    ASSERT_TRUE(RunUntil({ann.get()}, [&] { return !InRoom(*ann); }));
    ann->prefs->OnlineRoomName(deeRoom);
    bool closed = false;
    ann->search->onClosed = [&] { closed = true; };
    ASSERT_TRUE(ann->search->Start(0, 100, "ONLINE", deeRoom));
    ASSERT_TRUE(RunUntil({ann.get(), dee.get()}, [&] { return closed; }));
    EXPECT_THAT(ann->log, Contains("JoinRoomFailed 32748"));
    EXPECT_FALSE(ann->search->Active());
    EXPECT_FALSE(InRoom(*ann));
}

TEST_F(MatchFinderTest, SearchForAnotherTableJoinsThatTablesLobby) {
    auto ann = NewDevice("Ann");
    auto ben = NewDevice("Ben");
    OwnRoom(*ann, 0, 100);

    // Ben is still in the lobby of an earlier table when he picks the free-style table of 500.
    ben->finder->Connect(2, "OL0-100", "unused");
    ASSERT_TRUE(RunUntil({ben.get()}, [&] { return ben->room->IsConnectedAndReady(); }));
    ben->finder->JoinLobby();
    ASSERT_TRUE(RunUntil({ben.get()}, [&] { return ben->room->InLobby(); }));
    ASSERT_TRUE(ben->search->Start(1, 500, "ONLINE"));
    ASSERT_TRUE(RunUntil({ann.get(), ben.get()}, [&] {
        return InRoom(*ben) && ben->room->Room().properties.Find<std::int32_t>("PlayMode");
    }));
    EXPECT_EQ(ben->room->Room().lobby, "OL1-500");
    EXPECT_NE(ben->room->Room().name, ann->room->Room().name);
    EXPECT_EQ(*ben->room->Room().properties.Find<std::int32_t>("PlayMode"), 1);
    EXPECT_THAT(ben->log, Contains("JoinRandomFailed 32760"));
    EXPECT_EQ(ann->room->Room().members.size(), 1u);
}

TEST_F(MatchFinderTest, FriendRoomIsJoinedOrCreatedByNameAndNeverAtRandom) {
    auto ann = NewDevice("Ann");
    auto ben = NewDevice("Ben");

    ASSERT_TRUE(ann->search->Start(0, 100, "FRIEND", "48213"));
    ASSERT_TRUE(RunUntil({ann.get()}, [&] { return InRoom(*ann); }));
    std::string benJoined;
    ben->search->onRoomJoined = [&](const std::string& name) { benJoined = name; };
    ASSERT_TRUE(ben->search->Start(0, 100, "FRIEND", "48213"));
    ASSERT_TRUE(
        RunUntil({ann.get(), ben.get()}, [&] { return ann->search->Matched() && ben->search->Matched(); }));

    EXPECT_EQ(ann->room->Room().name, "48213");
    EXPECT_EQ(ann->room->Room().lobby, "CARROM_FRIEND");
    EXPECT_FALSE(ann->room->Room().options.visible) << "friend rooms are hidden";
    EXPECT_EQ(benJoined, "48213");
    for (Device* d : {ann.get(), ben.get()}) {
        EXPECT_THAT(d->log, Not(Contains("JoinRandomFailed 32760")));
        EXPECT_EQ(d->prefs->PrivateRoomName(), "48213");
    }
    EXPECT_TRUE(ann->Heard("CreatedRoom"));
    EXPECT_FALSE(ben->Heard("CreatedRoom"));

    // Nobody finds it at random.
    auto cy = Player("Cy");
    ASSERT_TRUE(cy->Client().JoinRandom("CARROM_FRIEND", 2, MatchmakingMode::FillRoom));
    EXPECT_EQ(cy->WaitFor(Carrom::RoomServer::Testing::Kind::JoinRandomFailed).code,
              FailureCode::NoRandomRoom);

    // A stored friend room that is gone: the names are forgotten and the screen shows the service's
    // word; no room is made instead.
    auto dee = NewDevice("Dee");
    dee->prefs->PrivateRoomName("77777");
    dee->prefs->JoinRoomCode("77777");
    std::string alert;
    dee->search->onAlert = [&](const std::string& message) { alert = message; };
    ASSERT_TRUE(dee->search->Start(0, 100, "FRIEND", "77777"));
    ASSERT_TRUE(RunUntil({dee.get()}, [&] { return !alert.empty(); }));
    EXPECT_THAT(dee->log, Contains("JoinRoomFailed 32758"));
    EXPECT_EQ(dee->prefs->PrivateRoomName(), std::nullopt);
    EXPECT_EQ(dee->prefs->JoinRoomCode(), "");
    RunUntil(
        {dee.get()}, [] { return false; }, 1.0 / 60, std::chrono::milliseconds(200));
    EXPECT_FALSE(InRoom(*dee));
}

TEST_F(MatchFinderTest, DropWhileMatchingReconnectsWhenTheNetworkIsBackAndGivesUpAfterAMinute) {
    Testing::TcpRelay relay(Rooms().Port());
    ASSERT_TRUE(relay.Ok());
    int probes = 0;
    bool networkBack = false;
    DeviceOptions options;
    options.url = relay.Url();
    options.idleTimeout = std::chrono::milliseconds(400);
    options.probe = [&] {
        ++probes;
        return networkBack;
    };
    auto ann = NewDevice("Ann", 1, options);
    auto ben = NewDevice("Ben");

    OwnRoom(*ann);
    const std::string annRoom = ann->room->Room().name;
    ASSERT_TRUE(ben->search->Start(0, 100, "ONLINE"));
    ASSERT_TRUE(
        RunUntil({ann.get(), ben.get()}, [&] { return ann->search->Matched() && ben->search->Matched(); }));

    // The network goes quiet: the client notices by itself (client time-out, cause 4).
    relay.Freeze();
    ASSERT_TRUE(RunUntil(
        {ann.get(), ben.get()}, [&] { return ann->Heard("Disconnected 4"); }, 1.0 / 60,
        std::chrono::seconds(30)));
    EXPECT_EQ(probes, 1) << "the first test is at once";
    EXPECT_TRUE(ann->search->Reconnecting());
    ann->log.clear();
    Advance(*ann, 5.0);
    EXPECT_EQ(probes, 3) << "then every 2 s of real time";
    EXPECT_EQ(ann->room->GetState(), RoomClient::State::Disconnected);

    // The network is back but the service cannot be reached yet: that attempt counts as one more
    // drop, and the next test waits its 2 s.
    relay.Refuse(true);
    networkBack = true;
    ASSERT_TRUE(RunUntil(
        {ann.get(), ben.get()}, [&] { return ann->Heard("FailedToConnect 1"); }, 0.25));
    EXPECT_EQ(probes, 4);
    EXPECT_TRUE(ann->search->Reconnecting());
    relay.Refuse(false);
    ASSERT_TRUE(RunUntil(
        {ann.get(), ben.get()}, [&] { return InRoom(*ann); }, 0.25));
    EXPECT_EQ(probes, 5);
    EXPECT_EQ(ann->room->Room().name, annRoom);
    EXPECT_EQ(ann->room->Room().localNumber, 1) << "back in her own place";
    EXPECT_FALSE(ann->Heard("JoinedLobby")) << "a rejoin goes straight back to the room";
    EXPECT_FALSE(ann->search->Reconnecting());
    EXPECT_TRUE(RunUntil({ann.get(), ben.get()}, [&] { return ben->Heard("PlayerEntered"); }));

    // Quiet again, and the network never comes back: 31 tests over 60 s, then the routine ends.
    networkBack = false;
    probes = 0;
    relay.Freeze();
    ASSERT_TRUE(RunUntil(
        {ann.get(), ben.get()}, [&] { return ann->Heard("Disconnected 4"); }, 1.0 / 60,
        std::chrono::seconds(30)));
    Advance(*ann, 70.0);
    EXPECT_EQ(probes, 31);
    EXPECT_FALSE(ann->search->Reconnecting());
    EXPECT_EQ(ann->room->GetState(), RoomClient::State::Disconnected);
    EXPECT_EQ(ann->prefs->OnlineRoomName(), annRoom) << "a drop the game may retry keeps the room";
}

TEST_F(MatchFinderTest, DropsTheGameMayNotRetryForgetTheRoomInstead) {
    Testing::TcpRelay relay(Rooms().Port());
    ASSERT_TRUE(relay.Ok());
    int probes = 0;
    DeviceOptions options;
    options.url = relay.Url();
    options.probe = [&] {
        ++probes;
        return true;
    };
    auto ann = NewDevice("Ann", 1, options);

    struct Case {
        const char* what;
        std::function<void()> drop;
        std::int32_t cause;
    };
    std::unique_ptr<Carrom::RoomServer::Testing::TestPlayer> elsewhere;
    const std::vector<Case> cases = {
        {"the connection breaks", [&] { relay.Cut(); }, DisconnectCause::Exception},
        {"the same user signs in elsewhere",
         [&] {
             elsewhere = std::make_unique<Carrom::RoomServer::Testing::TestPlayer>(
                 RoomUrl(), ann->prefs->UserId(), ann->prefs->AccessToken());
             elsewhere->Client().Connect(elsewhere->userId, elsewhere->token, elsewhere->nickname);
         },
         DisconnectCause::Replaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnRoom(*ann);
        ASSERT_TRUE(ann->prefs->OnlineRoomName());
        ann->log.clear();
        c.drop();
        ASSERT_TRUE(
            RunUntil({ann.get()}, [&] { return ann->Heard("Disconnected " + std::to_string(c.cause)); }));
        EXPECT_EQ(ann->prefs->OnlineRoomName(), std::nullopt);
        EXPECT_FALSE(ann->search->Reconnecting());
        EXPECT_EQ(probes, 0);
        elsewhere.reset();
    }
}

TEST_F(MatchFinderTest, ServiceProbeOpensATcpConnection) {
    struct Case {
        std::string url;
        bool reachable;
    };
    const std::vector<Case> cases = {
        {RoomUrl(), true},
        {"ws://127.0.0.1:1/", false},
        {"http://127.0.0.1:" + std::to_string(Rooms().Port()) + "/", false},
        {"ws://127.0.0.1:99999/", false},
        {"ws:///", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchSearch::CanReachService(c.url, std::chrono::milliseconds(500)), c.reachable) << c.url;
}

}  // namespace
}  // namespace CarromOnline
