// The home scene and the account screens against the real game server on a loopback port: the first
// run, guest and social logins (a refused one keeps the account), profile saves, friends between
// accounts, the three rankings, tabs, the view to reopen and the settings switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "account/EditProfile.h"
#include "account/FriendCell.h"
#include "account/FriendsPanel.h"
#include "account/LeaderBoardCell.h"
#include "account/LeaderBoardController.h"
#include "account/tests/HomeDevice.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "server/AlertDialog.h"
#include "server/GameUtility.h"
#include "server/NativeUtility.h"
#include "server/ServerSession.h"
#include "server/Settings.h"
#include "services/gameserver/GameServer.h"
#include "shell/Header.h"
#include "shell/Home.h"
#include "shell/HomeController.h"
#include "shell/HomeScene.h"
#include "shell/Placeholder.h"
#include "shell/PopUpHeader.h"
#include "shell/SettingsView.h"
#include "shell/TabController.h"

namespace Carrom::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory, one server and as many devices as it asks for.
// StartServer has to come before Device, which reads the server's port.
class HomeFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test processes that run at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() / ("carrom-home-" + std::to_string(std::random_device{}()));
    }
    void TearDown() override {
        // The order matters: the devices go while their server still exists, then the server, and
        // the directory last, once nobody has files open in it.
        devices_.clear();
        server_.reset();
        fs::remove_all(dir_);
    }

    // The server; `trusted`: social tokens are taken at their word (else social logins are refused).
    void StartServer(bool trusted) {
        GameServer::GameServerOptions options;
        // Port 0 lets the system choose a free port; Device asks the server which one it got.
        options.settings.listen = "127.0.0.1:0";
        options.settings.threads = 2;
        options.settings.handlerThreads = 4;
        if (trusted) options.socialLogin = std::make_shared<GameServer::TrustingSocialLoginVerifier>();
        options.dataDir = (dir_ / "server").string();
        options.log = [](const std::string&) {};
        std::string error;
        server_ = GameServer::GameServer::Open(std::move(options), error);
        // ASSERT macros return from the function they stand in, which is why this one returns void
        // and the error text travels in a string.
        ASSERT_TRUE(server_) << error;
        ASSERT_TRUE(server_->Listen(error)) << error;
    }

    // Adds a device with its own data directory, "device0", then "device1", so that accounts do
    // not mix. The vector holds pointers, so a returned reference stays valid while further
    // devices are added.
    HomeDevice& Device(std::shared_ptr<SocialLogin> social = nullptr) {
        HomeDeviceOptions o;
        o.serverBaseUrl = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/carrom/v1/";
        o.dataDir = dir_ / ("device" + std::to_string(devices_.size()));
        o.social = std::move(social);
        devices_.push_back(std::make_unique<HomeDevice>(std::move(o)));
        return *devices_.back();
    }

    static std::shared_ptr<ScriptedSocialLogin> Social(std::string id, std::string name,
                                                       std::vector<std::string> friends = {}) {
        auto social = std::make_shared<ScriptedSocialLogin>();
        // Members in braces are initialised from left to right, so the token is built from `name`
        // before the last member moves it away. "Asha" gives "token-Asha".
        social->account = SocialAccount{std::move(id), "token-" + name, std::move(name)};
        social->friends = std::move(friends);
        return social;
    }

    // Signs the device in with its social account from the login panel of a first run.
    static bool SocialFirstRun(HomeDevice& d) {
        d.app.scenes().LoadSceneAsync("Home");
        if (!d.RunUntil([&] { return d.Shown("FacebookLoginButton"); })) return false;
        d.Click("FacebookLoginButton");
        // Waits for the stored login and for the home page. Unlike the guest's first run, no
        // profile editor has to be saved in between.
        return d.RunUntil([&] { return d.Prefs().IsFBLogin() && d.Shown("HomePage"); });
    }

    // Null while no dialog is open, which is how the tests wait for one to appear.
    static AlertDialog* OpenAlert(HomeDevice& d) { return d.app.world().FindObjectOfType<AlertDialog>(); }

    fs::path dir_;
    std::unique_ptr<GameServer::GameServer> server_;
    std::vector<std::unique_ptr<HomeDevice>> devices_;
};

