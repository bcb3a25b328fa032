/*
 * Runs the friends screen: it picks the list or the login view, fetches one list from the server
 * and draws it as rows. Show leads through SetData to SelectList, which draws what is already held
 * and asks the server again; OnAnswer stores the reply in friends and redraws through
 * SetFriendList. Friends and requests arrive in the same list, and the selected tab decides which
 * of them are drawn. Rows are pooled in cells, hidden and refilled on each redraw, and destroyed
 * in Dismiss. Build must come first, as the other methods use the pointers it sets.
 */
#include "account/FriendsPanel.h"

#include <algorithm>
#include <cctype>

#include "account/FriendCell.h"
#include "account/LoginController.h"
#include "account/SocialLogin.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "server/AlertDialog.h"
#include "server/DateUtility.h"
#include "server/NativeUtility.h"
#include "server/PreferenceManager.h"
#include "server/ServerActions.h"
#include "server/ServerSession.h"
#include "server/Utility.h"
#include "shell/AudioManager.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/HomeUi.h"
#include "shell/Placeholder.h"
#include "shell/PopUpHeader.h"

namespace Carrom {

using engine::Color;

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower has undefined behaviour
// for negative values, which a plain char can hold for bytes outside ASCII.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// True for empty text as well, since std::all_of holds over an empty range. Callers rely on that
// to treat an empty search field as no search.
bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Without a server session there is nothing to show the dialog, and the message is dropped.
void Alert(engine::Application& app, std::string_view message) {
    if (ServerSession* session = ServerSession::Instance(app))
        session->ShowAlert(std::string(message), "OK", "", [](AlertDialog& dialog) { dialog.Dismiss(); });
}

}  // namespace

FriendsPanel& FriendsPanel::Build(engine::Application& app, engine::GameObject& pages,
                                  HomeController& controller, LoginController& loginController) {
    engine::GameObject& root = HomeUi::Page(pages, "FriendsPanel");
    root.GetComponent<engine::RectTransform>()->Stretch(0, 170, 0, 190);
    FriendsPanel& panel = root.AddComponent<FriendsPanel>();
    panel.homeController = &controller;
    panel.loginController = &loginController;
    // The clock is a replaceable function, so the time-ago texts can be computed for another
    // moment than the device's.
    panel.nowMs = [] { return DateUtility::DeviceNowMs(); };
    HomeUi::Rect(root, "FriendsBackground", HomeUi::kFelt.WithAlpha(0.94f), {0.5f, 0.5f}, {0, 0},
                 {1080, 1560})
        .gameObject()
        .GetComponent<engine::RectTransform>()
        ->Stretch();

    engine::GameObject& list = HomeUi::Page(root, "FriendsListView");
    panel.listView = &list;
    panel.friendsTab =
        &HomeUi::Button(app, list, "FriendsListTab", "Friends", {0, 0}, {40, 30}, {490, 110}, 44);
    panel.friendsTab->onClick.AddListener([p = &panel] { p->OnChallenageSelected(true); });
    panel.requestsTab =
        &HomeUi::Button(app, list, "RequestsListTab", "Requests", {1, 0}, {-40, 30}, {490, 110}, 44);
    panel.requestsTab->onClick.AddListener([p = &panel] { p->OnRequestSelected(); });

    engine::Image& field = HomeUi::Rect(list, "FriendSearchField", Color::Black().WithAlpha(0.45f), {0.5f, 0},
                                        {0, 160}, {1000, 96});
    engine::InputField& input = field.gameObject().AddComponent<engine::InputField>();
    engine::Text& typed = HomeUi::Label(field.gameObject(), "Text", "", {0.5f, 0.5f}, {0, 0}, {960, 80}, 42);
    typed.alignment = engine::TextAnchor::MiddleLeft;
    engine::Text& hint = HomeUi::Label(field.gameObject(), "Placeholder", "Search friends", {0.5f, 0.5f},
                                       {0, 0}, {960, 80}, 42, HomeUi::kCream.WithAlpha(0.45f));
    hint.alignment = engine::TextAnchor::MiddleLeft;
    input.textComponent = &typed;
    input.placeholder = &hint;
    input.characterLimit = 20;
    // The handler ignores the passed text and reads the field itself, so OnSearchTextChanged can
    // also be called directly, as SelectList does.
    input.onValueChanged.AddListener([p = &panel](const std::string&) { p->OnSearchTextChanged(); });
    panel.searchField = &input;

    panel.listContent = &HomeUi::ScrollList(list, "FriendsList", {0.5f, 0}, {0, 280}, {1040, 1040}, 14);
    panel.placeholder = &Placeholder::Build(app, list, "FriendsPlaceholder");
    panel.progressBar = &HomeUi::Label(list, "FriendsProgress", "Loading...", {0.5f, 0}, {0, 700}, {600, 70},
                                       46, HomeUi::kGold)
                             .gameObject();

    engine::GameObject& login = HomeUi::Page(root, "FriendsLoginView");
    panel.loginView = &login;
    HomeUi::Label(login, "FriendsLoginText", "Sign in to play with your friends", {0.5f, 0}, {0, 300},
                  {1000, 80}, 50);
    HomeUi::Button(app, login, "FriendsFacebookLogin", "Sign in with Facebook", {0.5f, 0}, {0, 440},
                   {760, 140}, 50, Color::Rgb(0x7f, 0x9c, 0xe8))
        .onClick.AddListener([p = &panel] { p->LoginWithFacebook(); });

    // The friend room buttons, under both views; what they do is the online tables' (HomeScene).
    engine::Button& play = HomeUi::Button(
        app, root, std::string(HomeScene::ButtonName(HomePlayMode::PlayWithFriend)),
        std::string(HomeScene::Label(HomePlayMode::PlayWithFriend)), {0, 1}, {40, -30}, {490, 130}, 42);
    engine::Button& join = HomeUi::Button(
        app, root, std::string(HomeScene::ButtonName(HomePlayMode::JoinRoomByCode)),
        std::string(HomeScene::Label(HomePlayMode::JoinRoomByCode)), {1, 1}, {-40, -30}, {490, 130}, 42);
    // Without a HomeScene this button would have no handler, so it is disabled. The join button
    // gets its state in Show instead.
    if (HomeScene* scene = app.Find<HomeScene>())
        scene->Bind(HomePlayMode::PlayWithFriend, play);
    else
        play.interactable = false;
    panel.joinButton = &join;
    // Joining asks for the network first; the handler runs from JoinRoomClick.
    join.onClick.AddListener([p = &panel] { p->JoinRoomClick(); });
    HomeUi::Button(app, root, "WhatsappInviteButton", "Invite", {0.5f, 1}, {0, -180}, {400, 100}, 40,
                   Color::Rgb(0x8a, 0x70, 0x5a))
        .onClick.AddListener([p = &panel] { p->OnWhatsappInvite(); });
    // The panel starts hidden; Show activates it.
    root.SetActive(false);
    return panel;
}

