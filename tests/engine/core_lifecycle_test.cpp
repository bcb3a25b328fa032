// The frame order and the component lifecycle, recorded call by call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"

using namespace engine;

namespace {

// Writes one "id.hook" line for each call to a log owned by the test. Teardown calls hooks as
// well, so the log must outlive every recorder still in the world.
struct Recorder : Component {
    std::vector<std::string>* log;
    std::string id;
    Recorder(std::vector<std::string>* l, std::string n) : log(l), id(std::move(n)) {}
    void Note(const std::string& what) { log->push_back(id + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
};

// Logs to the same list as the components, so the place of the system calls among the component
// hooks can be checked.
struct FakeSystem : FrameSystem {
    std::vector<std::string>* log;
    explicit FakeSystem(std::vector<std::string>* l) : log(l) {}
    void BeginFrame(Application&) override { log->push_back("system.BeginFrame"); }
    void PhysicsStep(Application&, double) override { log->push_back("system.PhysicsStep"); }
    void PhysicsCallbacks(Application&) override { log->push_back("system.PhysicsCallbacks"); }
    void Render(Application&) override { log->push_back("system.Render"); }
};

// Runs two endless routines, one woken every frame and one every fixed step. Both wait before they
// write, so starting them leaves no line in the log.
struct RoutineProbe : Component {
    std::vector<std::string>* log;
    explicit RoutineProbe(std::vector<std::string>* l) : log(l) {}
    void Start() override {
        // The log is passed as an argument and not captured. A coroutine keeps copies of its
        // parameters, but captures live in the lambda object, a temporary that is gone when the
        // routine resumes.
        StartCoroutine([](std::vector<std::string>* l) -> Routine {
            for (;;) {
                co_await WaitForNextFrame{};
                l->push_back("routine.frame");
            }
        }(log));
        StartCoroutine([](std::vector<std::string>* l) -> Routine {
            for (;;) {
                co_await WaitForFixedStep{};
                l->push_back("routine.fixed");
            }
        }(log));
    }
};

}  // namespace

TEST(Lifecycle, CallsComeInTheDocumentedOrder) {
    ApplicationConfig cfg;
    // A fixed step as long as the frame gives one step a frame, which the expected sequence relies
    // on.
    cfg.fixedDeltaTime = 1.0 / 60;
    Application app(cfg);
    std::vector<std::string> log;
    FakeSystem sys(&log);
    app.AddSystem(sys);

    GameObject& o = app.world().CreateObject("o");
    o.AddComponent<Recorder>(&log, "a");
    o.AddComponent<RoutineProbe>(&log);
    // Adding a component to an active object runs these two hooks at once; Start has to wait for a
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    log.clear();
    app.Frame(1.0 / 60);  // Start, then the fixed step (routines started in Start wait for it), the frame
    app.Frame(1.0 / 60);  // frame waits started in Start end here
    // Fixed-step waits end after the physics callbacks, and frame waits end between Update and
    // LateUpdate. The first frame has no "routine.frame", as that wait only began in its Start.
    const std::vector<std::string> expected{
        "system.BeginFrame", "a.Start", "a.FixedUpdate", "system.PhysicsStep", "system.PhysicsCallbacks",
        "routine.fixed", "a.Update", "a.LateUpdate", "system.Render",
        // second frame
        "system.BeginFrame", "a.FixedUpdate", "system.PhysicsStep", "system.PhysicsCallbacks",
        "routine.fixed", "a.Update", "routine.frame", "a.LateUpdate", "system.Render"};
    EXPECT_EQ(log, expected);

    log.clear();
    app.SetPaused(true);
    o.SetActive(false);
    app.Frame(1.0 / 60);
    o.Destroy();
    // Pausing and deactivating are reported inside the calls themselves, before the frame begins.
    // The paused frame still runs the system's steps. Destroy adds nothing yet, because its hook
    // waits for a later flush.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.Pause", "a.OnDisable", "system.BeginFrame", "system.PhysicsStep",
                                        "system.PhysicsCallbacks", "system.Render"}))
        << "an inactive object gets no callbacks and its routines ended";
    log.clear();
    app.Frame(1.0 / 60);
    // Only the first line is checked: the destroyed object's own hook comes later in the frame.
    EXPECT_EQ(log.front(), "system.BeginFrame");
    EXPECT_EQ(app.world().ObjectCount(), 0u);
    // Both endless routines must be gone along with their owner.
    EXPECT_EQ(app.routines().Count(), 0u);
}