// Walks through a first run in order: splash, login panel, guest login, profile editor, home. At
// each stop it checks what is shown and whether the session's sync is paused.
TEST_F(HomeFlowTest, FirstRunShowsTheSplashThenTheLoginPanelAndAGuestReachesHome) {
    StartServer(false);
    HomeDevice& d = Device();
    d.app.scenes().LoadSceneAsync("Home");
    // Two frames are enough to see the splash. A longer wait could run past it to the login panel.
    d.app.RunFrames(2);
    EXPECT_TRUE(d.Shown("SplashScreen"));
    ASSERT_TRUE(d.RunUntil([&] { return d.Shown("LoginPanel"); }));
    EXPECT_FALSE(d.Shown("SplashScreen"));
    EXPECT_FALSE(d.Shown("Header"));
    EXPECT_FALSE(d.Prefs().IsLogin()) << "nobody is signed in while the panel waits for a choice";
    EXPECT_TRUE(ServerSession::Instance(d.app)->PauseSync);
    EXPECT_FALSE(d.app.world().Find("FacebookLoginButton")->GetComponent<engine::Button>()->interactable)
        << "no social provider is configured";

    d.Click("GuestLoginButton");
    EXPECT_FALSE(d.Shown("LoginPanel"));
    ASSERT_TRUE(d.RunUntil([&] { return d.Prefs().IsLogin(); }));
    ASSERT_TRUE(d.RunUntil([&] { return d.Shown("SaveProfileButton"); }));
    auto* editor = static_cast<EditProfile*>(HomeController::Of(d.app)->editProfile);
    EXPECT_EQ(editor->SaveLabel(), "Continue") << "a new guest picks a name and picture first";
    // Signed in, but sync is still paused: it resumes only after the profile is saved, as checked
    // further down.
    EXPECT_TRUE(ServerSession::Instance(d.app)->PauseSync);
    d.Click("SaveProfileButton");
    ASSERT_TRUE(d.RunUntil([&] { return !d.Shown("EditProfile"); }));
    EXPECT_TRUE(d.Shown("HomePage"));
    EXPECT_TRUE(d.Shown("Header"));
    EXPECT_TRUE(d.Shown("Footer"));
    EXPECT_EQ(d.Prefs().LoginType(), "GUEST");
    EXPECT_FALSE(d.Prefs().IsNewUser());
    EXPECT_FALSE(ServerSession::Instance(d.app)->PauseSync);
    // HomeDevice sets no handler for these three modes, in contrast to TrickShots below.
    for (HomePlayMode mode : {HomePlayMode::PlayLocal, HomePlayMode::PlayComputer, HomePlayMode::PlayOnline})
        EXPECT_FALSE(d.app.Get<HomeScene>().PlayButton(mode)->interactable)
            << "visible and disabled: no handler in this test";
    EXPECT_TRUE(d.app.Get<HomeScene>().PlayButton(HomePlayMode::TrickShots)->interactable);
    for (const char* reward : {"DailyRewardButton", "SpinRewardButton", "GiftRewardButton"}) {
        EXPECT_TRUE(d.Shown(reward));
        EXPECT_FALSE(d.app.world().Find(reward)->GetComponent<engine::Button>()->interactable) << reward;
    }
}