void FriendsPanel::Show() {
    // Set before SetData, because the login callback and the row loop in SetFriendList both stop
    // when isShow is false.
    isShow = true;
    HomeScene* scene = app().Find<HomeScene>();
    // Worked out on each opening rather than once in Build, as the scene's handler may be
    // registered later.
    joinButton->interactable = scene && scene->HasHandler(HomePlayMode::JoinRoomByCode);
    gameObject().SetActive(true);
    SetData();
}

void FriendsPanel::SetData() {
    auto* prefs = app().Find<PreferenceManager>();
    if (prefs && prefs->IsFBLogin()) {
        listView->SetActive(true);
        loginView->SetActive(false);
        homeController->popUpHeader->Show("Friends");
        // False means no click sound: the tab is opened by the panel here, not by a tap.
        OnChallenageSelected(false);
        return;
    }
    listView->SetActive(false);
    loginView->SetActive(true);
    homeController->popUpHeader->Show("Friends");
    // The login ends after this method has returned, so the callback first checks that the panel
    // still exists and only then reads its members. It ignores the reported result and runs
    // SetData again, which picks the view from the stored login state: the list after a successful
    // login, the login view otherwise.
    loginController->OnLoginResult = [alive = LifetimeToken(), this](bool, std::string_view,
                                                                     std::string_view) {
        if (alive.expired() || !isShow) return;
        progressBar->SetActive(false);
        SetData();
    };
}

void FriendsPanel::Dismiss() {
    // A panel that is already closed returns here, so a repeated call leaves the shared header
    // alone, which another screen may be using.
    if (!isShow && !gameObject().activeSelf()) return;
    isShow = false;
    if (loginController) loginController->OnLoginResult = nullptr;
    // The rows are destroyed before the vector is cleared, as cells holds plain pointers and is
    // the only way here to reach them.
    for (FriendCell* cell : cells) cell->gameObject().Destroy();
    cells.clear();
    friends.reset();
    // Reset so that the next Show sends a new request even if the last one was still running.
    isRequestInProgress = false;
    homeController->popUpHeader->Dismiss();
    gameObject().SetActive(false);
}

