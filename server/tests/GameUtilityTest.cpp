/*
 * Tests the GameUtility session object in an Application whose HTTP answers are scripted and whose
 * pictures are small files in a temporary directory. SetUp registers resources, settings, the HTTP
 * client and the REST API before any scene loads, because the session created by the "Home" scene
 * works with them. Each load of "Home" also creates fake controllers, which record what the
 * session asks of them. Nothing happens until frames run, and some checks depend on exactly how
 * many have run.
 */
#include "server/GameUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/Application.h"
#include "engine/net/headless/ScriptedHttpClient.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/PictureCodec.h"
#include "engine/resources/Resources.h"
#include "server/Settings.h"

namespace Carrom {
namespace {
namespace fs = std::filesystem;

// Records the calls the session makes. Only calls that switch the button off are counted, so a
// value of 1 means it was hidden exactly once.
struct FakeHomeController : engine::Component, SessionHomeController {
    std::vector<ViewId> opened;
    int spinWheelHidden = 0;
    void GoToHome(ViewId viewId) override { opened.push_back(viewId); }
    void SetSpinWheelButtonActive(bool active) override { spinWheelHidden += active ? 0 : 1; }
};

// Needed only for its presence: the tests check that the session finds it again after a return
// home.
struct FakeHome : engine::Component, SessionHome {
    void Show(ViewId) override {}
};

class GameUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("carrom-session-" + std::to_string(std::random_device{}()));
        // Eleven names take shades 10 to 110, which stays within a byte. The tests tell these
        // pictures apart by name, and by their width of 2 from an uploaded one.
        uint8_t shade = 10;
        for (const char* name :
             {"UISprite/Avatar/0", "UISprite/Avatar/7", "UISprite/Avatar/100", "UISprite/Flags/World",
              "UISprite/Flags/India", "UISprite/turnIndicator/Online", "Striker/Striker/Common",
              "Striker/Striker/Thunder", "Striker/StrikerPower/Common", "Striker/StrikerPower/Thunder",
              "Bot"}) {
            // Picture names contain slashes, so the directories have to exist before the file can
            // be saved.
            fs::create_directories((root_ / name).parent_path());
            ASSERT_TRUE(engine::SavePng(*engine::Picture::Filled(name, 2, 2, {shade, 0, 0, 255}),
                                        root_ / (std::string(name) + ".png")));
            shade += 10;
        }
        app_.services().Register(std::make_shared<engine::Resources>(std::vector<fs::path>{root_}));
        Settings settings;
        settings.serverBaseUrl = "https://carrom.test/carrom/v1/";
        settings.cacheDir = root_ / "cache";
        app_.services().Register(std::make_shared<Settings>(settings));
        http_ = &engine::InstallHttpClient(app_, std::make_shared<engine::ScriptedHttpClient>());
        RestClientOptions options;
        options.cacheDir = settings.cacheDir;
        app_.services().Register(std::make_shared<CallRestAPI>(app_, options));

        // Every load of "Home" brings its own session object, as the scene does; the controllers
        // show up only when the test switches them on.
        app_.scenes().Register("Home", [this](engine::Application& app) {
            app.world().CreateObject("GameUtility").AddComponent<GameUtility>();
            auto& controllers = app.world().CreateObject("Controllers");
            // The flag is read at each load, so a test has to set it before it loads "Home".
            controllers.SetActive(controllersReady_);
            // Both pointers are replaced on every load of "Home"; they refer to the controllers of
            // the latest one.
            controller_ = &controllers.AddComponent<FakeHomeController>();
            controllers.AddComponent<FakeHome>();
            controllersObject_ = &controllers;
        });
        // This scene brings neither a session nor controllers, so a session found after loading it
        // must have survived from "Home".
        app_.scenes().Register("Local", [](engine::Application& app) { app.world().CreateObject("Board"); });
    }
    void TearDown() override { fs::remove_all(root_); }

    // Looks through ids 1 to 999 and skips those without an object. A session object with a higher
    // id would be missed.
    int SessionObjects() {
        int count = 0;
        for (uint64_t id = 1; id < 1000; ++id)
            if (auto* o = app_.world().ById(id); o && o->GetComponent<GameUtility>()) ++count;
        return count;
    }