TEST_F(HomeFlowTest, ARefusedSocialLoginKeepsTheGuestAccountThatWasThere) {
    StartServer(/*trusted=*/false);  // this server refuses every social login with "FAIL"
    HomeDevice& d = Device(Social("5001", "Asha"));
    ASSERT_TRUE(d.SignInAsGuest());
    // Copies of the guest's identity taken before the attempt, to compare with what is stored
    // after it.
    const int userId = d.Prefs().UserId();
    const std::string token = d.Prefs().AccessToken(), name = d.Prefs().UserName();

    d.Click("SettingsButton");
    d.Click("FbLoginButton");
    // The toast marks the end of the refused login. Comparing the account earlier could pass
    // simply because no answer had arrived yet.
    ASSERT_TRUE(d.RunUntil([&] {
        const auto& toasts = quorvane::NativeUtility::Of(d.app).ToastsShown();
        return !toasts.empty() && toasts.back() == "Login fail!";
    }));
    EXPECT_EQ(d.Prefs().UserId(), userId);
    EXPECT_EQ(d.Prefs().AccessToken(), token);
    EXPECT_EQ(d.Prefs().UserName(), name);
    EXPECT_FALSE(d.Prefs().IsFBLogin());
    EXPECT_TRUE(d.Shown("Settings")) << "a failed login stays where it was";
    // The kept account still works: the next sync is answered "OK".
    ServerSession& session = *ServerSession::Instance(d.app);
    // Emptied so that a value seen later can only come from a sync answered after the failed
    // login.
    session.LastSyncServerTime.clear();
    d.Click("SettingsBackButton");
    session.SyncUserData();
    EXPECT_TRUE(d.RunUntil([&] { return !session.LastSyncServerTime.empty(); }));
}

// Signs in socially, then logs out from the settings and expects a different, fresh guest account
// instead of the old one or none.
TEST_F(HomeFlowTest, SocialLoginSendsFriendsAndLogoutGoesBackToANewGuest) {
    StartServer(/*trusted=*/true);
    // One of the three friend ids is not a number; the login has to complete all the same.
    auto social = Social("7001", "Bela", {"7002", "not-an-id", "7003"});
    HomeDevice& d = Device(social);
    ASSERT_TRUE(SocialFirstRun(d));
    EXPECT_EQ(d.Prefs().LoginType(), "FB_LOGIN");
    EXPECT_EQ(d.Prefs().UserName(), "Bela");
    // A lower bound, as the game may ask for the friends more than once.
    EXPECT_GE(social->friendQueries, 1);
    const int socialUser = d.Prefs().UserId();

    d.Click("SettingsButton");
    EXPECT_TRUE(d.Shown("FbLogoutButton"));
    EXPECT_FALSE(d.Shown("FbLoginButton"));
    d.Click("FbLogoutButton");
    // Waits for both the login type and the user id to change, since the checks below read the new
    // guest's data.
    ASSERT_TRUE(d.RunUntil([&] { return !d.Prefs().IsFBLogin() && d.Prefs().UserId() != socialUser; }));
    // rfind with position 0 tests for a prefix: 0 means that the name begins with "Guest".
    EXPECT_EQ(d.Prefs().UserName().rfind("Guest", 0), 0u) << d.Prefs().UserName();
    EXPECT_EQ(d.Prefs().UserImageId(), 0);
    EXPECT_FALSE(social->IsLoggedIn());
    EXPECT_TRUE(d.RunUntil([&] { return d.Shown("HomePage") && !d.Shown("Settings"); }));
}

