// Local play as a person meets it, headless: the home page's start panels through their buttons
// (stored choices, counters, names, the hand-over and the scene change), the drawn result popup and
// its buttons, the leave dialog, and the report of an offline game to a real HTTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/CarromMen.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/net/curl/CurlHttpClient.h"
#include "engine/net/tests/support/TestHttpServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/testing/UiTestDriver.h"
#include "local/CarromPlayer.h"
#include "local/ComputerView.h"
#include "local/GameBackAlert.h"
#include "local/LocalGameView.h"
#include "local/LocalPlay.h"
#include "local/LocalScene.h"
#include "local/MatchHistoryReport.h"
#include "local/PlayerPanel.h"
#include "local/WinLosePopUp.h"
#include "server/CallRestAPI.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "server/Settings.h"
#include "shell/HomeScene.h"

namespace CarromLocal {
namespace {

namespace fs = std::filesystem;
using Carrom::Constant;
using Carrom::PreferenceManager;

// The random suffix keeps two runs or two tests from sharing stored preferences: "ui" becomes
// carrom-local-ui- and a number. The caller removes the directory when done.
fs::path FreshDir(const char* what) {
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("carrom-local-") + what + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    return dir;
}

// Gives each test its own application, drawn Local scene and initially empty preference store,
// already standing on the home page. Tests then press buttons by name through the driver and read
// the outcome from prefs() and the manager.
class LocalPlayUi : public ::testing::Test {
protected:
    // The order matters where one step uses another: the home scene has to exist before
    // InstallLocalPlay receives it, and both scenes are set up before the first load.
    void SetUp() override {
        dir_ = FreshDir("ui");
        engine::Resources::Install(app, {fs::path(CARROM_ASSET_DIR), fs::path(CARROM_SOURCE_DIR) / "assets"});
        engine::RenderSystem::Install(app, std::make_shared<engine::HeadlessRenderer>());
        // The lookup finds nothing for whatever name it is asked, and the directory is new, so no
        // stored choice or count comes from the assets or from an earlier run.
        PreferenceManager::Install(app, dir_, [](std::string_view) { return std::optional<std::string>(); });
        home = &Carrom::HomeScene::Install(app);
        InstallLocalPlay(app, *home);
        RegisterLocalScene(app, /*withView=*/true);  // drawn although headless
        app.scenes().LoadSceneAsync("Home");
        // The load is asynchronous, so these frames let the home page appear before a test clicks
        // on it.
        app.RunFrames(2);
    }
    void TearDown() override { fs::remove_all(dir_); }

    PreferenceManager& prefs() { return PreferenceManager::Of(app); }
    // Runs up to 30 frames, half a second of game time, until the manager exists, then two more
    // for the new scene to settle. The instance is looked up again at the end, and it is null if
    // the scene never came, so callers assert on it before use.
    PlayManager* RunUntilLocal() {
        for (int i = 0; i < 30 && !PlayManager::Instance(app); ++i) app.Frame(1.0 / 60);
        app.RunFrames(2);
        return PlayManager::Instance(app);
    }

