// The level list as a person meets it, headless: from the home page's button to the list, its open
// and locked faces, a locked level that does nothing, and an open one that hands the level over and
// loads the "TrickShot" scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "engine/core/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/testing/UiTestDriver.h"
#include "server/GameUtility.h"
#include "server/PreferenceManager.h"
#include "shell/HomeScene.h"
#include "trickshot/PlayManager.h"
#include "trickshot/TrickShotCell.h"
#include "trickshot/TrickShotGameView.h"
#include "trickshot/TrickShotPlay.h"

namespace CarromTrickShot {
namespace {

namespace fs = std::filesystem;

// Stars held: 2. Level 2 needs exactly that, level 3 one more; level 4 cannot be played.
constexpr const char* kLevels = R"({"trickShots":[
  {"id":1,"star":2,"winCoin":50,"requiredStar":0,"maxTime":60,"trickShotMens":[{"menType":0,"xPosition":0.3,"yPosition":0.5}]},
  {"id":2,"star":0,"winCoin":0,"requiredStar":2,"maxTime":60,"trickShotMens":[{"menType":1,"xPosition":-0.3,"yPosition":0.5}]},
  {"id":3,"star":0,"winCoin":75,"requiredStar":3,"maxTime":60,"trickShotMens":[{"menType":0,"xPosition":0.1,"yPosition":0.2}]},
  {"id":4,"star":0,"winCoin":75,"requiredStar":0,"maxTime":0,"trickShotMens":[{"menType":0,"xPosition":0.1,"yPosition":0.2}]}]})";

// Each test gets its own application, preference directory and level data, so stars, coins and the
// chosen level cannot carry over from one test to another.
class TrickShotViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps runs that overlap on one machine from sharing a preference
        // directory.
        dir_ =
            fs::temp_directory_path() / ("carrom-trickshot-view-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        engine::Resources::Install(app, {fs::path(CARROM_ASSET_DIR), fs::path(CARROM_SOURCE_DIR) / "assets"});
        engine::RenderSystem::Install(app, std::make_shared<engine::HeadlessRenderer>());
        // The lookup supplies kLevels under "TrickShotData" and nullopt for every other name, so
        // the star total and the locks asserted below follow from that JSON alone.
        Carrom::PreferenceManager::Install(app, dir_, [](std::string_view name) {
            return name == "TrickShotData" ? std::optional<std::string>(kLevels) : std::nullopt;
        });
        // The home scene comes first because InstallTrickShotPlay takes it by reference; both are
        // in place before "Home" is loaded and its button can be clicked.
        home = &Carrom::HomeScene::Install(app);
        InstallTrickShotPlay(app, *home);
        app.scenes().LoadSceneAsync("Home");
        app.RunFrames(2);
        // The session object must outlive the change from "Home" to "TrickShot": it carries the
        // chosen level across, and the test keeps a raw pointer to it.
        session = &app.world().CreateObject("GameUtility").AddComponent<Carrom::GameUtility>();
        app.world().DontDestroyOnLoad(session->gameObject());
    }
    void TearDown() override { fs::remove_all(dir_); }

    engine::Application app{engine::ApplicationConfig{
        .seed = 5, .fixedDeltaTime = Carrom::BoardDimensions::kFixedStepSeconds, .headless = true}};
    // Declared after app because it is built from it; members are destroyed in reverse order, so
    // the driver goes first.
    engine::UiTestDriver driver{app};
    Carrom::HomeScene* home = nullptr;
    Carrom::GameUtility* session = nullptr;
    fs::path dir_;
};

TEST_F(TrickShotViewTest, TheListShowsOpenAndLockedLevelsAndAnOpenOneStartsTheScene) {
    driver.Click(Carrom::HomeScene::ButtonName(Carrom::HomePlayMode::TrickShots));
    auto* view = app.world().Find("TrickShotGameView")->GetComponent<TrickShotGameView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isShow);
    EXPECT_EQ(Carrom::PreferenceManager::Of(app).GameType(), "TRICK_SHOT");
    EXPECT_EQ(view->totalStarText->text, "2");
    ASSERT_EQ(view->cells.size(), 3u) << "the level without time is left out";
    // Expected faces in list order. With 2 stars held, level 1 needs 0 and level 2 needs 2, so
    // both are open, while level 3 needs 3 and is locked. A null title skips the title check for
    // the locked row.
    const struct {
        bool locked;
        const char* title;
    } faces[] = {{false, "LEVEL 1"}, {false, "LEVEL 2"}, {true, nullptr}};
    for (size_t i = 0; i < 3; ++i) {
        const TrickShotCell& cell = *view->cells[i];
        EXPECT_EQ(cell.isLocked, faces[i].locked) << i;
        EXPECT_EQ(cell.lockedFace->activeSelf(), faces[i].locked) << i;
        EXPECT_EQ(cell.openFace->activeSelf(), !faces[i].locked) << i;
        if (faces[i].title) EXPECT_EQ(cell.titleText->text, faces[i].title);
    }
    EXPECT_EQ(view->cells[2]->requiredStarText->text, "3");
    // Level 2 has a winCoin of 0, so its cell is open but its coin display is hidden.
    EXPECT_FALSE(view->cells[1]->coins->activeSelf()) << "no coins to show";

    driver.Click("Level3");  // locked: nothing happens
    app.RunFrames(5);
    // Ids in the data start at 1, so 0 means that no level was handed over.
    EXPECT_EQ(session->TrickShot.id, 0);
    EXPECT_EQ(PlayManager::Instance(app), nullptr);

    driver.Click("Level2");
    // The session is checked before the frame loop below, since the choice has to be stored by the
    // click and not by the scene that later reads it.
    EXPECT_EQ(session->TrickShot.id, 2);
    EXPECT_EQ(Carrom::PreferenceManager::Of(app).GameStyle(), 1);
    EXPECT_EQ(session->CarromPlayerDetail1.menType, Carrom::MenType::WHITE);
    EXPECT_EQ(session->CarromPlayerDetail1.playerType, Carrom::PlayerType::USER);
    // Loading takes a varying number of frames, so this steps until the manager appears, giving up
    // after 60 frames, one simulated second.
    for (int i = 0; i < 60 && !PlayManager::Instance(app); ++i) app.Frame(1.0 / 60);
    PlayManager* manager = PlayManager::Instance(app);
    ASSERT_NE(manager, nullptr) << "the TrickShot scene did not load";
    app.RunFrames(2);
    EXPECT_EQ(manager->level.id, 2);
    ASSERT_NE(manager->carromBoard, nullptr);
    // Level 2 lists a single entry in trickShotMens, so one piece on the board shows that its
    // layout was used.
    EXPECT_EQ(manager->carromBoard->carromMens.size(), 1u);
}

}  // namespace
}  // namespace CarromTrickShot