// Three devices share one server. Asha's social login reports two friends, the friends answer from
// their own devices, and Asha then finds one friend to search for and challenge.
TEST_F(HomeFlowTest, FriendRequestsBothWaysAcceptAndRefuseAndAChallengeGoesToTheFriendRoom) {
    StartServer(/*trusted=*/true);
    // Asha reports Bela and Chen; Bela accepts, Chen refuses.
    HomeDevice& asha = Device(Social("8001", "Asha", {"8002", "8003"}));
    // A line break, markup and too many letters in one name, for the plain-text check further
    // down.
    HomeDevice& bela = Device(Social("8002", "Bela\n<b>Bela</b> the very long named"));
    HomeDevice& chen = Device(Social("8003", "Chen"));
    // Bela and Chen sign in first, so the server knows both accounts when Asha reports their
    // social ids.
    ASSERT_TRUE(SocialFirstRun(bela));
    ASSERT_TRUE(SocialFirstRun(chen));
    ASSERT_TRUE(SocialFirstRun(asha));

    // Opens the friends page and one of its lists, then waits until no request is running and a
    // list is there. The result of the wait is not returned, so callers check the cells
    // themselves.
    const auto openList = [](HomeDevice& d, const char* list) -> FriendsPanel& {
        d.Click("FriendsTab");
        auto& panel = *static_cast<FriendsPanel*>(HomeController::Of(d.app)->friendsPanel);
        d.Click(list);
        d.RunUntil([&] { return !panel.isRequestInProgress && panel.friends; });
        return panel;
    };
    // Asha's report of her friends races her first look at the list: look again until it is in.
    FriendsPanel* sentPanel = nullptr;
    // Up to 50 looks. Going to the home tab in between makes the next openList enter the page
    // anew.
    for (int look = 0; look < 50; ++look) {
        sentPanel = &openList(asha, "RequestsListTab");
        if (sentPanel->ShownCells().size() == 2) break;
        asha.Click("HomeTab");
    }
    FriendsPanel& sent = *sentPanel;
    ASSERT_EQ(sent.ShownCells().size(), 2u);
    for (FriendCell* cell : sent.ShownCells()) {
        EXPECT_TRUE(cell->pendingButton->gameObject().activeSelf()) << "Asha sent these: pending";
        EXPECT_FALSE(cell->acceptButton->gameObject().activeSelf());
        EXPECT_EQ(cell->requestTimeText->text, "Just Now");
    }

    // The same checks run on both devices; only the button pressed differs. Each of them sees one
    // request, from Asha.
    for (auto [device, button] : {std::pair{&bela, "AcceptButton"}, std::pair{&chen, "RejectButton"}}) {
        FriendsPanel& got = openList(*device, "RequestsListTab");
        ASSERT_EQ(got.ShownCells().size(), 1u);
        FriendCell& cell = *got.ShownCells().front();
        EXPECT_EQ(cell.nameText->text, "Asha");
        EXPECT_TRUE(cell.acceptButton->gameObject().activeSelf());
        engine::Button* press =
            std::string_view(button) == "AcceptButton" ? cell.acceptButton : cell.rejectButton;
        // Clicks this cell's own button object, not a name looked up in the scene.
        device->driver->Click(press->gameObject());
        // An answered request leaves the list, accepted or refused, and the placeholder takes over
        // once the list is empty.
        ASSERT_TRUE(device->RunUntil([&] { return got.ShownCells().empty(); }));
        EXPECT_EQ(got.placeholder->Message(), FriendsPanel::kNoRequests);
    }

    asha.Click("HomeTab");
    FriendsPanel& friends = openList(asha, "FriendsListTab");
    ASSERT_EQ(friends.ShownCells().size(), 1u) << "Bela accepted, Chen refused";
    FriendCell& bela_ = *friends.ShownCells().front();
    // The line break becomes a space, the markup stays as visible characters, and the cut after 20
    // characters falls right behind "the".
    EXPECT_EQ(bela_.nameText->text, "Bela <b>Bela</b> the") << "plain text on one line, 20 characters";

    // Search keeps what matches, whatever the case.
    openList(asha, "FriendsListTab");
    // Setting the text this way raises no event, so the handler is called by hand after each
    // change. "BELA" keeps the one friend and "zz" none.
    friends.searchField->SetTextWithoutNotify("BELA");
    friends.OnSearchTextChanged();
    EXPECT_EQ(friends.ShownCells().size(), 1u);
    friends.searchField->SetTextWithoutNotify("zz");
    friends.OnSearchTextChanged();
    EXPECT_EQ(friends.ShownCells().size(), 0u);
    // An empty search brings the whole list back; the click below needs its first cell.
    friends.searchField->SetTextWithoutNotify("");
    friends.OnSearchTextChanged();

    asha.driver->Click(friends.ShownCells().front()->challengeButton->gameObject());
    EXPECT_EQ(asha.friendRoomOpens, 1);
    // The challenged player is stored as id, comma and the shortened name: id 12 would give
    // "12,Bela <b>Bela</b> the".
    EXPECT_EQ(asha.Prefs().ChallegePlayer(), bela_.friendData.userId + ",Bela <b>Bela</b> the");
    asha.Click("JoinRoomByCode");
    EXPECT_EQ(asha.joinByCodeOpens, 1);
}