TEST(Lifecycle, StartComesTheFrameAfterCreationAndDestroyWaitsForTheEndOfTheStep) {
    Application app;
    std::vector<std::string> log;
    struct Spawner : Component {
        std::vector<std::string>* log;
        explicit Spawner(std::vector<std::string>* l) : log(l) {}
        // Counts this component's own updates: the first creates the child, the second destroys
        // it.
        int frames = 0;
        void Update() override {
            if (++frames == 1) gameObject().world().CreateObject("child").AddComponent<Recorder>(log, "c");
            if (frames == 2) {
                GameObject* c = gameObject().world().Find("child");
                c->Destroy();
                // The lookup after Destroy still succeeds, since the object is removed only at the
                // flush.
                log->push_back(c->GetComponent<Recorder>() ? "still there" : "gone");
            }
        }
    };
    GameObject& s = app.world().CreateObject("s");
    s.AddComponent<Spawner>(&log);
    app.Frame(1.0 / 60);  // the spawner starts and creates the child in Update: Awake and OnEnable at once
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    app.Frame(1.0 / 60);  // the child starts; the spawner, updating first, destroys it
    // FixedUpdate comes twice because the default fixed step fits two times into this frame,
    // unlike the test above, which sets its own. There is no "c.Update": the spawner is older,
    // updates first and destroys the child before its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.FixedUpdate",
                                             "c.FixedUpdate", "still there", "c.OnDisable", "c.OnDestroy"}))
        << "a destroyed object stays readable until the flush and gets no further callbacks";
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationAndChildrenFollowTheirParent) {
    std::vector<std::string> log;  // outlives the app, whose teardown still writes to it
    Application app;
    GameObject& parent = app.world().CreateObject("p");
    // Switched off before the child exists, so the child is never active in the hierarchy until
    // the parent is switched on.
    parent.SetActive(false);
    GameObject& child = app.world().CreateObject("c", &parent);
    child.AddComponent<Recorder>(&log, "c");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);  // the child's own flag is still off
    // The three lines are Awake, OnEnable and OnDisable; switching the parent off and on added
    // none.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "c.OnDisable");
    auto* rec = child.GetComponent<Recorder>();
    child.SetActive(true);
    // The component's own switch gives the same pair of calls as the object's. Awake is not
    // repeated.
    rec->SetEnabled(false);
    rec->SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable",
                                             "c.OnDisable", "c.OnEnable"}));
}

TEST(Lifecycle, TransformsComposeThroughParents) {
    Application app;
    GameObject& p = app.world().CreateObject("p");
    p.transform().localPosition = {1, 2, 5};
    p.transform().localRotation = 90;
    p.transform().localScale = {2, 2, 1};
    GameObject& c = app.world().CreateObject("c", &p);
    c.transform().localPosition = {1, 0, -1};
    // Scale, then rotation, then offset: (1, 0, -1) scaled by (2, 2, 1) is (2, 0, -1), turned by
    // 90 degrees (0, 2, -1), and moved by (1, 2, 5) it is (1, 4, 4).
    const Vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    EXPECT_NEAR(w.z, 4, 1e-5);
    // The same steps backwards: (3, 2) less the parent's (1, 2) is (2, 0), turned back by 90
    // degrees (0, -2), and halved (0, -1).
    c.transform().SetPosition(Vec3{3, 2, 0});
    EXPECT_NEAR(c.transform().localPosition.x, 0, 1e-5);
    EXPECT_NEAR(c.transform().localPosition.y, -1, 1e-5);
    c.SetParent(nullptr);  // keeps its world position
    EXPECT_NEAR(c.transform().localPosition.x, 3, 1e-5);
    EXPECT_NEAR(c.transform().localPosition.y, 2, 1e-5);
    // The former parent must no longer find the child by name.
    EXPECT_EQ(p.Find("c"), nullptr);
}

TEST(Lifecycle, OnlyComponentsWithHooksAreCalledAndTheyKeepCreationOrder) {
    std::vector<std::string> log;  // outlives the app, whose teardown still writes to it
    Application app;
    struct Quiet : Component {};  // no hooks at all: never in the way of the others
    struct Killer : Component {
        std::vector<std::string>* log;
        // Set by the test for a single frame and cleared after use, so the destruction happens
        // once.
        Component* victim = nullptr;
        explicit Killer(std::vector<std::string>* l) : log(l) {}
        void Update() override {
            log->push_back("k.Update");
            if (victim) victim->gameObject().Destroy();
            victim = nullptr;
        }
    };
    GameObject& o = app.world().CreateObject("o");
    o.AddComponent<Recorder>(&log, "a");
    o.AddComponent<Quiet>();
    Recorder& late = o.AddComponent<Recorder>(&log, "late");
    late.SetEnabled(false);  // disabled before its first frame: neither started nor called
    GameObject& other = app.world().CreateObject("other");
    other.AddComponent<Quiet>();
    other.AddComponent<Recorder>(&log, "b");
    // Created last, so it updates after "b" and destroys an object that has already had its turn
    // in that pass.
    Killer& killer = app.world().CreateObject("killer").AddComponent<Killer>(&log);
    // Picks the Update lines and empties the log, so each call covers only the frames since the
    // last one.
    auto updates = [&] {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.ends_with(".Update")) out.push_back(line);
        log.clear();
        return out;
    };
    app.RunFrames(3);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "k.Update", "a.Update", "b.Update",
                                                   "k.Update", "a.Update", "b.Update", "k.Update"}));

    late.SetEnabled(true);  // starts now and takes its place between a and b
    app.Frame(1.0 / 60);
    // The order follows creation and not the moment of enabling: "late" was made after "a" and
    // before "b".
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "late.Update", "b.Update", "k.Update"}));

    // Destroyed during the pass, after it had its own turn: gone from the next frame on, the rest unmoved.
    killer.victim = other.GetComponent<Recorder>();
    app.Frame(1.0 / 60);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "late.Update", "b.Update", "k.Update"}));
    app.Frame(1.0 / 60);
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "late.Update", "k.Update"}));
    // Added to the first object after the others: it updates after every one made before it.
    o.AddComponent<Recorder>(&log, "new");
    app.Frame(1.0 / 60);
    // The order goes by component and not by object: "new" sits on the oldest object and still
    // comes after "k".
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "late.Update", "k.Update", "new.Update"}));
}
