/*
 * Shows the matching screen and takes a player from a chosen table to the loaded match scene. A
 * random search runs animation, room search and server request in turn; a friend room first gets
 * its code from the server and waits for the room's start status. Both paths meet in
 * GetPlayerList, whose answer leads through Setplayers to the scene. Coroutines carry the waiting,
 * and phase_ tells late room events which step is current. generation_ grows with each opening and
 * closing, so that answers to requests from an earlier showing are dropped. Preferences must exist
 * before the screen is used, and Build must come first.
 */
#include "online/MatchingView.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "common/Constant.h"
#include "common/Utf8Text.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "local/LocalSounds.h"
#include "local/LocalUi.h"
#include "online/TurnExtensions.h"
#include "server/AlertDialog.h"
#include "server/DateUtility.h"
#include "server/GameUtility.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerSession.h"
#include "server/Utility.h"
#include "server/records/RecordParse.h"
#include "shell/AudioManager.h"
#include "shell/CoinAnimation.h"
#include "shell/NotenoughCoin.h"

namespace CarromOnline {

using namespace Carrom;
namespace Ui = CarromLocal::Ui;
using engine::Vec2;

namespace {

constexpr std::string_view kRoomCodeLabel = "ROOM CODE : ";
constexpr std::string_view kPlayersLabel = "Players | ";
constexpr std::string_view kWhatsApp = "com.whatsapp";
constexpr std::string_view kRoomCodeMarker = "<room_code>";
constexpr const char* kNoTableForRoom = "The table of this room is not open any more.";
constexpr float kAvatarSide = 230;

// A whole number, or 0 for anything else (blanks around it are allowed).
int WholeOrZero(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The whole text must be the number: " 12 " gives 12, while "12a", "+5", empty text and a
    // value too large for int give 0. Callers read 0 as "no id".
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// Unlike WholeOrZero this also strips tabs and line ends, which can come along when a room code is
// pasted.
std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Reads the comma-separated ids that the room code below puts together. "12, 7,x,0" gives 12 and
// 7: entries that are not positive numbers are skipped, and order and duplicates are kept.
std::vector<int> ParseIds(const std::string& ids) {
    std::vector<int> out;
    std::string_view rest = ids;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const int id = WholeOrZero(rest.substr(0, comma));
        if (id > 0) out.push_back(id);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace

// Prefers the matchInfo object as the server sent it, so fields that MatchInfo does not model
// survive into the stored text. A body that does not parse or has no such object falls back to
// writing out the decoded record.
std::string MatchingView::MatchInfoText(const std::string& answerBody, const MatchInfo& info) {
    std::string error;
    if (const auto document = ParseJsonText(answerBody, error); document && document->is_object() &&
                                                                document->contains("matchInfo") &&
                                                                (*document)["matchInfo"].is_object())
        return (*document)["matchInfo"].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return RecordToText(info);
}

std::string MatchingView::Countdown(double secondsLeft) {
    // Fractions are cut and a passed deadline shows zero: 34.9 gives "00:34" and -2 gives "00:00".
    // The minutes are a fixed 0, so this suits waits of less than a minute.
    const int left = std::max(0, static_cast<int>(secondsLeft));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", 0, left);
    return text;
}

// ---------------------------------------------------------------------------------------------------
// Building

MatchingView& MatchingView::Build(engine::Application& app, engine::GameObject& canvasRoot) {
    // Builds the whole hierarchy once and leaves it inactive; Open or ResumeGame activates it
    // later. The three contents hang directly under the root, so the join form and the resuming
    // panel can show while the matching content is hidden.
    engine::RectTransform& rootRt = engine::UiFactory::CreateElement(canvasRoot, "MatchingView");
    rootRt.Stretch();
    engine::GameObject& root = rootRt.gameObject();
    MatchingView& view = root.AddComponent<MatchingView>();
    // The listeners and hooks below keep this plain pointer. The buttons are children of the
    // view's own object and the search is a member, so neither is meant to outlive it.
    MatchingView* self = &view;

    engine::Image& back = engine::UiFactory::CreateImage(root, "Background", nullptr, Ui::kFelt);
    back.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    view.background = &back.gameObject();

    // The matching content: table, style and fee, the two seats, the coin box, the panels.
    engine::RectTransform& content = engine::UiFactory::CreateElement(root, "MatchingContent");
    content.Stretch();
    view.matchingContent = &content.gameObject();
    engine::GameObject& c = content.gameObject();
    view.tableText = &Ui::Label(c, "Table", "", {0.5f, 0}, {0, 150}, {900, 110}, 80, Ui::kGold);
    view.tableText->bold = true;
    view.styleText = &Ui::Label(c, "Style", "", {0.5f, 0}, {0, 270}, {900, 70}, 50);
    view.entryText = &Ui::Label(c, "Entry", "", {0.5f, 0}, {0, 350}, {900, 70}, 50, Ui::kGold);

    // Builds one seat and hands its avatar and name label back through the two references, so both
    // players' seats have the same layout and differ in name and horizontal position.
    auto seat = [&](const char* name, float x, engine::Image*& image, engine::Text*& label) {
        engine::Image& frame = Ui::Panel(app, c, std::string(name) + "Seat", {x, -120}, {360, 420});
        image = &Ui::Icon(app, frame.gameObject(), "Avatar", "UISprite/Avatar/0", {0.5f, 0}, {0, 40},
                          {kAvatarSide, kAvatarSide}, Ui::kUnselected);
        label = &Ui::Label(frame.gameObject(), "Name", "", {0.5f, 1}, {0, -40}, {340, 80}, 46);
        // Names come from other players and vary in length; without wrapping they keep to one line
        // of the seat.
        label->wrap = false;
    };
    seat("Player1", -260, view.playerImage1, view.playerName1);
    seat("Player2", 260, view.playerImage2, view.playerName2);
    Ui::Label(c, "Versus", "VS", {0.5f, 0.5f}, {0, -120}, {160, 120}, 90, Ui::kGold).bold = true;

    // The searching animation over the opponent's seat, and its spinner.
    engine::Image& searching =
        Ui::Icon(app, *view.playerImage2->gameObject().parent(), "Searching", "UISprite/Searching/0",
                 {0.5f, 0}, {0, 40}, {kAvatarSide, kAvatarSide});
    // A purely decorative picture should not take touches.
    searching.raycastTarget = false;
    view.imageAnimation = &searching.gameObject().AddComponent<engine::FrameAnimation>();
    view.imageAnimation->folder = "UISprite/Searching";
    view.imageAnimation->framesPerPicture = 5;
    view.searchingSpinner = &searching.gameObject();

    // The coin box the entry fees fly into.
    engine::Image& box = Ui::Panel(app, c, "CoinBox", {0, 250}, {520, 200});
    Ui::Icon(app, box.gameObject(), "Coin", "Icons/Coin", {0, 0.5f}, {40, 0}, {120, 120});
    Ui::Label(box.gameObject(), "Prize", "", {1, 0.5f}, {-30, 0}, {330, 100}, 60, Ui::kGold).bold = true;

    // Random search: the countdown and the players online.
    engine::RectTransform& random = engine::UiFactory::CreateElement(c, "RandomPanel");
    random.Stretch();
    view.randomPanel = &random.gameObject();
    view.searchingText =
        &Ui::Label(random.gameObject(), "SearchingText", kSearchingText, {0.5f, 1}, {0, -520}, {900, 80}, 56);
    // The text is a placeholder: the first pass of the matching routine replaces it with the real
    // time left.
    view.timerText =
        &Ui::Label(random.gameObject(), "Timer", "00:45", {0.5f, 1}, {0, -420}, {400, 90}, 72, Ui::kGold);
    view.timerText->bold = true;
    view.livePlayerText =
        &Ui::Label(random.gameObject(), "LivePlayers", "", {0.5f, 1}, {0, -330}, {700, 70}, 46);

    // Friend room: the code with share and copy.
    engine::RectTransform& friends = engine::UiFactory::CreateElement(c, "FriendPanel");
    friends.Stretch();
    view.friendPanel = &friends.gameObject();
    view.roomCodeText =
        &Ui::Label(friends.gameObject(), "RoomCode", "", {0.5f, 1}, {0, -520}, {900, 90}, 62, Ui::kGold);
    view.roomCodeText->bold = true;
    Ui::Button(app, friends.gameObject(), "ShareButton", "Share", {0.5f, 1}, {-300, -360}, {270, 120}, 46)
        .onClick.AddListener([self] { self->OnShare(); });
    Ui::Button(app, friends.gameObject(), "WhatsAppButton", "WhatsApp", {0.5f, 1}, {0, -360}, {270, 120}, 42)
        .onClick.AddListener([self] { self->OnWhatsAppShare(); });
    Ui::Button(app, friends.gameObject(), "CopyButton", "Copy Code", {0.5f, 1}, {300, -360}, {270, 120}, 42)
        .onClick.AddListener([self] { self->CopyCode(); });

    // Join by code.
    engine::RectTransform& join = engine::UiFactory::CreateElement(root, "JoinRoomContent");
    join.Stretch();
    view.joinRoomContent = &join.gameObject();
    engine::Image& joinPanel = Ui::Panel(app, join.gameObject(), "JoinPanel", {0, 0}, {900, 700});
    Ui::Label(joinPanel.gameObject(), "Title", "Join Room", {0.5f, 0}, {0, 50}, {800, 100}, 70, Ui::kGold)
        .bold = true;
    Ui::Label(joinPanel.gameObject(), "Hint", "Enter the room code your friend shared", {0.5f, 0}, {0, 170},
              {800, 70}, 42);
    engine::Image& field = engine::UiFactory::CreateImage(joinPanel.gameObject(), "RoomCodeInput", nullptr,
                                                          engine::Color::Rgb(0x2a, 0x1d, 0x12));
    Ui::Place(field.gameObject(), {0.5f, 0}, {0, 290}, {640, 130});
    view.roomCodeInput = &field.gameObject().AddComponent<engine::InputField>();
    view.roomCodeInput->textComponent =
        &Ui::Label(field.gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {600, 110}, 64);
    engine::Text& placeholder = Ui::Label(field.gameObject(), "Placeholder", "CODE", {0.5f, 0.5f}, {0, 0},
                                          {600, 110}, 64, Ui::kCream.WithAlpha(0.35f));
    view.roomCodeInput->placeholder = &placeholder;
    view.roomCodeInput->characterLimit = 16;
    view.roomCodeInput->contentType = engine::InputField::ContentType::Standard;
    Ui::Button(app, joinPanel.gameObject(), "JoinButton", "Join", {0.5f, 1}, {0, -60}, {420, 140}, 60)
        .onClick.AddListener([self] { self->JoinPrivateRoom(); });

    // Resuming a match.
    engine::Image& resume = Ui::Panel(app, root, "ResumingPanel", {0, 0}, {860, 520});
    view.ResumingPanel = &resume.gameObject();
    Ui::Label(resume.gameObject(), "Title", "Resuming your match...", {0.5f, 0}, {0, 80}, {780, 100}, 60,
              Ui::kGold)
        .bold = true;
    view.resumingTimeText =
        &Ui::Label(resume.gameObject(), "Countdown", "00:35", {0.5f, 0}, {0, 240}, {400, 110}, 90);

    // The corner buttons: back, music and sound.
    view.backButton = &Ui::IconButton(app, root, "BackButton", "Icons/Back", {0, 0}, {40, 40}, 120);
    // The argument true makes the press flip the setting; false would merely redraw the icons.
    view.backButton->onClick.AddListener([self] { self->OnBackPressed(); });
    engine::Button& music = Ui::IconButton(app, root, "MusicButton", "Icons/Music", {1, 0}, {-190, 40}, 120);
    music.onClick.AddListener([self] { self->OnMusicOnOff(true); });
    view.musicIcon = music.gameObject().GetComponent<engine::Image>();
    engine::Button& sound = Ui::IconButton(app, root, "SoundButton", "Icons/Sound", {1, 0}, {-40, 40}, 120);
    sound.onClick.AddListener([self] { self->OnSoundOnOff(true); });
    view.soundIcon = sound.gameObject().GetComponent<engine::Image>();

    // No probe is passed, so the search uses its own connectivity test before it reconnects.
    view.search_ = std::make_unique<MatchSearch>(app, app.Get<OnlineMatchFinder>());
    MatchSearch& search = *view.search_;
    search.onRoomChanged = [self](const std::vector<RoomMember>& members) { self->SetPlayerInfo(members); };
    search.onRoomJoined = [self](const std::string& name) { self->OnFriendRoomJoined(name); };
    search.onAlert = [self](const std::string& message) { self->Alert(message, true); };
    // The search has already stopped itself when this runs; the alert's button then takes the user
    // off the screen.
    search.onClosed = [self] { self->Alert(std::string(Constant::AlertMessage::NoTableFound), true); };

    view.ResumingPanel->SetActive(false);
    root.SetActive(false);
    return view;
}

MatchingView* MatchingView::Of(engine::Application& app) {
    return app.world().FindObjectOfType<MatchingView>(true);
}

// The finder outlives scene changes and holds a plain pointer to this view, so the registration
// must end here. Instance is asked rather than Get and may return null, in which case there is
// nothing to unregister from.
void MatchingView::OnDestroy() {
    StopRoutines();
    if (search_) search_->Stop();
    if (listening_)
        if (OnlineMatchFinder* finder = OnlineMatchFinder::Instance(app())) finder->RemoveCallback(this);
    listening_ = false;
}

// ---------------------------------------------------------------------------------------------------
// Small helpers

PreferenceManager* MatchingView::Prefs() const {
    return app().Find<PreferenceManager>();
}

// Reads the stored type at each call, not the search's own copy, so it is already right before a
// search starts. Without preferences every type answers false.
bool MatchingView::InGameType(std::string_view type) const {
    const PreferenceManager* prefs = Prefs();
    return prefs && prefs->GameType() == type;
}

// Used for names that arrive from the server or the room: text that is not clean UTF-8 becomes
// "Player", and longer names are cut so that they fit the seat and the alerts.
std::string MatchingView::ShownName(std::string_view name) const {
    if (!Utf8Text::IsCleanText(name)) return "Player";
    return std::string(Utf8Text::Prefix(name, kMaxShownName));
}

// Puts together the device user's side of the match from the preferences. The user is given the
// white men and OpponentRecord the black ones. The match summary is left out when there is no
// server session.
PlayerDetail MatchingView::UserRecord(int botIntelligencyType) const {
    PreferenceManager& prefs = *Prefs();
    const ServerSession* session = ServerSession::Instance(app());
    PlayerDetail d(prefs.UserId(), prefs.UserName(), prefs.UserImageId(), MenType::WHITE, PlayerType::USER,
                   prefs.PlayeRank(), std::to_string(prefs.CoinBalance()),
                   session ? std::optional<MatchSummary>(session->Matches) : std::nullopt,
                   prefs.countryName(), botIntelligencyType, prefs.strikerSelectedName());
    return d;
}

// Fills gaps in what the server sent, so that the match scene gets complete values: an empty
// country becomes "World", an empty striker "Common", and the bot level is held to 0 to 4, so 7
// becomes 4.
PlayerDetail MatchingView::OpponentRecord(const PlayerInfo& p, PlayerType type) const {
    return PlayerDetail(p.userId, ShownName(p.nickName), p.imageId, MenType::BLACK, type, p.rank, p.coin,
                        p.matches, p.countryName.empty() ? "World" : p.countryName,
                        std::clamp(p.botIntelligencyType, 0, 4),
                        p.strikerName.empty() ? "Common" : p.strikerName);
}

// Returns the first listed player with a positive id other than the user's, or null. The pointer
// leads into the caller's record, so it must not be kept longer than that record; Setplayers takes
// a copy for this reason.
const PlayerInfo* MatchingView::Opponent(const MatchInfo& info) const {
    const int me = Prefs()->UserId();
    for (const PlayerInfo& p : info.playerInfoList)
        if (p.userId != me && p.userId > 0) return &p;
    return nullptr;
}

// Ends whichever of the four waits is running. A routine that may get here through its own actions
// must clear its handle first, otherwise it would be stopped from inside itself.
void MatchingView::StopRoutines() {
    for (engine::RoutineHandle* h :
         {&matchingCoroutine_, &resumeCoroutine_, &friendCoroutine_, &playersCoroutine_})
        if (*h) {
            StopCoroutine(*h);
            *h = {};
        }
}

void MatchingView::Alert(const std::string& message, bool leave, std::function<void()> then) {
    alerts_.push_back(message);
    engine::LogInfo("matching: alert \"" + message + "\"");
    MatchingView* self = this;
    // The dialog can still be open after the view is destroyed. This token lets its button close
    // the dialog without touching the dead view.
    std::weak_ptr<const void> alive = LifetimeToken();
    auto done = [self, alive, leave, then = std::move(then)](AlertDialog& dialog) {
        dialog.Dismiss();
        if (alive.expired()) return;
        // Leaving comes before the follow-up action, so the follow-up, such as opening the coin
        // store, starts with this screen already closed.
        if (leave) self->OnBackPressed();
        if (then) then();
    };
    if (ServerSession* session = ServerSession::Instance(app()))
        session->ShowAlert(message, "OK", "", done);
    else
        AlertDialog::Show(app(), std::nullopt, message, "OK", "", done, {});
}

void MatchingView::LoadScene(const std::string& sceneName) {
    // Set before anything loads, so room events that arrive meanwhile neither ask the server again
    // nor change the opponent's seat.
    phase_ = Phase::SceneLoading;
    // A set hook replaces the loading entirely: it gets the scene's name and nothing else happens
    // here.
    if (loadScene) return loadScene(sceneName);
    if (GameUtility* session = GameUtility::Instance(app()))
        session->LoadScene(sceneName);
    else
        app().scenes().LoadSceneAsync(sceneName);
}

void MatchingView::RefreshSwitches() {
    const PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    if (musicIcon)
        musicIcon->picture = Ui::Picture(app(), prefs->IsMusicOnOff() ? "Icons/Music" : "Icons/MusicOff");
    if (soundIcon)
        soundIcon->picture = Ui::Picture(app(), prefs->IsSoundOnOff() ? "Icons/Sound" : "Icons/SoundOff");
}

void MatchingView::ShowCountdown(double deadline) {
    // The deadline is a point on the realtimeSinceStartup clock, not a number of seconds left.
    if (timerText) timerText->text = Countdown(deadline - app().time().realtimeSinceStartup);
}

void MatchingView::ShowOpponent(const std::string& name, int imageId) {
    if (playerName2) playerName2->text = ShownName(name);
    if (!playerImage2) return;
    // Resets the tint that ClearOpponent leaves on the seat while it waits for a friend.
    playerImage2->color = engine::Color::White();
    playerImage2->picture =
        Ui::Picture(app(), "UISprite/Avatar/" + std::to_string(imageId > 100 ? 0 : imageId));
    // An id the game has no picture for (a bot's, say) shows the default avatar, not a blank.
    if (!playerImage2->picture) playerImage2->picture = Ui::Picture(app(), "UISprite/Avatar/0");
    // Ids above 100 have no local avatar: 7 shows "UISprite/Avatar/7" at once, while 250 shows the
    // default picture until the session delivers its sprite.
    if (GameUtility* session = GameUtility::Instance(app()); session && imageId > 100) {
        // The callback captures the image and is tied to the image's own lifetime token, so it
        // does not depend on the view when the sprite arrives.
        engine::Image* image = playerImage2;
        session->SetSprite(imageId, image->LifetimeToken(),
                           [image](Sprite s) { image->picture = std::move(s); });
    }
}

void MatchingView::ClearOpponent() {
    if (playerName2) playerName2->text.clear();
    if (!playerImage2) return;
    // The default avatar while searching a stranger, the "add" look while waiting for a friend.
    const bool online = InGameType(Constant::GameType::ONLINE);
    playerImage2->picture = Ui::Picture(app(), online ? "UISprite/Avatar/0" : "Icons/Friends");
    playerImage2->color = online ? engine::Color::White() : Ui::kCream;
}

void MatchingView::Update() {
    // The searching animation reports the end of its first run when its index wraps.
    if (!imageAnimation || animationFinished_) return;
    // With neither pictures nor a folder there is nothing to play. The flag must still be set,
    // because StartOnlineMatching waits for it before it searches.
    if (imageAnimation->pictures.empty() && imageAnimation->folder.empty()) {
        animationFinished_ = true;
        return;
    }
    const int index = imageAnimation->currentIndex();
    if (imageAnimation->pictures.empty() && app().time().frameCount > 2) animationFinished_ = true;  // no art
    // A falling index means the loop has begun again: 7 followed by 0 ends the first run. Show
    // sets the last index to -1, so the first reading cannot pass for a wrap.
    if (animationLastIndex_ > 0 && index < animationLastIndex_) animationFinished_ = true;
    animationLastIndex_ = index;
}

// ---------------------------------------------------------------------------------------------------
// Opening

void MatchingView::Open(bool joinByCode, float opacity) {
    // Requests remember the number that was current when they were sent, so an answer meant for
    // the previous showing no longer matches.
    ++generation_;
    gameObject().SetActive(true);
    isShow = true;
    if (matchingContent) matchingContent->SetActive(!joinByCode);
    if (joinRoomContent) joinRoomContent->SetActive(joinByCode);
    if (background)
        if (auto* image = background->GetComponent<engine::Image>())
            image->color = Ui::kFelt.WithAlpha(opacity);
    RefreshSwitches();
    roomCode_.clear();
    if (roomCodeText) roomCodeText->text.clear();
    hasOpponent = false;
    alerts_.clear();
    // The flag keeps the view from registering twice when it is opened again without a Dismiss in
    // between, as happens when joining by code leads on to Show.
    if (!listening_) {
        app().Get<OnlineMatchFinder>().AddCallback(this);
        listening_ = true;
    }
}

// Opens the screen for one table and starts the flow that the stored game type asks for. Game type
// and style must therefore be in the preferences before the call; the fee is written here from the
// club.
void MatchingView::Show(const OnlineClub& club) {
    PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    // Show may take over while a resume is still waiting; left running, that wait would later load
    // a scene or close this screen.
    if (resumeCoroutine_) StopCoroutine(resumeCoroutine_);
    resumeCoroutine_ = {};
    if (ResumingPanel) ResumingPanel->SetActive(false);
    // Holds a duration for now. StartOnlineMatching turns it into a point in time, which
    // CheckInLobby then compares with the clock.
    MaxWaitTime = kMaxWaitSeconds;
    onlineClub = club;
    // Stored as well as kept in onlineClub, because ResumeGame has no club at hand and takes the
    // fee from the preferences.
    prefs->EntryFee(club.fee);
    Open(false, 1.0f);
    phase_ = Phase::Closed;

    const bool online = InGameType(Constant::GameType::ONLINE);
    const bool free = prefs->GameStyle() == static_cast<int>(Constant::GameStyle::FREE);
    if (tableText) tableText->text = ShownName(club.clubName) + " Table";
    if (styleText) styleText->text = free ? "Free Style" : "Black & White";
    if (entryText) entryText->text = "Entry Fee : " + std::to_string(club.fee);
    if (auto* prize = matchingContent ? matchingContent->Find("CoinBox/Prize") : nullptr)
        prize->GetComponent<engine::Text>()->text = std::to_string(club.TotalPrize());
    carromPlayerDetail1 = UserRecord(4);
    if (playerName1) playerName1->text = ShownName(carromPlayerDetail1.name);
    if (playerImage1) {
        playerImage1->color = engine::Color::White();
        playerImage1->picture =
            Ui::Picture(app(), "UISprite/Avatar/" + std::to_string(carromPlayerDetail1.imageId));
    }
    ClearOpponent();
    if (randomPanel) randomPanel->SetActive(online);
    if (friendPanel) friendPanel->SetActive(!online);
    if (searchingText) searchingText->text = kSearchingText;

    if (!online) {
        if (searchingSpinner) searchingSpinner->SetActive(false);
        // A stored private room means that a friend match was under way, so it is resumed instead
        // of asking the server for a new one.
        if (const auto stored = prefs->PrivateRoomName()) {
            search_->Start(prefs->GameStyle(), club.fee, prefs->GameType(), *stored);
            resumeCoroutine_ = StartCoroutine(WaitingToResumingGame());
        } else {
            // The stored code is the one a player joined with, or empty when the player opens a
            // room; the server then supplies the code.
            CreatePrivateMatch(club.fee, prefs->JoinRoomCode());
        }
        return;
    }
    if (livePlayerText)
        livePlayerText->text = std::string(kPlayersLabel) + std::to_string(club.totalOnlinePlayer);
    if (searchingSpinner) searchingSpinner->SetActive(true);
    // The flags are reset before the routine starts, otherwise a finished run from an earlier
    // search would let it skip the animation.
    animationFinished_ = false;
    animationLastIndex_ = -1;
    if (imageAnimation) imageAnimation->Restart();
    matchingCoroutine_ = StartCoroutine(StartOnlineMatching());
}

// ---------------------------------------------------------------------------------------------------
// Random search

double MatchingView::SearchSeconds(std::string_view range, engine::Random& random) {
    // Expects exactly two numbers with one comma between them; any other shape gives the default
    // length.
    const auto comma = range.find(',');
    if (comma == std::string_view::npos || range.find(',', comma + 1) != std::string_view::npos)
        return kSearchSeconds;
    const int from = WholeOrZero(range.substr(0, comma));
    const int to = WholeOrZero(range.substr(comma + 1));
    // "3,9" adds a random 3 to 9 range to the earliest accept time. When the second number is not
    // larger, as in "5,5" or "5,2", the first is used as it is. An unreadable part counts as 0.
    return kEarliestAccept + (to > from ? random.Range(from, to) : from);
}

// Drives the random search: first the animation, then either the room service or a short wait for
// a bot, depending on the stored matching type. It wakes about once a second, so the deadlines are
// met to within that step.
engine::Routine MatchingView::StartOnlineMatching() {
    engine::Application& a = app();
    const engine::Time& time = a.time();
    PreferenceManager& prefs = *Prefs();
    const double t0 = time.realtimeSinceStartup;
    const double countdown = t0 + MaxWaitTime;
    // From here the field is a clock time. The server may be asked until then, even though the
    // search itself ends at its own deadline.
    MaxWaitTime = countdown;
    const double earliest = t0 + kEarliestAccept;
    const double searchDeadline = t0 + SearchSeconds(prefs.MatchingTimeRangeActiveForBot(), a.random());
    if (backButton) backButton->interactable = true;
    phase_ = Phase::WaitingForAnimation;

    while (!animationFinished_) {
        ShowCountdown(countdown);
        co_await engine::WaitForSecondsRealtime{1};
    }
    // Back works while the animation runs. After that the flow ends by itself, with a match, a bot
    // or an alert.
    if (backButton) backButton->interactable = false;
    const int style = prefs.GameStyle();
    // Built before the branch because both use it: the room search as the name of a room of its
    // own, the bot path with "Bt-" in front.
    const std::string roomName =
        std::to_string(prefs.UserId()) + "-" + Utility::RandomRoomCode(MatchSearch::kRoomCodeLength);

    if (prefs.matchingType() == Constant::GameType::ONLINE) {
        phase_ = Phase::Searching;
        if (!search_->Start(style, onlineClub.fee, std::string(Constant::GameType::ONLINE), roomName)) {
            Alert(std::string(Constant::AlertMessage::NoTableFound), true);
            co_return;
        }
        for (;;) {
            ShowCountdown(countdown);
            const double now = time.realtimeSinceStartup;
            // A room that fills at once is still held until the earliest accept time. At the
            // deadline the loop ends without a match too; RequestPlayerData then tells the two
            // cases apart by the member count.
            const bool found = now >= earliest && search_->Matched();
            if (found || now >= searchDeadline) break;
            co_await engine::WaitForSecondsRealtime{1};
        }
        // Ends the callbacks but not the room or the connection, which the next step still needs.
        // Once stopped, the search will not answer the coming leave with a reconnection.
        search_->Stop();
        // Cleared before the call, because RequestPlayerData puts a new routine into the same
        // handle; clearing it afterwards would lose that one.
        matchingCoroutine_ = {};
        RequestPlayerData();
        co_return;
    }

    // No room service for this account: the server gives a bot after a short, human-looking wait.
    phase_ = Phase::WaitingForBot;
    const double botAt = time.realtimeSinceStartup + a.random().Range(2, 5);
    while (time.realtimeSinceStartup < botAt) {
        ShowCountdown(countdown);
        co_await engine::WaitForSecondsRealtime{1};
    }
    search_->Stop();
    const std::string botRoom = "Bt-" + roomName;
    // Stored like a real room's name. The server's answer may name a different room, which then
    // replaces it.
    prefs.OnlineRoomName(botRoom);
    matchingCoroutine_ = {};
    GetPlayerList(std::to_string(prefs.UserId()), botRoom);
}

// Decides what the search has produced: two or more members go to the server by id, a user left
// alone gives up the room first. A room lost in the meantime ends in the alert.
void MatchingView::RequestPlayerData() {
    OnlineMatchFinder& finder = app().Get<OnlineMatchFinder>();
    RoomClient& client = finder.Client();
    const int me = Prefs()->UserId();
    if (!client.InRoom()) {
        Alert(std::string(Constant::AlertMessage::NoTableFound), true);
        return;
    }
    std::string ids;
    for (const RoomMember& m : client.Room().members) {
        // Members without a positive id are left out, so 42, 0 and 7 give "42,7". The size check
        // below still counts all members.
        if (m.userId <= 0) continue;
        if (!ids.empty()) ids += ",";
        ids += std::to_string(m.userId);
    }
    if (client.Room().members.size() < 2) {
        // Nobody came: the room is closed to late comers before it is left for good.
        client.SetRoomTtl(OnlineMatchFinder::PLAYER_TTL_Exit, OnlineMatchFinder::EMPTY_ROOM_TTL_Exit);
        finder.LockRoom();
        finder.LeaveRoom(false);
        finder.LeaveLobby();
        // Just the user's own id is sent on; the server's answer may then name a bot as the
        // opponent.
        matchingCoroutine_ = StartCoroutine(CheckInLobby(false, std::to_string(me)));
        return;
    }
    finder.LockRoom();  // full: closing it only hides it from the lobby
    matchingCoroutine_ = StartCoroutine(CheckInLobby(true, ids));
}

// The ids are taken by value because the routine outlives the call that started it, and a
// reference to the caller's string would be left hanging.
engine::Routine MatchingView::CheckInLobby(bool found, std::string ids) {
    const engine::Time& time = app().time();
    OnlineMatchFinder& finder = app().Get<OnlineMatchFinder>();
    if (!found) {
        phase_ = Phase::LeavingLobby;
        // Leaving is asked for but completes later. Disconnecting waits until the client reports
        // neither lobby nor room, so the connection is not cut while the leave is still on its
        // way.
        while (finder.Client().InLobby() || finder.Client().InRoom())
            co_await engine::WaitForSecondsRealtime{kLobbyPollSeconds};
        finder.Client().Disconnect();
    }
    matchingCoroutine_ = {};
    // MaxWaitTime is a clock time by now. If leaving took too long, no match is created that the
    // user would have stopped expecting.
    if (time.realtimeSinceStartup <= MaxWaitTime) {
        GetPlayerList(ids, Prefs()->OnlineRoomName().value_or(""));
    } else {
        Alert(std::string(Constant::AlertMessage::NoTableFound), true);
    }
}

// ---------------------------------------------------------------------------------------------------
// The server's match

void MatchingView::GetPlayerList(const std::string& ids, const std::string& roomName) {
    PreferenceManager& prefs = *Prefs();
    // While this phase lasts, a further start status in the room is ignored, so one start does not
    // send two requests.
    phase_ = Phase::AskingServer;
    // Copied into the callback and compared there; closing or reopening the screen changes the
    // field, and the late answer is then discarded.
    const int generation = generation_;
    MatchingView* self = this;
    const bool sent =
        SendAction(*this, "createMatchHistory",
                   ServerActions::CreateMatchHistory(ClientFields::Of(app()), ParseIds(ids), roomName,
                                                     onlineClub.fee, prefs.GameType(), prefs.GameStyle(),
                                                     DateUtility::DeviceOffsetMinutes()),
                   [self, generation](const std::string&, const Payload&, int code,
                                      const std::optional<std::string>& result, const std::string&) {
                       if (generation == self->generation_) self->OnCreateMatchAnswer(code, result);
                   });
    if (!sent) Alert(std::string(Constant::AlertMessage::NetworkError), true);
}

// Sorts out the failures first, each with an alert that leaves the screen, and then stores what
// the match scene needs before the coins fly.
void MatchingView::OnCreateMatchAnswer(int code, const std::optional<std::string>& result) {
    const bool empty = !result || result->empty();
    const ServerAnswer<MatchData> answer = DecodeAnswer<MatchData>("createMatchHistory", code, result);
    const CreateMatchOutcome outcome = HandleCreateMatchAnswer(answer, empty);
    if (outcome.kind == CreateMatchOutcome::Kind::NetworkIssue) return Alert(outcome.message, true);
    if (outcome.kind == CreateMatchOutcome::Kind::Refused)
        return Alert(
            outcome.message.empty() ? std::string(Constant::AlertMessage::NetworkError) : outcome.message,
            true);
    const MatchInfo& info = answer.record.matchInfo;
    // Checked here because Setplayers would otherwise end silently and leave the screen waiting.
    if (!Opponent(info)) {
        engine::LogWarning("matching: the server's match " + info.matchId + " names no opponent");
        return Alert(std::string(Constant::AlertMessage::NetworkError), true);
    }
    PreferenceManager& prefs = *Prefs();
    GameUtility* session = GameUtility::Instance(app());
    if (session) {
        session->currentMatchWinningCoins = 0;
        session->matchId = info.matchId;
        session->IsTakeActionToChangeScene = true;
        session->currentMatchWinningCoins = outcome.winningCoins;
    }
    prefs.MatchDetailData(MatchInfoText(answer.body, info));
    bool bot = false;
    if (InGameType(Constant::GameType::ONLINE)) {
        // The server can move the players to another room; its name must replace the stored one,
        // as that is the name a later resume uses.
        if (outcome.changedRoomId) prefs.OnlineRoomName(*outcome.changedRoomId);
        bot = outcome.isBotMatch;
        // Written for both outcomes, so that an earlier bot match does not leave its mark on a
        // match between people.
        prefs.IsBotPlayerGame(bot);
    }
    playersCoroutine_ = StartCoroutine(Setplayers(info, bot));
}

// Takes the match by value, since it is suspended while the coins fly and the decoded answer is
// gone by then. It shows the opponent, waits for the coins, fills in both player records and loads
// the scene.
engine::Routine MatchingView::Setplayers(MatchInfo info, bool isBotGame) {
    const PlayerInfo* found = Opponent(info);
    if (!found) co_return;
    const PlayerInfo opponent = *found;
    // From here SetPlayerInfo leaves the opponent's seat alone, so that a member who leaves the
    // room does not blank the name just shown.
    phase_ = Phase::CoinAnimation;
    ShowOpponent(opponent.nickName, opponent.imageId);
    if (searchingSpinner) searchingSpinner->SetActive(false);
    if (searchingText) searchingText->text = kMatchStartingText;
    PlaySound(app(), AudioKey::CoinBettings, false);

    // The animation outlives this routine when the screen closes while the coins fly, and then
    // lands its last coin into nothing of the routine's own frame.
    auto opponentCoinsLanded = std::make_shared<bool>(true);
    if (CoinAnimation* coins = CoinAnimation::Of(app())) {
        auto slot = [](engine::Image* image) {
            // Without an avatar image the coins start from a fixed point, so the animation can
            // still run.
            if (!image) return Vec2{540, 800};
            return image->gameObject().GetComponent<engine::RectTransform>()->rect().center();
        };
        if (auto* box = matchingContent ? matchingContent->Find("CoinBox") : nullptr) {
            coins->coinBoxDestination = box->GetComponent<engine::RectTransform>()->rect().center();
        }
        *opponentCoinsLanded = false;
        // Both seats pay in, but just the second call reports back. The routine waits for that
        // report, and without a coin animation the flag stays true and there is no wait.
        coins->Collect(kMatchingCoins, "MATCHING", slot(playerImage1));
        coins->Collect(kMatchingCoins, "MATCHING", slot(playerImage2),
                       [opponentCoinsLanded](bool) { *opponentCoinsLanded = true; });
    }
    while (!*opponentCoinsLanded) co_await engine::WaitForSecondsRealtime{0.5};

    if (AudioManager* audio = AudioManager::Of(app())) audio->Stop(AudioKey::Background);
    GameUtility* session = GameUtility::Instance(app());
    PreferenceManager& prefs = *Prefs();
    // The waiting is over, so the handle is cleared before an alert or a scene change can lead to
    // StopRoutines.
    playersCoroutine_ = {};
    if (isBotGame) {
        if (session) {
            session->CarromPlayerDetail1 = UserRecord(3);
            session->CarromPlayerDetail2 = OpponentRecord(opponent, PlayerType::BOT);
        }
        // With the hook set no real scene is needed, so the check is skipped. Otherwise a game
        // without the bot scene tells the user instead of trying to load it.
        if (!loadScene && !app().scenes().Has(Constant::SceneName::OnlineWithBot)) {
            Alert(kBotNotAvailable, true);
            co_return;
        }
        LoadScene(std::string(Constant::SceneName::OnlineWithBot));
        co_return;
    }
    const RoomClient& client = app().Get<OnlineMatchFinder>().Client();
    if (client.InRoom()) {
        // The style written by the room's creator overrides this device's own setting, because
        // both sides must play by the same rules. Any value other than 0 or 1 is ignored and the
        // setting stands.
        const std::int32_t mode = TurnExtensions::GetPlayMode(client.Room().properties);
        if (mode == 0 || mode == 1) prefs.GameStyle(mode);
    }
    if (session) {
        session->CarromPlayerDetail1 = UserRecord(4);
        session->CarromPlayerDetail2 = OpponentRecord(opponent, PlayerType::USER);
    }
    // The search lets go of the connection before the scene loads; the room stays joined for the
    // match to take over.
    search_->Stop();
    LoadScene(std::string(Constant::SceneName::Online));
}

// ---------------------------------------------------------------------------------------------------
// The room's members

void MatchingView::SetPlayerInfo(const std::vector<RoomMember>& members) {
    // Runs for each change the search reports, and with an empty list when there is no room. It
    // keeps hasOpponent up to date, which StartFriendMatching checks before it starts a match.
    PreferenceManager& prefs = *Prefs();
    carromPlayerDetail1 = UserRecord(4);
    const RoomMember* other = nullptr;
    for (const RoomMember& m : members)
        if (m.userId != prefs.UserId() && m.userId > 0) {
            other = &m;
            break;
        }
    hasOpponent = other != nullptr;
    if (!other) {
        carromPlayerDetail2 = {};
        // During the coin animation and the scene change the seat shows the server's opponent and
        // must not be cleared.
        if (phase_ != Phase::CoinAnimation && phase_ != Phase::SceneLoading) ClearOpponent();
        return;
    }
    // The room names a member "name,imageId".
    const auto comma = other->nickname.find(',');
    // "Guest,12" gives the name "Guest" and picture 12; "Guest" without a comma keeps the whole
    // text and uses picture 0. An empty name becomes "Player".
    std::string name = other->nickname.substr(0, comma);
    const int imageId =
        comma == std::string::npos ? 0 : WholeOrZero(std::string_view(other->nickname).substr(comma + 1));
    if (name.empty()) name = "Player";
    // A provisional record with neutral rank and coins, since the room carries just a name and a
    // picture. The match itself gets the fuller record that OpponentRecord makes from the server's
    // answer.
    carromPlayerDetail2 =
        PlayerDetail(other->userId, ShownName(name), imageId, MenType::BLACK, PlayerType::USER, 0, "0",
                     std::nullopt, "World", 4, prefs.strikerSelectedName());
    if (phase_ != Phase::CoinAnimation && phase_ != Phase::SceneLoading) ShowOpponent(name, imageId);
}

// ---------------------------------------------------------------------------------------------------
// Friend rooms

void MatchingView::CreatePrivateMatch(int entryFee, const std::string& roomName) {
    // Asks the server for a friend table. An empty name requests a new room, a given one joins the
    // room with that code; OnPrivateMatchAnswer gets the same text back to tell the two apart.
    phase_ = Phase::CreatingPrivateRoom;
    const int generation = generation_;
    MatchingView* self = this;
    // The answer comes after this call has returned, so the callback holds its own copy of the
    // name.
    const std::string sentRoom = roomName;
    const bool sent = SendAction(
        *this, "createMatchHistoryWithoutPlayerIds",
        ServerActions::CreateMatchHistoryWithoutPlayerIds(ClientFields::Of(app()), entryFee, roomName,
                                                          Prefs()->GameStyle()),
        [self, generation, sentRoom](const std::string&, const Payload&, int code,
                                     const std::optional<std::string>& result, const std::string&) {
            if (generation == self->generation_) self->OnPrivateMatchAnswer(sentRoom, code, result);
        });
    if (!sent) Alert(std::string(Constant::AlertMessage::NetworkError), true);
}

void MatchingView::OnPrivateMatchAnswer(const std::string& roomSent, int code,
                                        const std::optional<std::string>& result) {
    const ServerAnswer<MatchData> answer =
        DecodeAnswer<MatchData>("createMatchHistoryWithoutPlayerIds", code, result);
    // A failure must not leave the screen waiting for nothing: every one of them says so.
    if (!answer.answered || !answer.decoded)
        return Alert(std::string(Constant::AlertMessage::NetworkError), true);
    const std::string& status = answer.Status();
    if (status == RequestStatusWord::OK) {
        const MatchInfo& info = answer.record.matchInfo;
        // Someone who joins takes over the style of the room, whatever was chosen on this device.
        // Values other than 0 and 1 leave the setting as it is.
        if (info.gameStyle == 0 || info.gameStyle == 1) Prefs()->GameStyle(info.gameStyle);
        if (styleText) styleText->text = info.gameStyle == 1 ? "Free Style" : "Black & White";
        // A code that was sent remains the room's name; the server's id is used when the room is
        // new. With neither, there is nothing to join.
        const std::string room = roomSent.empty() ? info.roomId : roomSent;
        if (room.empty()) return Alert(std::string(Constant::AlertMessage::NetworkError), true);
        friendCoroutine_ = StartCoroutine(StartFriendMatching(room));
        return;
    }
    if (status == RequestStatusWord::FAIL) {
        // Not enough coins: the store is where to get more (the home scene wires the dialog's button).
        engine::Application* a = &app();
        // The follow-up captures the application rather than the view, because it runs after the
        // alert has taken the user off this screen.
        return Alert(answer.record.requestStatus.message, true, [a] {
            if (NotenoughCoin* dialog = NotenoughCoin::Of(*a)) dialog->OnPurchasCoin();
        });
    }
    if (status == RequestStatusWord::ROOM_NOT_EXIST) {
        // Without this the next friend table would send the same dead code again.
        Prefs()->JoinRoomCode("");
        return Alert(std::string(Constant::AlertMessage::RoomCode), true);
    }
    Alert(answer.record.requestStatus.message.empty() ? std::string(Constant::AlertMessage::NetworkError)
                                                      : answer.record.requestStatus.message,
          true);
}

// Joins the room under its code and then waits without a time limit, since a friend may take long
// to come. The back button ends the wait through StopRoutines.
engine::Routine MatchingView::StartFriendMatching(std::string roomCode) {
    PreferenceManager& prefs = *Prefs();
    phase_ = Phase::WaitingForFriend;
    // The share and copy buttons read this field, so it is set before the room is actually joined.
    roomCode_ = roomCode;
    if (roomCodeText) roomCodeText->text = std::string(kRoomCodeLabel) + roomCode;
    if (!search_->Start(prefs.GameStyle(), onlineClub.fee, prefs.GameType(), roomCode)) {
        Alert(std::string(Constant::AlertMessage::NetworkError), true);
        co_return;
    }
    if (searchingSpinner) searchingSpinner->SetActive(false);
    const RoomClient& client = app().Get<OnlineMatchFinder>().Client();
    for (;;) {
        co_await engine::WaitForSecondsRealtime{1};
        if (!search_->Matched()) continue;
        // The room is full, yet no member has a positive id different from the user's. There is
        // nobody to play, so the screen is left.
        if (!hasOpponent) {
            // Cleared first, because leaving calls StopRoutines, which would otherwise stop this
            // very routine.
            friendCoroutine_ = {};
            OnBackPressed();
            co_return;
        }
        // One device writes the start status, so it is not set twice. The write starts no request
        // here; OnRoomPropertiesUpdate does that when the status arrives.
        if (client.IsMasterClient()) {
            TurnExtensions room(app().Get<RoomClient>(), {});
            room.SetPlayingRoomStatus(OnStartMatchRoomStatus::StartMatch,
                                      std::string(Constant::GameType::FRIEND));
        }
        friendCoroutine_ = {};
        co_return;
    }
}

// Starts the server request once the room says that the match begins. Updates that do not carry
// the status key are ignored, so an old status does not start anything again when some other
// property changes.
void MatchingView::OnRoomPropertiesUpdate(const RoomNotification& note) {
    if (!isShow) return;
    if (!note.properties.contains(std::string(TurnExtensions::Callback_Key_OnStartMatchRoomStatus))) return;
    const RoomClient& client = app().Get<OnlineMatchFinder>().Client();
    if (!client.InRoom()) return;
    const RoomTable& room = client.Room().properties;
    if (TurnExtensions::GetPlayingRoomStatus(room) != OnStartMatchRoomStatus::StartMatch) return;
    // The request or the match is already under way, so a repeated status must not begin a second
    // one.
    if (phase_ == Phase::AskingServer || phase_ == Phase::CoinAnimation || phase_ == Phase::SceneLoading)
        return;
    if (TurnExtensions::GetPlayingMatchType(room) == Constant::GameType::ONLINE) return RequestPlayerData();
    // Ends the search's callbacks while the room itself stays joined; its members are read just
    // below.
    search_->Stop();
    std::string ids;
    for (const RoomMember& m : client.Room().members) {
        if (m.userId <= 0) continue;
        if (!ids.empty()) ids += ",";
        ids += std::to_string(m.userId);
    }
    // The name stored on joining is preferred; the room's own name stands in if the stored one has
    // been forgotten.
    GetPlayerList(ids, Prefs()->PrivateRoomName().value_or(client.Room().name));
}

// Called on each join, a rejoin included. It shows the name of the room actually joined and sends
// the invitation when the room was opened to challenge a friend.
void MatchingView::OnFriendRoomJoined(const std::string& roomName) {
    PreferenceManager& prefs = *Prefs();
    if (InGameType(Constant::GameType::ONLINE)) return;
    prefs.PrivateRoomName(roomName);
    roomCode_ = roomName;
    if (roomCodeText) roomCodeText->text = std::string(kRoomCodeLabel) + roomName;
    const std::string challenged = prefs.ChallegePlayer();
    if (challenged.empty()) return;
    // Cleared before it is read further, so a rejoin does not invite the friend a second time, and
    // a malformed entry does not come up again.
    prefs.ChallegePlayer("");
    const auto comma = challenged.find(',');
    // The entry has the form "id,name": "17,Guest" invites user 17 and shows "Guest invited".
    // Without a comma or a positive id nobody is invited.
    const int friendId = WholeOrZero(std::string_view(challenged).substr(0, comma));
    if (friendId <= 0 || comma == std::string::npos) {
        engine::LogWarning("matching: the stored challenge names no friend; nobody is invited");
        return;
    }
    quorvane::NativeUtility::Of(app()).ShowToast(ShownName(challenged.substr(comma + 1)) + " invited");
    SendRoomNotification(friendId, roomName, prefs.GameStyle());
}

// The room is usable without the invitation, since its code can be shared, so a failure is logged
// and not shown. The callback captures nothing and so does not depend on the view.
void MatchingView::SendRoomNotification(int inviteFriendId, const std::string& roomId, int gameStyle) {
    SendAction(*this, "inviteUser",
               ServerActions::InviteUser(ClientFields::Of(app()), inviteFriendId, roomId, gameStyle),
               [](const std::string&, const Payload&, int code, const std::optional<std::string>&,
                  const std::string&) {
                   if (code != 200)
                       engine::LogWarning("matching: the invitation was not delivered (" +
                                          std::to_string(code) + ")");
               });
}

// ---------------------------------------------------------------------------------------------------
// Resuming

void MatchingView::ResumeGame() {
    // Returns to a match whose room name is still stored. Type, style and fee come from the
    // preferences too, so a caller must write them first, as OnRoomDetailsAnswer does.
    PreferenceManager& prefs = *Prefs();
    // This path does not go through Open, so it registers with the finder itself under the same
    // flag.
    if (!listening_) {
        app().Get<OnlineMatchFinder>().AddCallback(this);
        listening_ = true;
    }
    if (ResumingPanel) ResumingPanel->SetActive(false);
    if (resumeCoroutine_) StopCoroutine(resumeCoroutine_);
    resumeCoroutine_ = {};
    const std::string type = prefs.GameType();
    std::optional<std::string> room;
    if (type == Constant::GameType::ONLINE)
        room = prefs.OnlineRoomName();
    else if (type == Constant::GameType::FRIEND)
        room = prefs.PrivateRoomName();
    // With no stored room there is nothing to resume, and the view is not activated.
    if (!room || room->empty()) return;
    gameObject().SetActive(true);
    isShow = true;
    if (matchingContent) matchingContent->SetActive(false);
    if (joinRoomContent) joinRoomContent->SetActive(false);
    if (!search_->Start(prefs.GameStyle(), prefs.EntryFee(), type, *room)) return;
    resumeCoroutine_ = StartCoroutine(WaitingToResumingGame());
}

// Waits for both players to be back in the room, then loads the match without asking the server
// again. When the time runs out, the room is given up and the screen closes.
engine::Routine MatchingView::WaitingToResumingGame() {
    const engine::Time& time = app().time();
    phase_ = Phase::Resuming;
    if (ResumingPanel) ResumingPanel->SetActive(true);
    const double deadline = time.realtimeSinceStartup + kResumeSeconds;
    for (;;) {
        if (resumingTimeText) resumingTimeText->text = Countdown(deadline - time.realtimeSinceStartup);
        // Tested before the deadline, so an opponent who returns on the last tick still counts.
        if (search_->Matched()) {
            if (AudioManager* audio = AudioManager::Of(app())) audio->Stop(AudioKey::Background);
            // Stopping keeps the room joined, which the match scene needs; leaving here would give
            // up the seat just regained.
            search_->Stop();
            resumeCoroutine_ = {};
            LoadScene(std::string(Constant::SceneName::Online));
            co_return;
        }
        if (time.realtimeSinceStartup >= deadline) break;
        co_await engine::WaitForSecondsRealtime{1};
    }
    PreferenceManager& prefs = *Prefs();
    // The name is forgotten after a failed wait, otherwise each later resume would wait for the
    // same room again.
    if (prefs.GameType() == Constant::GameType::ONLINE) {
        prefs.OnlineRoomName(std::nullopt);
    } else {
        prefs.PrivateRoomName(std::nullopt);
        prefs.JoinRoomCode("");
    }
    // Must come before OnBackPressed, whose StopRoutines would otherwise stop the routine that is
    // making the call.
    resumeCoroutine_ = {};
    OnBackPressed();
}

// ---------------------------------------------------------------------------------------------------
// Join by code

void MatchingView::ShowJoinRoomView() {
    // Opens the form with a slightly transparent background, whereas the table view uses an opaque
    // one.
    Open(true, 0.94f);
    phase_ = Phase::JoiningByCode;
    if (randomPanel) randomPanel->SetActive(false);
    if (friendPanel) friendPanel->SetActive(true);
    ClearOpponent();
    if (roomCodeInput) roomCodeInput->SetTextWithoutNotify("");
}

void MatchingView::JoinPrivateRoom() {
    if (!Utility::IsNetworkAvaliable(app())) {
        // The alert does not leave the screen, so the player can try again with the code still in
        // the field.
        Alert(std::string(Constant::AlertMessage::NetworkErrorConnection), false);
        return;
    }
    const std::string code = Trimmed(roomCodeInput ? roomCodeInput->text() : "");
    if (code.empty()) return;
    // Puts the trimmed code back so that the field shows exactly what is sent, without raising the
    // field's change event.
    if (roomCodeInput) roomCodeInput->SetTextWithoutNotify(code);
    GetRoomDetails(code, true);
}

// Asks the server what has become of a room before joining it. isManual marks a code the player
// typed; it goes to the server and also decides whether a free room leads on to the table.
void MatchingView::GetRoomDetails(const std::string& roomName, bool isManual) {
    const int generation = generation_;
    MatchingView* self = this;
    const bool sent = SendAction(
        *this, "getMatchDetailsByRoomId",
        ServerActions::GetMatchDetailsByRoomId(ClientFields::Of(app()), roomName, isManual),
        [self, generation, roomName, isManual](const std::string&, const Payload&, int code,
                                               const std::optional<std::string>& result, const std::string&) {
            if (generation == self->generation_) self->OnRoomDetailsAnswer(roomName, isManual, code, result);
        });
    if (!sent) Alert(std::string(Constant::AlertMessage::NetworkError), true);
}

// Works in two steps: the first switch ends the cases without a usable match, and the second acts
// on the match record, which is not read before then.
void MatchingView::OnRoomDetailsAnswer(const std::string& room, bool isManual, int code,
                                       const std::optional<std::string>& result) {
    PreferenceManager& prefs = *Prefs();
    const bool empty = !result || result->empty();
    const ServerAnswer<MatchData> answer = DecodeAnswer<MatchData>("getMatchDetailsByRoomId", code, result);
    const RoomDetailsOutcome outcome = HandleRoomDetailsAnswer(answer, empty, prefs.UserId(), false);
    using Kind = RoomDetailsOutcome::Kind;
    const auto forget = [&prefs] {
        prefs.PrivateRoomName(std::nullopt);
        prefs.JoinRoomCode("");
    };
    switch (outcome.kind) {
        case Kind::NetworkIssue:
            return Alert(outcome.message, true);
        case Kind::RoomNotExist:
            // The code may be mistyped, so the form stays open for another try.
            return Alert(outcome.message, false);
        case Kind::Other:
            if (!outcome.message.empty()) Alert(outcome.message, false);
            return;
        default:
            break;
    }
    const MatchInfo& info = answer.record.matchInfo;
    GameUtility* session = GameUtility::Instance(app());
    if (session) session->matchId = info.matchId;
    // The code has served its purpose with this answer. The free room below is the one case that
    // stores it again.
    prefs.JoinRoomCode("");
    bool mine = false;
    // Tells whether the user is one of the room's players; the Lost case needs it.
    for (const PlayerInfo& p : info.playerInfoList) mine = mine || p.userId == prefs.UserId();
    switch (outcome.kind) {
        case Kind::Resume: {
            const PlayerInfo* other = Opponent(info);
            if (!other) return Alert(std::string(Constant::AlertMessage::NetworkError), true);
            // ResumeGame reads type, room name, style and fee from the preferences, so all of them
            // are written before it is called.
            prefs.GameType(std::string(Constant::GameType::FRIEND));
            prefs.PrivateRoomName(room);
            if (info.gameStyle == 0 || info.gameStyle == 1) prefs.GameStyle(info.gameStyle);
            prefs.EntryFee(info.entryFee);
            if (session) {
                session->currentMatchWinningCoins = 0;
                session->CarromPlayerDetail1 = UserRecord(3);
                session->CarromPlayerDetail2 = OpponentRecord(*other, PlayerType::USER);
                // The first prize entry is the winner's amount here; an empty list counts as 0
                // rather than being read.
                session->currentMatchWinningCoins = info.prize.empty() ? 0 : info.prize.front().coin;
            }
            return ResumeGame();
        }
        case Kind::RoomFree: {
            // Must come before Show: with a private room still stored, Show would try to resume
            // that room instead of joining this one.
            forget();
            if (!isManual) return;
            const ServerSession* s = ServerSession::Instance(app());
            const OnlineClub* table = nullptr;
            if (s)
                for (const OnlineClub& club : s->OnlineClubs)
                    if (club.fee == info.entryFee) table = &club;
            if (!table) return Alert(kNoTableForRoom, false);
            if (info.gameStyle == 0 || info.gameStyle == 1) prefs.GameStyle(info.gameStyle);
            prefs.GameType(std::string(Constant::GameType::FRIEND));
            // Show passes this stored code on to CreatePrivateMatch, which is how the typed room
            // gets joined.
            prefs.JoinRoomCode(room);
            // Copied because Show takes a reference and goes on working, while the pointer leads
            // into the session's own list.
            const OnlineClub club = *table;
            return Show(club);
        }
        case Kind::Won:
            forget();
            return Alert(outcome.message, false);
        case Kind::Lost:
            // The stored names are dropped when the match was the user's own or is still marked
            // active. Otherwise the code belonged to other players and the stored names are kept.
            if (mine || info.status == MatchStatusWord::ACTIVE) forget();
            return Alert(outcome.message, false);
        default:
            return;
    }
}

// ---------------------------------------------------------------------------------------------------
// Buttons

void MatchingView::OnBackPressed() {
    PlaySound(app(), AudioKey::ButtonClick, false);
    const bool online = InGameType(Constant::GameType::ONLINE);
    search_->Leave();
    // Leave judges by the type of the last started search; this goes by the stored type. That
    // matters when a friend screen closes before its own search began and the last one was online.
    if (!online) {
        Prefs()->PrivateRoomName(std::nullopt);
        Prefs()->JoinRoomCode("");
    }
    Dismiss();
    // Called last, when the view is closed and its routines are stopped, so the listener may open
    // it again.
    if (onLeft) onLeft();
}

// Closes the view without leaving the room, which is the difference from OnBackPressed. Calling it
// twice does no harm, since each step checks or resets its own state.
void MatchingView::Dismiss() {
    // Answers still on their way now carry an old number and are dropped by their callbacks.
    ++generation_;
    if (listening_) app().Get<OnlineMatchFinder>().RemoveCallback(this);
    listening_ = false;
    StopRoutines();
    if (search_) search_->Stop();
    isShow = false;
    phase_ = Phase::Closed;
    if (roomCodeInput) roomCodeInput->SetTextWithoutNotify("");
    if (ResumingPanel) ResumingPanel->SetActive(false);
    gameObject().SetActive(false);
}

// Fills the room code into the text from the preferences, at each place where the marker stands. A
// text without the marker goes out unchanged, and an empty one is replaced by a built-in sentence.
std::string MatchingView::ShareMessage() const {
    std::string message = Prefs()->ShareMatchMsg();
    // The search goes on behind the inserted code, so the loop ends even if the code itself
    // contained the marker.
    for (auto at = message.find(kRoomCodeMarker); at != std::string::npos;
         at = message.find(kRoomCodeMarker, at + roomCode_.size()))
        message.replace(at, kRoomCodeMarker.size(), roomCode_);
    if (message.empty()) message = "Join my carrom table with the room code " + roomCode_;
    return message;
}

void MatchingView::OnShare() {
    Utility::OnShare(app(), ShareMessage());
}

void MatchingView::OnWhatsAppShare() {
    Utility::OnShare(app(), ShareMessage(), kWhatsApp);
}

void MatchingView::CopyCode() {
    Utility::CopyCode(app(), roomCode_);
}

void MatchingView::OnMusicOnOff(bool willChangeValue) {
    PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    if (willChangeValue) {
        prefs->IsMusicOnOff(!prefs->IsMusicOnOff());
        if (AudioManager* audio = AudioManager::Of(app())) {
            // Read after the flip, so this is the new value: music starts or stops at once, not at
            // the next scene.
            if (prefs->IsMusicOnOff())
                audio->Play(AudioKey::Background);
            else
                audio->Stop(AudioKey::Background);
        }
    }
    RefreshSwitches();
}

// Flips the stored setting and redraws the icon; unlike the music switch it neither starts nor
// stops a sound.
void MatchingView::OnSoundOnOff(bool willChangeValue) {
    PreferenceManager* prefs = Prefs();
    if (!prefs) return;
    if (willChangeValue) prefs->IsSoundOnOff(!prefs->IsSoundOnOff());
    RefreshSwitches();
}

}  // namespace CarromOnline