    engine::Application app{engine::ApplicationConfig{
        .seed = 5, .fixedDeltaTime = Carrom::BoardDimensions::kFixedStepSeconds, .headless = true}};
    // Built from app, so it must stay declared after it: members are constructed in declaration
    // order.
    engine::UiTestDriver driver{app};
    Carrom::HomeScene* home = nullptr;
    fs::path dir_;
};

// Follows one choice along its whole way: button, stored preference, session record, then the
// settings of the manager in the new scene.
TEST_F(LocalPlayUi, ComputerPanelStoresChoicesCountsOnlyItsMatchAndHandsThePlayersOver) {
    auto& session = app.world().CreateObject("GameUtility").AddComponent<Carrom::GameUtility>();
    // The session object has to outlive the home scene, because the Local scene that replaces it
    // takes the players from there.
    app.world().DontDestroyOnLoad(session.gameObject());
    driver.Click(Carrom::HomeScene::ButtonName(Carrom::HomePlayMode::PlayComputer));
    EXPECT_EQ(prefs().GameType(), "COMPUTER");
    driver.Click("FreeStyle");
    driver.Click("Hard");
    // Free style is stored as 1 and Hard as 3. The same two numbers have to come back below as
    // FREE and HARD.
    EXPECT_EQ(prefs().GameStyle(), 1);
    EXPECT_EQ(prefs().GameDifficulty(), 3);
    driver.Click("PlayButton");
    EXPECT_TRUE(session.IsTakeActionToChangeScene);
    // Each kind of game has its own counter, so starting a computer game must leave the local one
    // at zero.
    EXPECT_EQ(prefs().TotalComputerMatch(), 1);
    EXPECT_EQ(prefs().TotalLocalMatch(), 0);
    EXPECT_EQ(session.CarromPlayerDetail1.name, "You");
    EXPECT_EQ(session.CarromPlayerDetail2.name, "Computer");
    EXPECT_EQ(session.CarromPlayerDetail2.playerType, Carrom::PlayerType::BOT);
    EXPECT_EQ(session.CarromPlayerDetail2.strikerName, "Common");

    PlayManager* manager = RunUntilLocal();
    ASSERT_NE(manager, nullptr) << "the Local scene did not load";
    EXPECT_EQ(manager->settings.style, Constant::GameStyle::FREE);
    EXPECT_EQ(manager->settings.difficulty, Constant::GameDifficulty::HARD);
    EXPECT_EQ(manager->CarromPlayer2->Core().PlayerDetail.name, "Computer");
}

// A name counts as blank when it is empty or only spaces. Any other name is stored untrimmed, so "
// Ann " keeps both its spaces.
TEST_F(LocalPlayUi, SameDevicePanelStoresNamesAsTypedAndBlanksAsDefaults) {
    struct Case {
        const char *first, *second, *stored1, *stored2;
    } cases[] = {{"   ", " Ann ", "Player 1", " Ann "}, {"Raj", "", "Raj", "Player 2"}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // SetUp already opened the home page for the first round. Later rounds start from the
        // Local scene of the round before and have to go back first.
        if (round++) {
            app.scenes().LoadSceneAsync("Home");
            app.RunFrames(2);
        }
        LocalGameView* view = OpenLocalGame(app);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(prefs().GameType(), "LOCAL");
        // The text is set without raising the field's change event, so the names checked below can
        // only have been picked up by the click on PlayButton.
        view->playerInputField1->SetTextWithoutNotify(c.first);
        view->playerInputField2->SetTextWithoutNotify(c.second);
        driver.Click("PlayButton");
        EXPECT_EQ(prefs().Player1(), c.stored1);
        EXPECT_EQ(prefs().Player2(), c.stored2);
        // No session object: the scene makes the same records from the preferences.
        PlayManager* manager = RunUntilLocal();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->settings.player2.name, c.stored2);
        // The second seat must be a person here, where the computer panel makes it a BOT.
        EXPECT_EQ(manager->settings.player2.playerType, Carrom::PlayerType::USER);
    }
    // One press of PlayButton in each of the two rounds gives 2.
    EXPECT_EQ(prefs().TotalLocalMatch(), 2);
    EXPECT_EQ(prefs().TotalComputerMatch(), 0);
    // The far seat of a second person faces them: its panel is turned half round.
    EXPECT_EQ(PlayManager::Instance(app)->CarromPlayer2->playerProfile->transform().localRotation, 180.f);
}

// The result popup on the drawn scene: which decoration, which row on top, and its two buttons.
TEST_F(LocalPlayUi, ResultPopupDecorationsRowsAndButtons) {
    // The preferences are written directly and the scene is loaded by name, so no PlayButton has
    // counted a match. That is why the count after "Play Again" further down must be exactly 1.
    prefs().GameType("LOCAL");
    prefs().Player1("Ann");
    prefs().Player2("Raj");
    app.scenes().LoadSceneAsync("Local");
    PlayManager* manager = RunUntilLocal();
    ASSERT_NE(manager, nullptr);
    WinLosePopUp& popup = *manager->winLosePopUp;
    Carrom::MatchTable& t = manager->table;
    // Ann holds two whites, Raj a black and the queen.
    int white = 0, black = 0;
    // Walks all the men by kind instead of by fixed index, so the test does not depend on how the
    // table orders them. The counters stop at two whites for seat 0 and one black for seat 1, and
    // the queen goes to seat 1.
    for (size_t i = 0; i < t.men.size(); ++i) {
        if (t.men[i].menType == Carrom::MenType::WHITE && white < 2)
            t.AddCarromMen(0, static_cast<int>(i)), ++white;
        if (t.men[i].menType == Carrom::MenType::BLACK && black < 1)
            t.AddCarromMen(1, static_cast<int>(i)), ++black;
        if (t.men[i].menType == Carrom::MenType::QUEEN) t.AddCarromMen(1, static_cast<int>(i));
    }
    // The rows belong to seats, not to winner and loser: Ann with her 2 men stays on top even when
    // Raj wins. Only the headline and the decoration change. In the draw, winnerSeat merely
    // decides the argument order.
    struct Case {
        const char* name;
        int winnerSeat;
        bool draw;
        WinLosePopUp::Decoration decoration;
        const char *result, *topRow, *topTotal;
    } cases[] = {
        {"player 1 wins", 0, false, WinLosePopUp::Decoration::Congrates, "Ann Won!", "Ann", "2"},
        {"second person wins", 1, false, WinLosePopUp::Decoration::Lose, "Raj Won!", "Ann", "2"},
        {"draw", 0, true, WinLosePopUp::Decoration::Draw, "Match Draw!", "Ann", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Carrom::CarromPlayerBase& winner =
            c.winnerSeat == 0 ? *manager->CarromPlayer1 : *manager->CarromPlayer2;
        Carrom::CarromPlayerBase& loser =
            c.winnerSeat == 0 ? *manager->CarromPlayer2 : *manager->CarromPlayer1;
        // The callback does nothing because this loop looks only at the popup's appearance. The
        // buttons are tried afterwards with the manager's own handler.
        popup.Show(
            winner, loser, [](int) {}, c.draw);
        app.RunFrames(1);
        EXPECT_EQ(popup.decoration, c.decoration);
        // Exactly one of the three decoration objects may be active. Since the same popup is shown
        // again for each case, this also catches one left on from the previous case.
        EXPECT_EQ(popup.congratesObject->activeSelf(), c.decoration == WinLosePopUp::Decoration::Congrates);
        EXPECT_EQ(popup.drawObject->activeSelf(), c.decoration == WinLosePopUp::Decoration::Draw);
        EXPECT_EQ(popup.loseObject->activeSelf(), c.decoration == WinLosePopUp::Decoration::Lose);
        EXPECT_EQ(popup.resultText->text, c.result);
        EXPECT_EQ(popup.player1NameText->text, c.topRow);
        EXPECT_EQ(popup.player1TotalMenText->text, c.topTotal);
        // Seat 1 took the queen, so the lower row shows 1 whoever wins.
        EXPECT_EQ(popup.player2QueenMenText->text, "1");
    }

    // The popup the game itself opens: "Play Again" counts the match and deals a new game...
    popup.Dismiss();
    manager->Leave(0);  // a finished game, as after the last man
    ASSERT_FALSE(popup.isShow) << "leaving shows no result";
    popup.Show(
        *manager->CarromPlayer1, *manager->CarromPlayer2, [manager](int id) { manager->OnResultClick(id); },
        false);
    driver.Click("PlayAgainButton");
    EXPECT_EQ(prefs().TotalLocalMatch(), 1);
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_FALSE(popup.isShow);
    // The two whites given to seat 0 above must be gone, which shows that the new game starts from
    // an empty tally.
    EXPECT_EQ(manager->table.players[0].TotalMen(), 0);
    // ...and "Home" goes home.
    popup.Show(
        *manager->CarromPlayer1, *manager->CarromPlayer2, [manager](int id) { manager->OnResultClick(id); },
        false);
    driver.Click("HomeButton");
    // The scene change destroys the manager and its popup, so from here on neither local may be
    // touched. The checks ask the application instead.
    app.RunFrames(2);
    EXPECT_EQ(PlayManager::Instance(app), nullptr);
    EXPECT_NE(app.world().Find("HomeCanvas"), nullptr);
}

// Goes through the dialog twice, since staying must leave the game and the counters as they were,
// while leaving must end it.
TEST_F(LocalPlayUi, BackButtonAsksAndLeavingCountsAComputerLoss) {
    prefs().GameType("COMPUTER");
    app.scenes().LoadSceneAsync("Local");
    PlayManager* manager = RunUntilLocal();
    ASSERT_NE(manager, nullptr);
    app.RunFrames(150);  // past GAME STARTING
    driver.Click("BackButton");
    ASSERT_TRUE(manager->gameBackAlert->isShow);
    driver.Click("StayButton");
    EXPECT_FALSE(manager->gameBackAlert->isShow);
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_EQ(prefs().TotalComputerlossMatch(), 0);

    driver.Click("BackButton");
    driver.Click("LeaveButton");
    // Giving up against the computer counts as a loss for the person and never as a win, and no
    // result popup appears on the way home.
    EXPECT_EQ(prefs().TotalComputerlossMatch(), 1);
    EXPECT_EQ(prefs().TotalComputerWonMatch(), 0);
    EXPECT_FALSE(manager->winLosePopUp->isShow);
    app.RunFrames(2);
    EXPECT_EQ(PlayManager::Instance(app), nullptr) << "back on the home page";
}

// The turn indicator follows the turn; the score label is the tray's.
TEST_F(LocalPlayUi, PanelsShowTheTurnAndTheScore) {
    prefs().GameType("LOCAL");
    // Style 1 is free style, the one whose label shows points out of 170. It has to be stored
    // before the scene is built.
    prefs().GameStyle(1);
    // The scene builder below fills this by reference on a later frame, so it must be declared
    // outside the lambda and live until the test ends.
    LocalSceneObjects scene;
    // Registers a scene of its own so that the test gets hold of the built objects and can read
    // both panels directly.
    app.scenes().Register("Probe",
                          [&scene](engine::Application& a) { scene = BuildLocalScene(a, nullptr, true); });
    app.scenes().LoadSceneAsync("Probe");
    app.RunFrames(3);
    // Three frames in, the game is still starting and nobody has the turn. After 150 more, player
    // 1 has it and player 2 does not.
    EXPECT_FALSE(scene.panel1->IsTurnShown());
    EXPECT_EQ(scene.panel1->scoreText->text, "Score 0/170");
    app.RunFrames(150);
    EXPECT_TRUE(scene.panel1->IsTurnShown());
    EXPECT_FALSE(scene.panel2->IsTurnShown());
}

// A striker slid off a man it overlapped is no longer touching it, however long both lay still.
TEST(LocalBoard, StrikerSlidOffARestingManIsNotATouch) {
    engine::Application app(engine::ApplicationConfig{
        .seed = 2, .fixedDeltaTime = Carrom::BoardDimensions::kFixedStepSeconds, .headless = true});
    LocalSceneObjects scene = BuildLocalScene(app, nullptr, false);
    // This application has no PreferenceManager, so the settings are handed over directly and
    // reading them from preferences is switched off, both before the first frame runs.
    scene.manager->settings = ComputerGameSettings(Constant::GameStyle::FREE, Constant::GameDifficulty::HARD);
    scene.manager->readSettingsFromPreferences = false;
    app.RunFrames(200);  // player 1's turn, striker on its baseline
    Carrom::Striker& striker = scene.player1->striker();
    Carrom::CarromMen& man = *scene.manager->carromBoard->carromMens[3];
    // Putting the man on the striker's own position makes them overlap, whatever their sizes.
    man.transform().SetPosition(striker.transform().position());
    app.RunFrames(10);
    ASSERT_TRUE(striker.IsTouchedWithCarromMen);
    // A sleeping pair gets no fresh contact updates, so the touch flag could stay set from before.
    // The long wait creates that state before the striker is moved.
    app.RunFrames(120);  // both bodies fall asleep
    // Moving the knob slides the striker away along its baseline while the man stays where it is.
    scene.player1->strickerSlider->SetKnobPosition({1.5f, 0});
    app.RunFrames(10);
    EXPECT_FALSE(striker.IsTouchedWithCarromMen);
}

// Rule 14's report reaches a real server with its keys; without a server the game carries on.
TEST(LocalReport, OfflineGameReportReachesTheServer) {
    // Every request gets the same success reply, whatever its path, and the server records it for
    // the checks below.
    engine::testing::TestHttpServer server([](const engine::testing::TestRequest&) {
        return engine::testing::TestResponse{200, R"({"responseCode":200,"status":"OK"})"};
    });
    const fs::path dir = FreshDir("report");
    engine::Application app;
    auto& curl = engine::InstallHttpClient(
        app, std::make_shared<engine::CurlHttpClient>(engine::CurlHttpClientOptions{}));
    PreferenceManager::Install(app, dir, [](std::string_view) { return std::optional<std::string>(); });
    PreferenceManager::Of(app).UserId(42);
    PreferenceManager::Of(app).AccessToken("token-1");
    engine::Component& owner = app.world().CreateObject("Owner").AddComponent<engine::Component>();
    // Without a registered CallRestAPI the function has to return false and let the caller
    // continue.
    EXPECT_FALSE(Carrom::UpdateMatchHistoryForLocalAndComputer(app, owner, "COMPUTER", 3, 2, 1))
        << "no client yet";

    Carrom::RestClientOptions rest;
    // Pointing the probe at the test server as well keeps the test independent of an outside
    // network.
    rest.probeUrl = server.Origin() + "/probe";
    rest.cacheDir = dir / "cache";
    app.services().Register<Carrom::CallRestAPI>(std::make_shared<Carrom::CallRestAPI>(app, rest));
    Carrom::Settings settings;
    settings.serverBaseUrl = server.Origin() + "/carrom/v1/";
    app.services().Register<Carrom::Settings>(std::make_shared<Carrom::Settings>(settings));
    // True only means that the report was handed on for sending. Its arrival is what the loop
    // below waits for.
    ASSERT_TRUE(Carrom::UpdateMatchHistoryForLocalAndComputer(app, owner, "COMPUTER", 3, 2, 1));
    // The request travels over a real socket, so the limit is wall-clock time and not a number of
    // frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Matches on the action name, because other requests such as the probe may be recorded too.
    auto reported = [&] {
        for (const auto& r : server.Requests())
            if (r.target.find("action=updateMatchHistoryForLocalAndComputer") != std::string::npos)
                return true;
        return false;
    };
    // Frames keep the application and its requests moving, while the wait of at most 5 ms stops
    // the loop from spinning at full speed.
    while (!reported() && std::chrono::steady_clock::now() < deadline) {
        app.Frame(1.0 / 60);
        curl.WaitForActivity(std::chrono::milliseconds(5));
    }
    std::string body;
    for (const auto& r : server.Requests())
        if (r.target.find("action=updateMatchHistoryForLocalAndComputer") != std::string::npos) body = r.body;
    ASSERT_FALSE(body.empty()) << "the report never arrived";
    // The arguments 3, 2, 1 must land in total_match, total_won and total_lose in that order. For
    // device_id only the key is checked, as the test does not set its value.
    for (const char* field : {"user_id=42", "match_type=COMPUTER", "total_match=3", "total_won=2",
                              "total_lose=1", "access_token=token-1", "device_id="})
        EXPECT_NE(body.find(field), std::string::npos) << field << " in " << body;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace CarromLocal
