/*
 * Takes two devices that were given the same room name into one online match. Begin leaves a
 * component on an object that outlives scene changes, and its Start launches Run, a single routine
 * that goes strictly in order: sign-in, connection, room, opponent, server match, session data,
 * scene load. Each stage needs what the one before it produced, so the order can't be shuffled. A
 * failure at any stage goes through GiveUp, which logs the reason and removes the object.
 */
#include "online/RoomMatchEntry.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "online/OnlineMatchFinder.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/records/MatchRecords.h"
#include "server/records/RecordParse.h"

namespace CarromOnline {

using namespace Carrom;

namespace {

// The other member as the room names it: "name,imageId"; no name makes a guest name.
PlayerDetail DetailOf(engine::Application& app, const RoomMember& m) {
    // "Player,7" gives the name "Player" and image 7. Without a comma, substr(0, npos) takes the
    // whole nickname and imageId keeps its default.
    PlayerDetail d;
    d.id = m.userId;
    const auto comma = m.nickname.find(',');
    d.name = m.nickname.substr(0, comma);
    if (comma != std::string::npos) {
        // The nickname comes from the other device, and std::stoi throws on text that is no number
        // or too large; uncaught, that would break out of Run.
        try {
            d.imageId = std::stoi(m.nickname.substr(comma + 1));
        } catch (const std::exception&) {
            d.imageId = 0;
        }
    }
    // ",7" ends up here too: the guest name replaces the empty one and the image is dropped with
    // it.
    if (d.name.empty()) {
        d.name = "Guest" + std::to_string(app.random().Range(10, 99));
        d.imageId = 0;
    }
    d.menType = MenType::BLACK;
    d.playerType = PlayerType::USER;
    d.strikerName = "Common";
    return d;
}

}  // namespace

// Turns one server reply into one call of `done`. Success takes code 200, a readable record and a
// non-empty match id together; otherwise the server's own message is preferred, and the HTTP code
// with the transport error is the last resort.
void OpenServerMatch(engine::Component& owner, std::vector<int> playerIds, const std::string& room,
                     int entryFee, Constant::GameStyle style,
                     std::function<void(const std::string& matchId, const std::string& failure)> done) {
    engine::Application& a = owner.app();
    SendAction(owner, "createMatchHistory",
               ServerActions::CreateMatchHistory(ClientFields::Of(a), playerIds, room, entryFee,
                                                 Constant::GameType::ONLINE, static_cast<int>(style), 0),
               [done = std::move(done)](const std::string&, const Payload&, int code,
                                        const std::optional<std::string>& result, const std::string& error) {
                   auto parsed = result ? ParseRecord<MatchData>(*result) : ParsedRecord<MatchData>{};
                   if (code == 200 && parsed.value && !parsed.value->matchInfo.matchId.empty())
                       done(parsed.value->matchInfo.matchId, "");
                   else if (parsed.value && !parsed.value->requestStatus.message.empty())
                       done("", parsed.value->requestStatus.message);
                   else
                       done("", "createMatchHistory: " + std::to_string(code) + " " + error);
               });
}

// The fields are filled after AddComponent returns, so this depends on Start running later; Run
// would otherwise begin with an empty room name. entryFee keeps its default.
void RoomMatchEntry::Begin(engine::Application& app, std::string room, Constant::GameStyle style) {
    engine::GameObject& o = app.world().CreateObject("RoomMatchEntry");
    app.world().DontDestroyOnLoad(o);
    RoomMatchEntry& entry = o.AddComponent<RoomMatchEntry>();
    entry.room = std::move(room);
    entry.style = style;
}

void RoomMatchEntry::Start() {
    StartCoroutine(Run());
}

// Does not stop Run by itself, so each caller there returns right after it.
void RoomMatchEntry::GiveUp(const std::string& why) {
    engine::LogWarning("online room " + room + ": " + why);
    gameObject().Destroy();
}

engine::Routine RoomMatchEntry::Run() {
    engine::Application& a = app();
    PreferenceManager* prefs = a.Find<PreferenceManager>();
    OnlineMatchFinder* finder = OnlineMatchFinder::Instance(a);
    GameUtility* session = GameUtility::Instance(a);
    if (!prefs || !finder || !session) {
        GiveUp("online play needs the game server, the room service and a session");
        co_return;
    }
    // One real-time deadline is shared by the three waits below: a sign-in that takes 200 of the
    // 300 seconds leaves 100 for the connection and the opponent.
    const double deadline = a.time().realtimeSinceStartup + kWaitSeconds;
    const auto late = [&] { return a.time().realtimeSinceStartup > deadline; };
    while (!prefs->IsLogin()) {
        if (late()) co_return GiveUp("not signed in");
        co_await engine::WaitForSecondsRealtime{0.1};
    }
    RoomClient& client = finder->Client();
    // SessionSettings takes type, style and fee from the preferences, so they have to be written
    // before the scene loads.
    prefs->GameType(std::string(Constant::GameType::ONLINE));
    prefs->GameStyle(static_cast<int>(style));
    prefs->EntryFee(entryFee);
    finder->playerCount = 2;
    // Style value 1 with a fee of 50 gives "OL1-50".
    finder->lobbyName = "OL" + std::to_string(static_cast<int>(style)) + "-" + std::to_string(entryFee);
    finder->roomName = room;
    if (!client.IsConnectedAndReady() && !client.InRoom()) finder->MakeConnection();
    while (!client.IsConnectedAndReady() && !client.InRoom()) {
        if (late()) co_return GiveUp("could not reach the room service");
        co_await engine::WaitForSecondsRealtime{0.1};
    }
    if (!client.InRoom()) client.JoinOrCreate(room, finder->lobbyName, finder->GetRoomOptions());
    engine::LogInfo("online room " + room + ": waiting for the opponent");
    // Points into the client's member list. No co_await stands between finding the member and
    // copying it with DetailOf, so the list has no chance to change in between.
    const RoomMember* other = nullptr;
    while (!other) {
        if (late()) co_return GiveUp("nobody came");
        co_await engine::WaitForSecondsRealtime{0.1};
        if (!client.InRoom()) continue;
        for (const RoomMember& m : client.Room().members)
            if (m.number != client.Room().localNumber && m.active && m.userId != 0) other = &m;
    }
    const PlayerDetail opponent = DetailOf(a, *other);
    prefs->OnlineRoomName(room);

    // The server's match for the two of them: the first device opens it, the second joins it.
    std::vector<int> ids{prefs->UserId(), opponent.id};
    // Sorting makes both devices send the same list: users 42 and 17 send {17, 42} whichever of
    // them is local.
    std::sort(ids.begin(), ids.end());
    std::string matchId, failure;
    // Ends the wait below instead of matchId, which stays empty on failure.
    bool answered = false;
    OpenServerMatch(*session, ids, room, entryFee, style, [&](const std::string& id, const std::string& why) {
        answered = true;
        matchId = id;
        failure = why;
    });
    while (!answered) co_await engine::WaitForSecondsRealtime{0.05};
    if (matchId.empty()) co_return GiveUp("the game server did not open the match: " + failure);

    // The match scene reads both players and the match id from the session object, so these are
    // set before the load starts. This user is WHITE and the opponent BLACK on each device.
    session->CarromPlayerDetail1 =
        PlayerDetail(prefs->UserId(), prefs->UserName(), prefs->UserImageId(), MenType::WHITE,
                     PlayerType::USER, 0, "0", std::nullopt, "World", 0, prefs->strikerSelectedName());
    session->CarromPlayerDetail2 = opponent;
    session->matchId = matchId;
    engine::LogInfo("online room " + room + ": match " + matchId + " against " + opponent.name);
    a.scenes().LoadSceneAsync(Constant::SceneName::Online);
    gameObject().Destroy();
}

}  // namespace CarromOnline