void FriendsPanel::OnChallenageSelected(bool isManual) {
    SelectList(true, isManual);
}

void FriendsPanel::OnRequestSelected() {
    SelectList(false, true);
}

// Switches tabs in three steps: recolour the tabs, start a refresh unless one is running, then
// draw the list already held. Both tabs use the same request, so switching while it runs needs no
// second one; its answer is drawn for whichever tab is selected by then.
void FriendsPanel::SelectList(bool friendsList, bool clicks) {
    if (clicks)
        if (AudioManager* audio = AudioManager::Of(app())) audio->Play(AudioKey::SelectionClick);
    isChallenegeTabSelected = friendsList;
    HomeUi::SetButtonText(*friendsTab, "Friends");
    friendsTab->gameObject().GetComponent<engine::Image>()->color =
        friendsList ? Color::White() : Color::Rgb(0x8a, 0x70, 0x5a);
    requestsTab->gameObject().GetComponent<engine::Image>()->color =
        friendsList ? Color::Rgb(0x8a, 0x70, 0x5a) : Color::White();
    if (!isRequestInProgress) {
        // Must come before RequestFriendList: if sending fails, OnAnswer runs at once, hides the
        // progress text and enables the search. Set afterwards, these lines would undo that. With
        // a list already held, the refresh runs without the progress text.
        progressBar->SetActive(!friends);
        searchField->interactable = friends.has_value();
        RequestFriendList();
    }
    if (!Blank(searchField->text())) {
        // A search does not carry over to the other tab. The text is cleared without notification,
        // so the redraw is called by hand and happens once.
        searchField->SetTextWithoutNotify("");
        OnSearchTextChanged();
    } else {
        SetFriendList(friends, true);
    }
}

void FriendsPanel::RequestFriendList() {
    isRequestInProgress = true;
    const bool sent = SendAction(
        *this, "getAllFriends", ServerActions::GetAllFriends(ClientFields::Of(app())),
        [this](const std::string& action, const Payload&, int code, const std::optional<std::string>& result,
               const std::string&) { OnAnswer(action, code, result); });
    // Nothing was sent, so no callback will come. Calling OnAnswer with an empty result ends the
    // request the usual way; otherwise isRequestInProgress would stay true and block later
    // refreshes until Dismiss.
    if (!sent) OnAnswer("getAllFriends", 0, std::nullopt);
}

// Handles the list request and the accept or refuse action alike: a good answer to either carries
// the full list, which replaces the old one. A failed answer leaves the held list and its rows as
// they are.
void FriendsPanel::OnAnswer(const std::string& action, int resultCode,
                            const std::optional<std::string>& result) {
    const auto answer = DecodeAnswer<FriendResponse>(action, resultCode, result);
    if (answer.IsOk()) {
        friends = answer.record.friends;
        SetFriendList(friends, false);
    }
    // An accept or refuse answer can arrive while the list request is still running, so only the
    // list's own answer ends the progress state.
    if (action == "getAllFriends") {
        isRequestInProgress = false;
        progressBar->SetActive(false);
        searchField->interactable = true;
    }
}

// Matches the text anywhere in the name, ignoring case: "AN" becomes "an" and keeps both "Anna"
// and "Dan". The filter spans friends and requests; SetFriendList then drops those of the other
// tab. Without a list, or with blank text, it passes friends on unfiltered.
void FriendsPanel::OnSearchTextChanged() {
    if (!friends) return SetFriendList(friends, true);
    const std::string needle = Lower(searchField->text());
    if (Blank(needle)) return SetFriendList(friends, true);
    std::vector<Friend> kept;
    for (const Friend& f : *friends)
        if (Lower(f.name).find(needle) != std::string::npos) kept.push_back(f);
    SetFriendList(kept, true);
}

