// Scenes, objects kept across loads, per-application singletons and two Applications side by side.
#include <gtest/gtest.h>

#include "engine/core/Application.h"

using namespace engine;

namespace {
// The pattern of a session object: the first copy stays across loads, later copies remove themselves.
struct Session : Component {
    int generation = 0;
    // Find can return this very component, hence the second half of the test. A later copy returns
    // before Provide and DontDestroyOnLoad, so it neither replaces the first as the service nor
    // gets kept.
    void Awake() override {
        if (auto* existing = app().Find<Session>(); existing && existing != this) {
            gameObject().Destroy();
            return;
        }
        app().services().Provide<Session>(this);
        app().world().DontDestroyOnLoad(gameObject());
    }
    // Passes itself so that the withdrawal names one instance; a later copy was never provided in
    // the first place.
    void OnDestroy() override { app().services().Withdraw<Session>(this); }
};

// Runs on each load of the scene, so coming back to it creates another Session next to the kept
// one. That is the case Awake sorts out.
void BuildHome(Application& app) {
    app.world().CreateObject("HomeRoot");
    auto& s = app.world().CreateObject("Session").AddComponent<Session>();
    s.generation = static_cast<int>(app.time().frameCount);
}
}  // namespace

TEST(Scenes, LoadsAreAsynchronousAndKeepWhatWasKept) {
    Application app;
    app.scenes().Register("Home", BuildHome);
    app.scenes().Register("Local", [](Application& a) { a.world().CreateObject("Board"); });

    // The call only queues the load: until a frame has run, the operation is not done and nothing
    // of the scene exists.
    auto op = app.scenes().LoadSceneAsync("Home");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(app.world().Find("HomeRoot"), nullptr);
    app.Frame(1.0 / 60);
    ASSERT_TRUE(op->isDone);
    // Kept to compare addresses after later loads; an equal pointer shows that the same object
    // survived, not that a new one took its place.
    Session* first = app.Find<Session>();
    ASSERT_NE(first, nullptr);

    app.scenes().LoadSceneAsync("Local");
    app.Frame(1.0 / 60);
    EXPECT_EQ(app.world().Find("HomeRoot"), nullptr);
    EXPECT_NE(app.world().Find("Board"), nullptr);
    EXPECT_EQ(app.Find<Session>(), first);

    app.scenes().LoadSceneAsync("Home");  // brings a second Session, which removes itself
    app.Frame(1.0 / 60);
    // The extra frame leaves room for the second Session to be removed after the load that created
    // it.
    app.Frame(1.0 / 60);
    EXPECT_EQ(app.Find<Session>(), first);
    // A count of 3 would mean the second Session is still there, or that Board outlived its scene.
    EXPECT_EQ(app.world().FindAllWithTag("Untagged").size(), 2u) << "HomeRoot and the first Session";
    EXPECT_EQ(app.scenes().activeSceneName(), "Home");

    // Asking for a name that was not registered leaves the operation not done and the current
    // scene active.
    auto bad = app.scenes().LoadSceneAsync("Nowhere");
    app.Frame(1.0 / 60);
    EXPECT_FALSE(bad->isDone);
    EXPECT_EQ(app.scenes().activeSceneName(), "Home");
}

// The routine belongs to the Session because that object outlives the change of scene. On HomeRoot
// it would end with its owner before it could look for the board.
TEST(Scenes, RoutineOnAKeptObjectWaitsForTheLoad) {
    Application app;
    app.scenes().Register("Home", BuildHome);
    app.scenes().Register("Local", [](Application& a) { a.world().CreateObject("Board"); });
    app.scenes().LoadSceneAsync("Home");
    app.Frame(1.0 / 60);
    bool sawBoard = false;
    Session& s = *app.Find<Session>();
    s.StartCoroutine([](Application* a, bool* saw) -> Routine {
        auto op = a->scenes().LoadSceneAsync("Local");
        // The condition holds its own copy of op and is named before the wait, the form WaitUntil
        // asks for when a capture owns something.
        auto loaded = [op] { return op->isDone; };
        co_await WaitUntil{loaded};
        *saw = a->world().Find("Board") != nullptr;
    }(&app, &sawBoard));
    app.RunFrames(2);
    EXPECT_TRUE(sawBoard);
}

TEST(Applications, TwoRunSideBySideWithoutSharingState) {
    Application a(ApplicationConfig{.seed = 7}), b(ApplicationConfig{.seed = 7});
    a.scenes().Register("Home", BuildHome);
    b.scenes().Register("Home", BuildHome);
    a.scenes().LoadSceneAsync("Home");
    b.scenes().LoadSceneAsync("Home");
    a.Frame(1.0 / 60);
    b.RunFrames(3);
    ASSERT_NE(a.Find<Session>(), nullptr);
    ASSERT_NE(b.Find<Session>(), nullptr);
    EXPECT_NE(a.Find<Session>(), b.Find<Session>());
    EXPECT_EQ(a.time().frameCount, 1u);
    EXPECT_EQ(b.time().frameCount, 3u);
    // Equal draws after one frame and three show that the seed alone decides the value here;
    // frames and the load have not moved either generator on.
    EXPECT_EQ(a.random().Range(0, 1000000), b.random().Range(0, 1000000));
    a.world().Find("HomeRoot")->Destroy();
    a.Frame(1.0 / 60);
    EXPECT_EQ(a.world().Find("HomeRoot"), nullptr);
    EXPECT_NE(b.world().Find("HomeRoot"), nullptr);
}

TEST(Templates, BuildNamedObjectTrees) {
    Application app;
    // The builder attaches its root to the parent it is handed and returns a reference to it, so
    // the root must belong to the world and not to the builder.
    app.templates().Register("Man", [](Application& a, GameObject* parent) -> GameObject& {
        GameObject& o = a.world().CreateObject("Man", parent);
        a.world().CreateObject("Shadow", &o);
        o.SetTag("CarromMen");
        return o;
    });
    GameObject& board = app.world().CreateObject("Board");
    GameObject& m = app.templates().Instantiate("Man", &board);
    EXPECT_EQ(m.parent(), &board);
    // The path starts below the object that is asked, so Board itself is not part of it.
    EXPECT_NE(board.Find("Man/Shadow"), nullptr);
    EXPECT_EQ(app.world().FindWithTag("CarromMen"), &m);
}
