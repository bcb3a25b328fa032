// The "OnlineWithBot" scene: camera, the two players with their trays, the manager and, when drawn,
// the players' panels, the back button, the match messages, the leave dialog, the result card, the
// bot's chat bubble and the reconnecting overlay. The board is built by the manager.
#include <nlohmann/json.hpp>

#include "bot/CarromPlayer.h"
#include "bot/PlayManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalUi.h"
#include "local/TableScene.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/records/RecordParse.h"

namespace CarromOnlineBot {

using Carrom::Constant;

namespace {

// A speech bubble beside the opponent's panel: a line for 1.5 s of real time.
class ChatBubble final : public engine::Component {
public:
    // Set by BuildBotScene right after the component is added; Say uses it without a check.
    engine::Text* text = nullptr;
    // The earlier timer is stopped before a new one starts. Otherwise a line said 1 s after
    // another would vanish after 0.5 s, when the first timer ran out.
    void Say(const std::string& line) {
        text->text = line;
        gameObject().SetActive(true);
        StopAllCoroutines();
        StartCoroutine(HideLater());
    }

private:
    engine::Routine HideLater() {
        co_await engine::WaitForSecondsRealtime{1.5};
        gameObject().SetActive(false);
    }
};

}  // namespace

// Both the drawn match and the headless replay come through here. The two hooks are filled first
// and handed to the shared table builder, which creates the manager they receive.
PlayManager& BuildBotScene(engine::Application& app, const BotMatchSettings& settings, bool withView) {
    CarromLocal::TableSceneParts<PlayManager> parts{
        "OnlineWithBotCanvas", "Do you really want to leave? The match will count as lost."};
    // The bubble hangs from the top centre of the canvas, 230 units down, and starts hidden until
    // the bot says something.
    parts.underPopups = [](CarromLocal::TableCanvas& canvas, PlayManager& manager) {
        engine::RectTransform& bubble = engine::UiFactory::CreateElement(*canvas.root, "ChatBubblePlayer2");
        bubble.anchorMin = bubble.anchorMax = {0.5f, 1};
        bubble.anchoredPosition = {0, -230};
        bubble.sizeDelta = {420, 60};
        auto& chat = bubble.gameObject().AddComponent<ChatBubble>();
        chat.text = &engine::UiFactory::CreateText(bubble.gameObject(), "Text", "", 34);
        bubble.gameObject().SetActive(false);
        // The bubble is captured by reference, so it has to live as long as the manager may call
        // this. An emoji is shown by its number: "3" becomes "Emoji 3".
        manager.onBotChat = [&chat](const std::string& line, bool isText) {
            chat.Say(isText ? line : "Emoji " + line);
        };
    };
    // The overlay starts hidden, and the manager gets pointers to it and its text so that it can
    // show them itself.
    parts.overPopups = [](CarromLocal::TableCanvas& canvas, PlayManager& manager) {
        engine::GameObject& overlay = CarromLocal::Ui::Page(*canvas.popups, "GameLoader");
        manager.gameLoaderText = &engine::UiFactory::CreateText(overlay, "LoaderText", "", 44);
        overlay.SetActive(false);
        manager.gameLoader = &overlay;
    };
    PlayManager& manager =
        CarromLocal::BuildTableScene<CarromPlayer, PlayManager>(app, withView, parts).manager;
    // The settings arrive after the scene is built, so nothing that runs during the build can rely
    // on them; they must be in place before the first frame.
    manager.settings = settings;
    return manager;
}

// Collects what HandOverBotMatch or ResumeBotMatch left behind. A missing session or opponent is
// an error, while a missing seed or a bad snapshot merely leaves the matching settings at their
// defaults.
std::optional<BotMatchSettings> SessionSettings(engine::Application& app, std::string& error) {
    Carrom::GameUtility* session = Carrom::GameUtility::Instance(app);
    Carrom::PreferenceManager* prefs = app.Find<Carrom::PreferenceManager>();
    if (!session || !prefs) {
        error = "no session or preferences";
        return std::nullopt;
    }
    BotMatchSettings s;
    s.player1 = session->CarromPlayerDetail1;
    s.player2 = session->CarromPlayerDetail2;
    s.matchId = session->matchId;
    s.prize = session->currentMatchWinningCoins;
    s.gameType = prefs->GameType();
    s.style = prefs->GameStyle() == 1 ? Constant::GameStyle::FREE : Constant::GameStyle::BLACK_OR_WHITE;
    s.roomName = prefs->OnlineRoomName().value_or("");
    // The id is filled in before the check below, so that the bot is compared with the user's real
    // id and not with 0.
    if (s.player1.id == 0) s.player1.id = prefs->UserId();
    if (s.player2.playerType != Carrom::PlayerType::BOT || s.player2.id == 0 ||
        s.player2.id == s.player1.id) {
        error = "the hand-over names no bot opponent";
        return std::nullopt;
    }
    s.player1.menType = Carrom::MenType::WHITE;
    s.player2.menType = Carrom::MenType::BLACK;
    // The match's seed and the server's presentation, from the match the matching screen opened.
    const auto info = nlohmann::json::parse(prefs->MatchDetailData().value_or(""), nullptr, false);
    // Text that is empty or not JSON parses to a non-object and is skipped: the seed keeps its
    // default and the style stays as the preferences gave it. When the server's own style is
    // present it overrides the preference, with 1 meaning free style and any other integer black
    // or white.
    if (info.is_object()) {
        if (info.contains("botSeed") && info["botSeed"].is_number_integer())
            s.seed = info["botSeed"].get<std::int64_t>();
        if (info.contains("gameStyle") && info["gameStyle"].is_number_integer())
            s.style = info["gameStyle"].get<int>() == 1 ? Constant::GameStyle::FREE
                                                        : Constant::GameStyle::BLACK_OR_WHITE;
    }
    if (Carrom::ServerSession* server = Carrom::ServerSession::Instance(app))
        s.presentBotAsComputer = server->PresentBotAsComputer;
    // Both the flag and the text are needed, because the text may still be there from a match that
    // is no longer in progress.
    if (prefs->LastBotGamePlayInProgress() && !prefs->MatchData().empty()) {
        auto snapshot = Carrom::ParseRecord<Carrom::PlayingMatchData>(prefs->MatchData());
        if (snapshot.value) {
            s.resume = *snapshot.value;
            const auto extra = nlohmann::json::parse(prefs->BotGamePlayShots(), nullptr, false);
            // The shot log and the bot's counters are stored apart from the snapshot, so the match
            // id has to agree before they are used; those of another match are ignored and the
            // snapshot is resumed without them.
            if (extra.is_object() && extra.value("matchId", std::string()) == s.matchId) {
                std::string logError;
                if (extra.contains("log"))
                    if (auto log = MatchLog::FromJson(extra["log"].dump(), logError)) s.resumeLog = *log;
                // Negative counts are raised to 0, so a stored -3 becomes 0.
                s.resumeBotTurns = std::max(0, extra.value("botTurns", 0));
                s.resumeNextLeaveDraw = std::max(0, extra.value("nextLeaveDraw", 0));
            }
        } else {
            // A refused snapshot does not stop the match: it starts with no resume point.
            engine::LogWarning("bot match: the stored match is refused: " + snapshot.error);
        }
    }
    return s;
}

// The settings are read each time the scene loads, not at registration, so the hand-over must be
// complete before LoadScene is called. If it cannot be used, no table is built and the player is
// sent to the home scene, provided a session exists.
void RegisterBotScene(engine::Application& app) {
    app.scenes().Register(std::string(Constant::SceneName::OnlineWithBot), [](engine::Application& a) {
        std::string error;
        auto settings = SessionSettings(a, error);
        if (!settings) {
            engine::LogWarning("bot match: cannot start (" + error + "); back home");
            if (Carrom::GameUtility* session = Carrom::GameUtility::Instance(a))
                session->LoadScene(Constant::SceneName::Home, true, Carrom::ViewId::HOME);
            return;
        }
        // A headless application gets the same scene and rules without the drawn parts.
        BuildBotScene(a, *settings, !a.config().headless);
    });
}

}  // namespace CarromOnlineBot
