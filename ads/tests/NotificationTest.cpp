// Push messages through the real game server: a challenge from one account reaches the other's
// running game as the challenge card and a desktop notification, and opens the room; a tapped one
// waits for the sync; payloads that do not check out are dropped.
#include <gtest/gtest.h>

#include "ads/DesktopNotifier.h"
#include "ads/HeadlessAdProvider.h"
#include "ads/NotificationManager.h"
#include "ads/tests/AdsFixture.h"
#include "engine/core/Application.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "online/OnlineMatchFinder.h"
#include "online/OnlineMenus.h"
#include "online/room/RoomClient.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "shell/HomeScene.h"

namespace Carrom::testing {
namespace {

class NotificationTest : public AdsFixture {
protected:
    HomeDevice& Player(const std::string& name) {
        HomeDevice& device = Device(std::make_shared<HeadlessAdProvider>(), "AGREE", name);
        notifiers_.push_back(std::make_shared<HeadlessDesktopNotifier>());
        device.app.services().Register<DesktopNotifier>(notifiers_.back());
        NotificationManager::Of(device.app)->joinRoom = [this, &device](const std::string& room) {
            joined_.push_back({&device, room});
        };
        return device;
    }
    NotificationManager& Manager(HomeDevice& device) { return *NotificationManager::Of(device.app); }
    std::string Challenge(int from, int to, const std::string& room, const std::string& senderId = "") {
        NotificationData data;
        data.identifier = NotificationIdentifier::CHALLENGE;
        data.title = "Carrom challenge";
        data.extraData.senderName = "Asha";
        data.extraData.senderId = senderId.empty() ? std::to_string(from) : senderId;
        data.extraData.userId = std::to_string(to);
        data.extraData.roomId = room;
        return RecordToText(data);
    }