// Three guests fill the ranking, and one of them looks at the board: first without a country, then
// on the state tab, then with a country set.
TEST_F(HomeFlowTest, TheThreeLeaderboardsShowTheServersRankingAndCountDown) {
    StartServer(false);
    std::vector<HomeDevice*> players;
    for (int i = 0; i < 3; ++i) {
        HomeDevice& d = Device();
        ASSERT_TRUE(d.SignInAsGuest());
        players.push_back(&d);
    }
    // Run once all three accounts exist and before the board asks for its lists.
    server_->RunMaintenance();
    HomeDevice& d = *players[1];
    // "World": the country tab shows the global ranking.
    d.Click("LeaderBoardTab");
    auto& board = *static_cast<LeaderBoardController*>(HomeController::Of(d.app)->leaderboard);
    // Waits for the list as well as for the end of the request, because the next line dereferences
    // it.
    ASSERT_TRUE(d.RunUntil([&] { return board.countryLeaderBoards && !board.isGlobleRequestInProgress; }));
    // A copy, so the rows are compared with one fixed list even if the board replaces its own.
    const std::vector<LeaderBoard> global = *board.countryLeaderBoards;
    ASSERT_GE(global.size(), 3u);
    const auto rows = board.ShownRows();
    ASSERT_EQ(rows.size(), global.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->leaderBoard.userId, global[i].userId) << "in the server's order";
        // Ranks 1 to 3 have a badge, so their text is not checked. Any other rank must appear as a
        // number: rank 4 as "4".
        const bool badge = global[i].rank >= 1 && global[i].rank <= 3;
        if (!badge) EXPECT_EQ(rows[i]->rankText->text, std::to_string(global[i].rank));
    }
    EXPECT_EQ(board.selfLeaderBoard.userId, d.Prefs().UserId());
    EXPECT_NE(board.selfLeaderBoard.rank, 0) << "the player is in the list: the own row has the rank";
    EXPECT_EQ(board.timerText->text.rfind("Ends in : ", 0), 0u) << board.timerText->text;

    d.Click("StateRankTab");
    ASSERT_TRUE(d.RunUntil([&] { return !board.isStateRequestInProgress; }));
    EXPECT_FALSE(board.isCountryTabSelected);
    // A guest has no state: the server's list, whatever it holds, is what is shown.
    EXPECT_EQ(board.ShownRows().size(), board.stateLeaderBoards ? board.stateLeaderBoards->size() : 0u);

    // A country: the country ranking.
    d.Prefs().countryName("India");
    // Leaves the board and comes back, so that it is shown again with the country now stored.
    d.Click("HomeTab");
    d.Click("LeaderBoardTab");
    ASSERT_TRUE(d.RunUntil([&] { return board.countryLeaderBoards && !board.isGlobleRequestInProgress; }));
    for (const LeaderBoard& row : *board.countryLeaderBoards) EXPECT_NE(row.userId, 0);
}