    fs::path root_;
    engine::Application app_;
    engine::ScriptedHttpClient* http_ = nullptr;
    bool controllersReady_ = true;
    FakeHomeController* controller_ = nullptr;
    engine::GameObject* controllersObject_ = nullptr;
};

TEST_F(GameUtilityTest, OneSessionSurvivesEveryLoadAndFindsTheHomeControllersOnReturn) {
    app_.scenes().LoadSceneAsync("Home");
    app_.RunFrames(2);
    GameUtility* session = GameUtility::Instance(app_);
    ASSERT_NE(session, nullptr);
    EXPECT_FLOAT_EQ(session->IsEveryThingsStopTime, 0.03f);
    EXPECT_FLOAT_EQ(session->mensPocketWaitTimeCarromMen, 0.03f);
    EXPECT_FLOAT_EQ(session->mensPocketWaitTimeStriker, 0.15f);

    session->CarromPlayerDetail2.name = "Opponent";
    session->matchId = "M-1";
    // Set by hand so that the test can see which load clears it: going to "Local" leaves it, going
    // to "Home" does not.
    session->IsTakeActionToChangeScene = true;
    session->LoadScene("Local");
    app_.RunFrames(3);
    EXPECT_EQ(GameUtility::Instance(app_), session);
    EXPECT_EQ(session->HomeController(), nullptr);
    EXPECT_EQ(session->CarromPlayerDetail2.name, "Opponent");
    EXPECT_TRUE(session->IsTakeActionToChangeScene) << "only a return home clears it";

    std::vector<ViewId> shown;
    session->homeShown.push_back([&](ViewId v) { shown.push_back(v); });
    controllersReady_ = false;
    session->LoadScene("Home", true, ViewId::TRICK_SHOT);
    // Checked before any frame runs, so the flag is cleared by the call itself and not by the
    // finished load.
    EXPECT_FALSE(session->IsTakeActionToChangeScene);
    // The scene is loaded within these frames, but its controllers are still inactive, so the
    // requested view has to wait.
    app_.RunFrames(30);
    EXPECT_EQ(GameUtility::Instance(app_), session);
    EXPECT_EQ(SessionObjects(), 1) << "the copy the scene brought destroyed itself";
    EXPECT_TRUE(controller_->opened.empty()) << "nothing opens before the controllers exist";

    controllersObject_->SetActive(true);
    ASSERT_TRUE(app_.RunUntil([&] { return !controller_->opened.empty(); }, 12));
    // The view passed to LoadScene was remembered through the wait and opened once, with the
    // listener told once as well.
    EXPECT_EQ(controller_->opened, std::vector<ViewId>{ViewId::TRICK_SHOT});
    EXPECT_EQ(controller_->spinWheelHidden, 1);
    EXPECT_EQ(shown, std::vector<ViewId>{ViewId::TRICK_SHOT});
    EXPECT_NE(session->HomeController(), nullptr);
    EXPECT_NE(session->home(), nullptr);
    EXPECT_EQ(session->matchId, "M-1");
}