    std::vector<std::shared_ptr<HeadlessDesktopNotifier>> notifiers_;
    std::vector<std::pair<HomeDevice*, std::string>> joined_;
};

TEST_F(NotificationTest, AChallengeFromAFriendShowsTheCardAndOpensTheRoom) {
    StartServer();
    HomeDevice& asha = Player("asha");
    HomeDevice& ben = Player("ben");
    const int ashaId = asha.Prefs().UserId(), benId = ben.Prefs().UserId();
    ASSERT_TRUE(ashaId > 0 && benId > 0 && ashaId != benId);
    // Both registered their device's push token.
    EXPECT_TRUE(ben.RunUntil(
        [&] { return CountRows("SELECT COUNT(*) FROM users WHERE android_token LIKE 'desktop-%'") == 2; }));
    ASSERT_EQ(server_->Store().Write([&](GameServer::GameStoreWriter& w) {
        w.PutFriendship(ashaId, benId, "ACCEPTED", ashaId, 0);
        return true;
    }),
              "");

    bool sent = false;
    SendAction(*ServerSession::Instance(asha.app), "inviteUser",
               ServerActions::InviteUser(ClientFields::Of(asha.app), benId, "ROOM-42", 1),
               [&](const std::string&, const Payload&, int, const std::optional<std::string>&,
                   const std::string&) { sent = true; });
    ASSERT_TRUE(asha.RunUntil([&] { return sent; }));

    // Ben's game fetches its outbox within a poll: the card and the desktop notification.
    ASSERT_TRUE(ben.RunUntil([&] { return ben.Shown("NotificationCell"); }, 60 * 8));
    ben.RunUntil([] { return false; }, 2);
    const std::string sender = asha.Prefs().UserName();
    ASSERT_FALSE(sender.empty());
    EXPECT_EQ(ben.DrawnText(sender), sender);
    ASSERT_EQ(notifiers_[1]->shown.size(), 1u);
    EXPECT_TRUE(notifiers_[0]->shown.empty());
    ben.Click("AcceptChallengeButton");
    ASSERT_EQ(joined_.size(), 1u);
    EXPECT_EQ(joined_[0].first, &ben);
    EXPECT_EQ(joined_[0].second, "ROOM-42");
    EXPECT_EQ(ben.Prefs().GameType(), "FRIEND");
    EXPECT_EQ(ben.Prefs().GameStyle(), 1);
    EXPECT_FALSE(ben.Shown("NotificationCell"));

    // Acknowledged: the next polls bring nothing again.
    Manager(ben).PollNow();
    Idle(ben, 60);
    EXPECT_EQ(notifiers_[1]->shown.size(), 1u);

    // Clicking the desktop notification opens the room too (the game is running and synced).
    notifiers_[1]->Open(0);
    ASSERT_EQ(joined_.size(), 2u);
    EXPECT_TRUE(ben.Prefs().PendingNotificationData().empty());
}

// The game as composed: the accepted challenge opens the friend tables' matching screen, which asks
// the server about the challenge's room.
TEST_F(NotificationTest, AnAcceptedChallengeAsksTheMatchingScreenAboutItsRoom) {
    StartServer();
    // Ben's requests pass through a front that keeps them, to the same server.
    engine::testing::TestHttpServer front([this](const engine::testing::TestRequest& r) {
        const auto reply = server_->Handle({r.method, r.target, r.contentType, r.body});
        engine::testing::TestResponse response;
        response.status = static_cast<int>(reply.status);
        response.body = reply.body;
        response.contentType = reply.contentType;
        return response;
    });
    HomeDevice& asha = Player("asha");
    serverBaseUrl_ = front.Origin() + "/carrom/v1/";
    // The online screens as the game installs them, over a room client. The challenge's room is not
    // on the game server, so the room server is never reached: nothing listens at its address.
    beforeSignIn_ = [](HomeDevice& device) {
        CarromOnline::RoomClient& rooms =
            CarromOnline::RoomClient::Install(device.app, {.url = "ws://127.0.0.1:1/", .appVersion = "1"});
        CarromOnline::OnlineMatchFinder::Install(device.app, rooms);
        CarromOnline::InstallOnlineMenus(device.app, device.app.Get<HomeScene>());
    };
    HomeDevice& ben = Device(std::make_shared<HeadlessAdProvider>(), "AGREE", "ben");
    notifiers_.push_back(std::make_shared<HeadlessDesktopNotifier>());
    ben.app.services().Register<DesktopNotifier>(notifiers_.back());
    ASSERT_TRUE(NotificationManager::Of(ben.app)->joinRoom) << "the online screens set the way into a room";
    const int ashaId = asha.Prefs().UserId(), benId = ben.Prefs().UserId();
    ASSERT_TRUE(ashaId > 0 && benId > 0 && ashaId != benId);
    ASSERT_EQ(server_->Store().Write([&](GameServer::GameStoreWriter& w) {
        w.PutFriendship(ashaId, benId, "ACCEPTED", ashaId, 0);
        return true;
    }),
              "");
    bool sent = false;
    SendAction(*ServerSession::Instance(asha.app), "inviteUser",
               ServerActions::InviteUser(ClientFields::Of(asha.app), benId, "ROOM-42", 1),
               [&](const std::string&, const Payload&, int, const std::optional<std::string>&,
                   const std::string&) { sent = true; });
    ASSERT_TRUE(asha.RunUntil([&] { return sent; }));
    ASSERT_TRUE(ben.RunUntil([&] { return ben.Shown("NotificationCell"); }, 60 * 8));

    const auto askedAboutRoom = [&front] {
        for (const auto& r : front.Requests())
            if (r.target.find("action=getMatchDetailsByRoomId") != std::string::npos &&
                r.body.find("room_id=ROOM-42") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_FALSE(askedAboutRoom());
    ben.Click("AcceptChallengeButton");
    EXPECT_EQ(ben.Prefs().GameType(), "FRIEND");
    EXPECT_TRUE(ben.RunUntil(askedAboutRoom)) << [&] {
        std::string seen;
        for (const auto& r : front.Requests()) seen += r.target + " " + r.body + "\n";
        return seen;
    }();
}

TEST_F(NotificationTest, ATappedChallengeWaitsForTheSyncAndBadPayloadsAreDropped) {
    StartServer();
    HomeDevice& ben = Player("ben");
    const int me = ben.Prefs().UserId();
    const struct {
        const char* what;
        std::string payload;
    } bad[] = {
        {"not JSON", "{challenge"},
        {"no sender", Challenge(0, me, "ROOM1", "abc")},
        {"sent by this player", Challenge(me, me, "ROOM1")},
        {"addressed to another", Challenge(7, me + 1, "ROOM1")},
        {"room code with a path", Challenge(7, me, "../../etc")},
        {"room code too long", Challenge(7, me, std::string(65, 'R'))},
        {"empty room code", Challenge(7, me, "")},
    };
    for (const auto& b : bad) {
        Manager(ben).OnNotificationReceived(b.payload, false);
        Manager(ben).OnNotificationReceived(b.payload, true);
        EXPECT_FALSE(ben.Shown("NotificationCell")) << b.what;
        EXPECT_TRUE(ben.Prefs().PendingNotificationData().empty()) << b.what;
    }
    EXPECT_TRUE(notifiers_[0]->shown.empty());
    EXPECT_TRUE(joined_.empty());

    // Tapped before the game had synced (a fresh start): kept, then opened after the next good sync.
    ServerSession::Instance(ben.app)->LastSyncServerTime.clear();
    Manager(ben).OnNotificationReceived(Challenge(7, me, "ROOM-7"), true);
    EXPECT_FALSE(ben.Prefs().PendingNotificationData().empty());
    EXPECT_TRUE(joined_.empty());
    ServerSession::Instance(ben.app)->SyncUserData();
    ASSERT_TRUE(ben.RunUntil([&] { return !joined_.empty(); }));
    EXPECT_EQ(joined_[0].second, "ROOM-7");
    EXPECT_TRUE(ben.Prefs().PendingNotificationData().empty());
}

}  // namespace
}  // namespace Carrom::testing