// Two saves in the same editor: the first has a referral code the server refuses and must change
// nothing on screen, the second is valid and must end on the home page.
TEST_F(HomeFlowTest, ProfileSaveRefusedKeepsTheEditorAndASavedOneGoesHome) {
    StartServer(false);
    HomeDevice& d = Device();
    ASSERT_TRUE(d.SignInAsGuest());
    d.Click("ProfileButton");
    d.Click("EditProfileButton");
    auto& editor = *static_cast<EditProfile*>(HomeController::Of(d.app)->editProfile);
    ASSERT_TRUE(d.RunUntil([&] { return editor.isShow; }));
    EXPECT_EQ(editor.SaveLabel(), "Save");
    EXPECT_TRUE(editor.nameField->interactable) << "a guest may change the name";
    ASSERT_GT(editor.avatarTiles.size(), 0u);

    // Read before the field is blanked, to tell what the editor has to put back.
    const std::string stored = d.Prefs().UserName();
    editor.nameField->SetTextWithoutNotify("   ");  // blank: the stored name is kept
    editor.referralField->SetTextWithoutNotify("NOSUCHCODE");
    d.Click("SaveProfileButton");
    // Checked before waiting for the server's answer: the stored name is back in the field as soon
    // as the save is pressed.
    EXPECT_EQ(editor.nameField->text(), stored);
    ASSERT_TRUE(d.RunUntil([&] { return OpenAlert(d) != nullptr; }));
    EXPECT_EQ(OpenAlert(d)->Message(), "That referral code is not valid.");
    EXPECT_TRUE(d.Shown("EditProfile")) << "a refused save keeps the editor open";
    EXPECT_EQ(editor.referralField->text(), "NOSUCHCODE") << "with what was typed";
    // Closed before the second attempt, so no old dialog is left over it.
    OpenAlert(d)->Dismiss();

    editor.nameField->SetTextWithoutNotify("Meera");
    // Only spaces: this counts as no code, so the save is not refused again.
    editor.referralField->SetTextWithoutNotify("   ");
    d.Click("Avatar_3");
    // The tile's number is the image id: "Avatar_3" selects 3, and 3 is what is stored after the
    // save.
    EXPECT_EQ(editor.selectedImageId, 3);
    d.Click("SaveProfileButton");
    ASSERT_TRUE(d.RunUntil([&] { return !d.Shown("EditProfile"); }));
    EXPECT_TRUE(d.Shown("HomePage"));
    EXPECT_EQ(d.Prefs().UserName(), "Meera");
    EXPECT_EQ(d.Prefs().UserImageId(), 3);
    EXPECT_FALSE(ServerSession::Instance(d.app)->PauseSync);
}

// Tells a missing answer apart from a refusal: the message is the editor's own kSaveFailed, and
// the typed name must survive.
TEST_F(HomeFlowTest, AProfileSaveWithoutAnAnswerSaysSoAndKeepsTheEditor) {
    StartServer(false);
    HomeDevice& d = Device();
    ASSERT_TRUE(d.SignInAsGuest());
    d.Click("ProfileButton");
    d.Click("EditProfileButton");
    auto& editor = *static_cast<EditProfile*>(HomeController::Of(d.app)->editProfile);
    ASSERT_TRUE(d.RunUntil([&] { return editor.isShow; }));
    editor.nameField->SetTextWithoutNotify("Ravi");
    // Stopped only now, since signing in and opening the editor needed it. The reset in TearDown
    // then finds an empty pointer and does nothing.
    server_.reset();  // the server is gone: the request fails
    d.Click("SaveProfileButton");
    // Twice the usual number of frames, 50 seconds of game time, as the request first has to fail.
    ASSERT_TRUE(d.RunUntil([&] { return OpenAlert(d) != nullptr; }, 3000));
    EXPECT_EQ(OpenAlert(d)->Message(), EditProfile::kSaveFailed);
    EXPECT_TRUE(d.Shown("EditProfile"));
    EXPECT_TRUE(editor.isShow) << "not closed to the HOME tab as if it had worked";
    EXPECT_EQ(editor.nameField->text(), "Ravi");
}