TEST_F(GameUtilityTest, LooksPicturesUpByNameWithTheirFallbacks) {
    app_.scenes().LoadSceneAsync("Home");
    // One frame creates the session but does not start it yet. This separates what loads on
    // creation from what loads on start, and a second frame here would break the avatar check
    // below.
    app_.RunFrames(1);
    GameUtility* session = GameUtility::Instance(app_);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetAvatar("7"), nullptr) << "avatars load when the object starts";
    EXPECT_NE(GameUtility::FindSprite(session->strikerSprites, "Thunder"), nullptr)
        << "strikers load on creation";
    app_.RunFrames(1);

    // Turns a missing picture into readable text, so a failed comparison reports it instead of
    // dereferencing null.
    const auto nameOf = [](const Sprite& s) { return s ? s->name : std::string("(none)"); };
    EXPECT_EQ(nameOf(session->GetAvatar("7")), "UISprite/Avatar/7");
    // Unknown avatars fall back to "0" and unknown countries to "World", but an unknown indicator
    // has no fallback and gives null.
    EXPECT_EQ(nameOf(session->GetAvatar("55")), "UISprite/Avatar/0");
    EXPECT_EQ(nameOf(session->GetCountryFlag("India")), "UISprite/Flags/India");
    EXPECT_EQ(nameOf(session->GetCountryFlag("Atlantis")), "UISprite/Flags/World");
    EXPECT_EQ(nameOf(session->GetIndicator("Online")), "UISprite/turnIndicator/Online");
    EXPECT_EQ(session->GetIndicator("Offline"), nullptr);
    EXPECT_EQ(nameOf(GameUtility::FindSprite(session->strikerPowerSprites,
                                             GameUtility::FindStrikerPowerName("Thunder"))),
              "Striker/StrikerPower/Thunder");
    EXPECT_EQ(GameUtility::FindStrikerPowerName("Thunder"), "Thunder");
    EXPECT_EQ(GameUtility::FindStrikerPowerName("Wood"), "Wood");
    // A striker without a power of its own is given "Common", while "Wood" keeps its name although
    // no picture for it was written.
    EXPECT_EQ(GameUtility::FindStrikerPowerName("Golden"), "Common");
    EXPECT_EQ(GameUtility::strikerPower().size(), 21u);
}

TEST_F(GameUtilityTest, SetSpriteShowsBuiltInAvatarsUpTo100AndUploadedPicturesAbove) {
    auto picture = engine::Picture::Filled("upload", 3, 3, {1, 2, 3, 255});
    const auto png = engine::EncodePng(*picture);
    // Only key 101 is given a picture; any other address, such as the one for key 102, gets none
    // from this script.
    http_->Respond([&](const engine::HttpRequest& r) -> std::optional<engine::HttpResult> {
        if (r.url.ends_with("key=101"))
            return engine::ScriptedHttpClient::Ok(std::string(png->begin(), png->end()));
        return std::nullopt;
    });
    app_.scenes().LoadSceneAsync("Home");
    app_.RunFrames(2);
    GameUtility& session = *GameUtility::Instance(app_);
    auto& board = app_.world().CreateObject("Player");
    auto& shown = board.AddComponent<engine::SpriteRenderer>();

    // The highest built-in number: it is shown at once from the resources, without a request.
    session.SetSprite(100, shown);
    ASSERT_NE(shown.picture, nullptr);
    EXPECT_EQ(shown.picture->name, "UISprite/Avatar/100");
    EXPECT_TRUE(http_->Sent().empty());

    session.SetSprite(101, shown);
    // The uploaded picture is 3 pixels wide and the built-in ones are 2, so the width shows when
    // the swap has happened.
    ASSERT_TRUE(app_.RunUntil([&] { return shown.picture->width == 3; }, 200));
    ASSERT_EQ(http_->Sent().size(), 1u);
    EXPECT_EQ(http_->Sent()[0].url, "https://carrom.test/carrom/v1/?action=getImage&image_type=USER&key=101");
    EXPECT_EQ(shown.picture->At(1, 1), (std::array<uint8_t, 4>{1, 2, 3, 255}));

    // A picture that fails leaves what is shown; one that arrives after its target is gone is dropped.
    session.SetSprite(102, shown);
    app_.RunFrames(120);
    EXPECT_EQ(shown.picture->width, 3);
    auto& other = app_.world().CreateObject("Gone").AddComponent<engine::SpriteRenderer>();
    // Emptying the cache forces picture 101 to be requested again. Otherwise it could be read from
    // disk, and no transfer would be pending when its target is destroyed.
    fs::remove_all(root_ / "cache");
    session.SetSprite(101, other);
    app_.world().Destroy(other.gameObject());
    app_.RunFrames(120);
    // One request each for 101, 102 and 101 again.
    EXPECT_EQ(http_->Sent().size(), 3u);

    session.SetSprite("Bot", shown);
    EXPECT_EQ(shown.picture->name, "Bot");
    // An unknown name leaves the picture already shown in place.
    session.SetSprite("NoSuchPicture", shown);
    EXPECT_EQ(shown.picture->name, "Bot");
}

}  // namespace
}  // namespace Carrom
