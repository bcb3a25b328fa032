/*
 * Turns a server answer about a bot match into the state the bot scene starts from, split between
 * the session object (players, match id, prize) and the preferences (raw match JSON, room, style,
 * flags). The coroutine waits for a login, tries to resume a stored match, and otherwise asks for
 * a new one; either way the hand-over is filled before the scene is loaded. Server answers arrive
 * through callbacks that set an optional in the coroutine's frame, and the coroutine sleeps until
 * that optional has a value.
 */
#include "bot/BotMatchEntry.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/records/RecordParse.h"

namespace CarromOnlineBot {

using namespace Carrom;

// Nothing is written until the answer has parsed and both a bot and a match id are found, so a
// refused answer leaves the session and preferences as they were.
bool HandOverBotMatch(engine::Application& app, const std::string& answer, int entryFee,
                      Constant::GameStyle style, std::string& error) {
    GameUtility* session = GameUtility::Instance(app);
    PreferenceManager* prefs = app.Find<PreferenceManager>();
    if (!session || !prefs) {
        error = "no session";
        return false;
    }
    const auto parsed = ParseRecord<MatchData>(answer);
    if (!parsed.value) {
        error = "the server's answer is refused: " + parsed.error;
        return false;
    }
    const MatchInfo& info = parsed.value->matchInfo;
    const PlayerInfo* bot = nullptr;
    // The type test keeps another human in the list from being taken for the bot; should several
    // bots be listed, the last one wins.
    for (const PlayerInfo& p : info.playerInfoList)
        if (p.userId != prefs->UserId() && p.userType == "BOT_USER") bot = &p;
    if (!bot || info.matchId.empty()) {
        error = "the match has no bot opponent";
        return false;
    }
    // The user takes seat 1 with white and the bot seat 2 with black. SessionSettings reads the
    // seats in this order and sets the same colours again.
    session->CarromPlayerDetail1 =
        PlayerDetail(prefs->UserId(), prefs->UserName(), prefs->UserImageId(), MenType::WHITE,
                     PlayerType::USER, 0, "0", std::nullopt, "World", 3, prefs->strikerSelectedName());
    session->CarromPlayerDetail2 =
        PlayerDetail(bot->userId, bot->nickName, bot->imageId, MenType::BLACK, PlayerType::BOT, bot->rank,
                     bot->coin, bot->matches, bot->countryName, bot->botIntelligencyType, bot->strikerName);
    session->matchId = info.matchId;
    session->currentMatchWinningCoins = info.prize.empty() ? 0 : info.prize.front().coin;
    // The answer is parsed a second time so that matchInfo is stored as the server sent it;
    // SessionSettings later reads "botSeed" from this text. Parsing with exceptions off gives a
    // non-object for bad JSON, which stores an empty string here.
    const auto raw = nlohmann::json::parse(answer, nullptr, false);
    prefs->MatchDetailData(raw.is_object() && raw.contains("matchInfo") ? raw["matchInfo"].dump() : "");
    prefs->OnlineRoomName(info.roomId);
    prefs->IsBotPlayerGame(true);
    prefs->GameType(std::string(Constant::GameType::ONLINE));
    prefs->GameStyle(static_cast<int>(style));
    prefs->EntryFee(entryFee);
    // This is a new match, so the flag must be down: left up, SessionSettings would take the
    // snapshot of an earlier match as the point to go on from.
    prefs->LastBotGamePlayInProgress(false);
    session->IsTakeActionToChangeScene = true;
    return true;
}

// With nothing stored, `done` runs before this function returns; otherwise it runs from the
// server's callback. Callers have to cope with both.
void ResumeBotMatch(engine::Component& owner, std::function<void(bool, const std::string&)> done) {
    engine::Application& a = owner.app();
    PreferenceManager* prefs = a.Find<PreferenceManager>();
    const std::optional<std::string> room = prefs ? prefs->OnlineRoomName() : std::nullopt;
    if (!prefs || !room || !prefs->LastBotGamePlayInProgress()) return done(false, "no stored bot match");
    SendAction(
        owner, "getMatchDetailsByRoomId",
        ServerActions::GetMatchDetailsByRoomIdForBot(ClientFields::Of(a), *room, prefs->LastBotGamePlayTime(),
                                                     prefs->BotGamePlayData()),
        [&a, done = std::move(done)](const std::string&, const Payload&, int code,
                                     const std::optional<std::string>& result, const std::string& error) {
            // The objects are looked up again because the answer comes later than the request; the
            // pointer from the outer function is not carried over.
            PreferenceManager& prefs = PreferenceManager::Of(a);
            GameUtility* session = GameUtility::Instance(a);
            // A failed request or a refused answer returns with the room and the flag untouched,
            // so the same match can be asked about again.
            if (code != 200 || !result || !session)
                return done(false, "getMatchDetailsByRoomId: " + std::to_string(code) + " " + error);
            const auto parsed = ParseRecord<MatchData>(*result);
            if (!parsed.value || parsed.value->requestStatus.status != "OK")
                return done(false, parsed.value ? parsed.value->requestStatus.message : parsed.error);
            const MatchInfo& info = parsed.value->matchInfo;
            const PlayerInfo* own = nullptr;
            const PlayerInfo* bot = nullptr;
            // Unlike HandOverBotMatch this does not look at the user type: whoever is not the user
            // counts as the bot.
            for (const PlayerInfo& p : info.playerInfoList) (p.userId == prefs.UserId() ? own : bot) = &p;
            if (info.status != "ACTIVE" || !own || !bot || own->status == "WIN" || own->status == "LOSE") {
                // Clearing both the room and the flag stops the next entry from asking about a
                // finished match; it goes straight on to a new one.
                prefs.OnlineRoomName(std::nullopt);
                prefs.LastBotGamePlayInProgress(false);
                return done(false, "the match is over (" + info.status + ")");
            }
            session->CarromPlayerDetail1 =
                PlayerDetail(prefs.UserId(), prefs.UserName(), prefs.UserImageId(), MenType::WHITE,
                             PlayerType::USER, 0, "0", std::nullopt, "World", 3, prefs.strikerSelectedName());
            session->CarromPlayerDetail2 = PlayerDetail(
                bot->userId, bot->nickName, bot->imageId, MenType::BLACK, PlayerType::BOT, bot->rank,
                bot->coin, bot->matches, bot->countryName, bot->botIntelligencyType, bot->strikerName);
            session->matchId = info.matchId;
            session->currentMatchWinningCoins = info.prize.empty() ? 0 : info.prize.front().coin;
            const auto raw = nlohmann::json::parse(*result, nullptr, false);
            prefs.MatchDetailData(raw.is_object() && raw.contains("matchInfo") ? raw["matchInfo"].dump()
                                                                               : "");
            // The snapshot in the server's answer replaces the stored one. The in-progress flag is
            // left up on purpose, since SessionSettings reads this text only while that flag is
            // set.
            prefs.MatchData(RecordToText(parsed.value->matchData));
            prefs.GameType(std::string(Constant::GameType::ONLINE));
            prefs.GameStyle(info.gameStyle);
            prefs.IsBotPlayerGame(true);
            session->IsTakeActionToChangeScene = true;
            done(true, "");
        });
}

// The object must survive the scene change because its coroutine is the one that loads the scene;
// it then destroys itself.
void BotMatchEntry::Begin(engine::Application& app, Constant::GameStyle style, int entryFee) {
    engine::GameObject& o = app.world().CreateObject("BotMatchEntry");
    app.world().DontDestroyOnLoad(o);
    BotMatchEntry& entry = o.AddComponent<BotMatchEntry>();
    entry.style = style;
    entry.entryFee = entryFee;
}

void BotMatchEntry::Start() {
    StartCoroutine(Run());
}

void BotMatchEntry::GiveUp(const std::string& why) {
    engine::LogWarning("bot match: " + why);
    gameObject().Destroy();
}

engine::Routine BotMatchEntry::Run() {
    engine::Application& a = app();
    PreferenceManager* prefs = a.Find<PreferenceManager>();
    GameUtility* session = GameUtility::Instance(a);
    // The limit is in real time, so a paused or scaled game clock does not stretch it. The loop
    // looks ten times a second and fetches both objects afresh on each pass, as they may not exist
    // yet at the first look.
    const double deadline = a.time().realtimeSinceStartup + kWaitSeconds;
    while (!prefs || !session || !prefs->IsLogin()) {
        if (a.time().realtimeSinceStartup > deadline) co_return GiveUp("not signed in");
        co_await engine::WaitForSecondsRealtime{0.1};
        prefs = a.Find<PreferenceManager>();
        session = GameUtility::Instance(a);
    }
    // A stored match that still runs goes on first.
    if (prefs->LastBotGamePlayInProgress()) {
        // The callback writes into this frame by reference, so the coroutine must stay suspended
        // here until the answer is in. If `done` has already run inside the call, the wait finds
        // the value set.
        std::optional<bool> resumed;
        ResumeBotMatch(*session, [&resumed](bool ok, const std::string& why) {
            if (!ok) engine::LogInfo("bot match: no match to resume (" + why + ")");
            resumed = ok;
        });
        auto answered = [&resumed] { return resumed.has_value(); };
        co_await engine::WaitUntil{answered};
        if (*resumed) {
            session->LoadScene(Constant::SceneName::OnlineWithBot);
            gameObject().Destroy();
            co_return;
        }
    }
    // The user id and a random number below 2^30 keep room names apart: user 42 drawing 7 gets
    // "Bt-42-7".
    const std::string room =
        "Bt-" + std::to_string(prefs->UserId()) + "-" + std::to_string(a.random().Range(0, 1 << 30));
    std::optional<std::string> answer;
    std::string failure;
    SendAction(*session, "createMatchHistory",
               ServerActions::CreateMatchHistory(ClientFields::Of(a), {prefs->UserId()}, room, entryFee,
                                                 Constant::GameType::ONLINE, static_cast<int>(style), 0),
               [&](const std::string&, const Payload&, int code, const std::optional<std::string>& result,
                   const std::string& error) {
                   if (code == 200 && result)
                       answer = *result;
                   else
                       failure = "createMatchHistory: " + std::to_string(code) + " " + error;
                   // A failure also has to end the wait below, so it sets an empty string: no
                   // value means still waiting, empty means failed, and text is the server's
                   // answer.
                   if (!answer) answer = std::string();
               });
    auto answered = [&answer] { return answer.has_value(); };
    co_await engine::WaitUntil{answered};
    std::string error;
    // An empty answer skips the hand-over. The message is then the request's failure if there was
    // one, or else the reason the hand-over gave for refusing.
    if (answer->empty() || !HandOverBotMatch(a, *answer, entryFee, style, error))
        co_return GiveUp(failure.empty() ? error : failure);
    session->LoadScene(Constant::SceneName::OnlineWithBot);
    gameObject().Destroy();
}

}  // namespace CarromOnlineBot