// The header and the pages' header read the level alike: "Lv N", the points against the target, and
// a fill that is empty without a target and stays full past it.
TEST_F(HomeFlowTest, BothHeadersShowTheLevelAlike) {
    StartServer(false);
    HomeDevice& d = Device();
    ASSERT_TRUE(d.SignInAsGuest());
    HomeController& home = *HomeController::Of(d.app);
    // The cases cover a normal fill, 40 / 160 = 0.25; a target of 0, which must give 0 and not a
    // division by zero; and 250 / 200 = 1.25, which is held at 1.
    struct Case {
        int actual, current, max;
        const char* points;
        float fill;
    } const cases[] = {{3, 40, 160, "40/160", 0.25f}, {1, 0, 0, "0/0", 0.f}, {7, 250, 200, "250/200", 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        d.Prefs().UserActualLevel(c.actual);
        d.Prefs().UserCurrentLevel(c.current);
        d.Prefs().UserCurrentMaxLevel(c.max);
        // Both headers are refreshed by hand right after the values are set. No frame runs in
        // between, so a sync answer cannot overwrite them.
        home.header->SetData();
        home.popUpHeader->Show("Friends");
        const struct {
            engine::Text* level;
            engine::Text* points;
            engine::Image* fill;
        } bars[] = {
            {home.header->actualLevelText, home.header->currentAndTargetLevelText, home.header->levelSlider},
            {home.popUpHeader->actualLevelText, home.popUpHeader->currentAndTargetLevelText,
             home.popUpHeader->levelFillImage}};
        // One loop over both headers, so a difference in text or fill fails for the header that
        // departs.
        for (const auto& bar : bars) {
            EXPECT_EQ(bar.level->text, "Lv " + std::to_string(c.actual));
            EXPECT_EQ(bar.points->text, c.points);
            EXPECT_FLOAT_EQ(bar.fill->fillAmount, c.fill);
        }
    }
}

// First the footer tabs, each showing its own page alone, then two returns to the home scene: one
// that asks for the trick-shot list and one that does not.
TEST_F(HomeFlowTest, TabsSwitchPagesAndTheViewToReopenAfterAMatch) {
    StartServer(false);
    HomeDevice& d = Device();
    ASSERT_TRUE(d.SignInAsGuest());
    struct Case {
        const char* tab;
        const char* page;
    } const cases[] = {
        {"FriendsTab", "FriendsPanel"}, {"LeaderBoardTab", "LeaderBoard"}, {"HomeTab", "HomePage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        d.Click(c.tab);
        EXPECT_TRUE(d.Shown(c.page));
        // The names are compared as string views; two plain character pointers would be compared
        // by address.
        for (const char* other : {"FriendsPanel", "LeaderBoard", "HomePage"})
            if (std::string_view(other) != c.page) EXPECT_FALSE(d.Shown(other));
        // Each tab's marker is named after it, such as "FriendsTabHighlight".
        EXPECT_TRUE(d.Shown(std::string(c.tab) + "Highlight"));
    }
    d.Click("FriendsTab");
    EXPECT_TRUE(d.Shown("PopUpHeader"));
    // The session keeps the chosen tab, outside the page itself.
    EXPECT_EQ(ServerSession::Instance(d.app)->CurrentScreen, FooterTab::FRIENDS);
    EXPECT_TRUE(d.Shown("FriendsLoginView")) << "a guest is offered the social login";
    EXPECT_FALSE(d.app.world().Find("StoreTab")->GetComponent<engine::Button>()->interactable)
        << "no store yet: shown and disabled";
    EXPECT_FALSE(d.app.world().Find("MoreGamesTab")->GetComponent<engine::Button>()->interactable);

    // Back from a match with the trick-shot list to reopen.
    GameUtility& session = *GameUtility::Instance(d.app);
    // Set by hand in place of a finished match. The home scene has to clear it once it has acted
    // on it, as checked below.
    session.IsTakeActionToChangeScene = true;
    session.LoadScene("Home", true, ViewId::TRICK_SHOT);
    ASSERT_TRUE(d.RunUntil([&] { return d.trickShotOpens == 1; }));
    EXPECT_TRUE(d.Shown("HomePage"));
    EXPECT_FALSE(d.Shown("SplashScreen")) << "the splash is the first start's only";
    EXPECT_FALSE(session.IsTakeActionToChangeScene);
    session.LoadScene("Home", true, ViewId::HOME);
    ASSERT_TRUE(d.RunUntil([&] { return d.Shown("HomePage"); }));
    // The home page can be up before a late handler runs; three more frames give a wrong second
    // opening time to show in the counter.
    d.app.RunFrames(3);
    EXPECT_EQ(d.trickShotOpens, 1);
}

// Covers what the settings page shows, the three switches, the links handed to the system and,
// last, whether the switches survive a restart.
TEST_F(HomeFlowTest, SettingsSwitchesAreStoredAndItsLinksOpen) {
    StartServer(false);
    HomeDevice& d = Device();
    ASSERT_TRUE(d.SignInAsGuest());
    d.Click("SettingsButton");
    // Not ranked yet; set with no frame between, so no sync answer can put a rank back first.
    d.Prefs().PlayeRank(0);
    // Makes the page read the rank just set; opening it earlier had filled it with the old one.
    HomeController::Of(d.app)->settings->InitSettings();
    EXPECT_EQ(d.app.world().Find("SettingsRank")->GetComponent<engine::Text>()->text, "Trainee");
    // Name and code are joined by a dot: name "1.2" with code 34 reads "Version 1.2.34".
    EXPECT_EQ(d.app.world().Find("VersionText")->GetComponent<engine::Text>()->text,
              "Version " + quorvane::NativeUtility::VersionName() + "." +
                  std::to_string(quorvane::NativeUtility::VersionCode()));
    // One click each, from on to off: a new player starts with all three on.
    for (const char* toggle : {"SoundToggle", "MusicToggle", "VibrationToggle"}) d.Click(toggle);
    EXPECT_FALSE(d.Prefs().IsSoundOnOff());
    EXPECT_FALSE(d.Prefs().IsMusicOnOff());
    EXPECT_FALSE(d.Prefs().IsVibrationOn());
    // The label is looked up inside the toggle, because other buttons can have a child of the same
    // name.
    EXPECT_EQ(d.app.world().Find("SoundToggle")->Find("Label")->GetComponent<engine::Text>()->text,
              "Sound: Off");
    // Music goes back on, so the restart check below has to find a mix of values and cannot pass
    // on one common default.
    d.Click("MusicToggle");
    EXPECT_TRUE(d.Prefs().IsMusicOnOff());

    d.Click("RulesButton");
    d.Click("PrivacyPolicyButton");
    d.Click("HelpButton");
    const std::string base = d.app.Get<Settings>().serverBaseUrl;
    // Compares the whole list, so the order counts and any extra address opened would fail too.
    EXPECT_EQ(d.opener->opened,
              (std::vector<std::string>{
                  base + "?action=rules", base + "?action=privacy_policy",
                  "mailto:support@carrom.example?subject=Help&body=Write%20Your%20Message%20Here"}));

    // Stored, not just shown: a new run of the game reads them back.
    const fs::path dataDir = d.app.Get<Settings>().dataDir;
    // Ends the first run before its files are read again. The data directory was copied above
    // because the settings go away with the device.
    devices_.clear();
    // A bare application with nothing but preferences: no server or session could supply the
    // values, so they must come from the data directory.
    engine::Application again;
    PreferenceManager::Install(again, dataDir, [](std::string_view) { return std::nullopt; });
    EXPECT_FALSE(PreferenceManager::Of(again).IsSoundOnOff());
    EXPECT_TRUE(PreferenceManager::Of(again).IsMusicOnOff());
    EXPECT_FALSE(PreferenceManager::Of(again).IsVibrationOn());
}

}  // namespace
}  // namespace Carrom::testing