// Hides every pooled row, then reuses rows from the front and builds more only when the pool runs
// out. isCallDirect marks a redraw from data already held: a missing or empty list then shows no
// message, since an answer may still be on its way. After an answer, the same case shows the
// placeholder.
void FriendsPanel::SetFriendList(const std::optional<std::vector<Friend>>& list, bool isCallDirect) {
    for (FriendCell* cell : cells) cell->gameObject().SetActive(false);
    if (!list || list->empty()) {
        if (!isCallDirect) {
            placeholder->SetMessage(std::string(isChallenegeTabSelected ? kNoFriends : kNoRequests));
            placeholder->ShowEmptyDataPlaceholder();
        }
        return;
    }
    placeholder->Dismiss();
    size_t used = 0;
    // Read once, so all rows of a redraw measure from the same moment.
    const std::int64_t now = nowMs ? nowMs() : DateUtility::DeviceNowMs();
    const HomeScene* scene = app().Find<HomeScene>();
    const bool challengeable = scene && scene->HasHandler(HomePlayMode::PlayWithFriend);
    for (const Friend& f : *list) {
        // The two flags are opposites for a wanted entry. On the friends tab (true) a request
        // (true) is skipped; on the requests tab (false) a friend (false) is skipped.
        if (f.isNewRequest == isChallenegeTabSelected) continue;
        if (!isShow) break;
        if (used == cells.size()) {
            FriendCell& cell = FriendCell::Build(app(), listContent->gameObject());
            // Set once per pooled row. The row passes its current record as the argument, so the
            // callback needs no change when the row is refilled.
            cell.OnRequestAction = [this](std::string_view accepted, const Friend& fr) {
                OnRequestAction(accepted, fr);
            };
            cell.OnChallengeFriend = [this](const Friend& fr) { OnChallenge(fr); };
            cells.push_back(&cell);
        }
        cells[used]->gameObject().SetActive(true);
        cells[used]->SetData(f, now);
        // Like the friend room button: only with somewhere to play.
        cells[used]->challengeButton->interactable = challengeable;
        ++used;
    }
    // The list had entries but none for this tab, for example three friends and no request. A
    // search without a match ends here too, so this message also appears on direct redraws.
    if (used == 0) {
        placeholder->SetMessage(std::string(isChallenegeTabSelected ? kNoFriends : kNoRequests));
        placeholder->ShowEmptyDataPlaceholder();
    }
}

// SetFriendList fills the pool from the front and leaves the rest inactive, so pool order is the
// order on screen.
std::vector<FriendCell*> FriendsPanel::ShownCells() const {
    std::vector<FriendCell*> shown;
    for (FriendCell* cell : cells)
        if (cell->gameObject().activeSelf()) shown.push_back(cell);
    return shown;
}

// "1" accepts and any other value refuses. The rows are not touched here; they change when
// OnAnswer receives the new list.
void FriendsPanel::OnRequestAction(std::string_view isRequestAccepted, const Friend& friendData) {
    SendAction(
        *this, "friendRequestAction",
        ServerActions::FriendRequestAction(ClientFields::Of(app()), friendData.userId,
                                           isRequestAccepted == "1"),
        [this](const std::string& action, const Payload&, int code, const std::optional<std::string>& result,
               const std::string&) { OnAnswer(action, code, result); });
}

void FriendsPanel::OnChallenge(const Friend& friendData) {
    HomeScene* scene = app().Find<HomeScene>();
    // Checked again at the click, as the button's state dates from the last redraw.
    if (!scene || !scene->HasHandler(HomePlayMode::PlayWithFriend)) return;
    // The id is the server's; the name is stored as shown, so the tables screen shows it plain too.
    if (auto* prefs = app().Find<PreferenceManager>())
        prefs->ChallegePlayer(friendData.userId + "," +
                              HomeUi::PlainName(friendData.name, FriendCell::kNameCharacters));
    // Runs after the chosen player is stored, as "id,name", so the handler can already read it.
    scene->Run(HomePlayMode::PlayWithFriend);
}

void FriendsPanel::OnWhatsappInvite() {
    if (auto* prefs = app().Find<PreferenceManager>()) homeController->WhatsAppShare(prefs->ShareGameMsg());
}

void FriendsPanel::CreateRoomClick() {
    if (HomeScene* scene = app().Find<HomeScene>()) scene->Run(HomePlayMode::PlayWithFriend);
}

void FriendsPanel::JoinRoomClick() {
    if (!Utility::IsNetworkAvaliable(app())) return Alert(app(), kNoNetwork);
    if (HomeScene* scene = app().Find<HomeScene>()) scene->Run(HomePlayMode::JoinRoomByCode);
}

// The outcome comes back through the callback that SetData installed together with the login view,
// so that view must be up first.
void FriendsPanel::LoginWithFacebook() {
    if (!Utility::IsNetworkAvaliable(app())) return Alert(app(), kNoNetwork);
    progressBar->SetActive(true);
    loginController->LoginAsFacebook();
}

}  // namespace Carrom
