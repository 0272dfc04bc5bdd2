/*
 * Drives a Runtime through TestRuntime: scenes are loaded from JSON, frames are stepped by hand,
 * and the order and frame of what happened is compared with exact lists. Three small components do
 * the observing: Probe writes its lifecycle hooks to a journal, Waiter notes the frame on which
 * its routines resume, and Dice keeps the number drawn at its creation. The scene text can name
 * them because registerTestTypes is handed to each runtime. Probe and Dice report through static
 * members, which outlive a scene and are shared between tests, so the fixture attaches and
 * detaches the journal around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "engine/core/ActionList.h"
#include "engine/core/DataError.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "tests/support/TestRuntime.h"

using namespace gh;

namespace {

// Records every hook into a journal shared by the test.
struct Probe : Component {
    // Static because the scene loader creates the probes, which leaves a test no moment to hand
    // them a journal before onCreate. While it is null, note() records nothing.
    static inline std::vector<std::string>* journal = nullptr;
    static inline Probe* instance = nullptr;
    std::string label;
    bool publishes = false;
    void note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void onCreate() override {
        // Publishing comes before the note, so a publishing probe already names itself in its own
        // entry: "b:create(instance=b)".
        if (publishes) publish(instance);
        note(std::string("create(instance=") + (instance ? instance->label : "none") + ")");
    }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onDestroy() override { note("destroy"); }
};

// Runs routines and records the scene frame on which each step resumes.
struct Waiter : Component {
    std::vector<std::pair<std::string, uint64_t>> steps;
    void mark(const std::string& s) { steps.push_back({s, scene().clock().frame}); }
    // The name is taken by value so that it lives in the coroutine's frame. Callers pass a
    // literal, and a reference to the temporary string made from it would dangle by the time the
    // wait is over.
    Routine waitThenMark(double seconds, std::string name) {
        co_await waitSeconds(seconds);
        mark(name);
    }
    // The wait comes before the mark, so nothing is recorded on the frame of the start itself: a
    // routine started before frame 1 marks "frame0" on frame 1.
    Routine framesThenMark(int n) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            mark("frame" + std::to_string(i));
        }
    }
};

// Draws a number as it is created.
struct Dice : Component {
    static inline float last = -1;
    void onCreate() override { last = random().value(); }
};

// These strings are the names used in the scenes' JSON. A type left out here cannot be loaded,
// which the "Broken" scene further down uses by naming a type "No".
void registerTestTypes(Registry& r) {
    r.component<Probe>("Probe").field("label", &Probe::label).field("publishes", &Probe::publishes);
    r.component<Waiter>("Waiter");
    r.component<Dice>("Dice");
}

// The journal is declared before the runtime and so is destroyed after it. TearDown detaches it
// before either goes, so hooks that run while the runtime shuts down are not recorded.
struct CoreTest : ::testing::Test {
    std::vector<std::string> journal;
    test::TestRuntime rt{registerTestTypes};
    void SetUp() override { Probe::journal = &journal; }
    void TearDown() override { Probe::journal = nullptr; }
};

}  // namespace

TEST_F(CoreTest, EveryCreationHookRunsBeforeAnyStartHookAndInstancesArePublished) {
    rt.load(R"({"objects": [
        {"id": "a", "components": [{"type": "Probe", "label": "a"}]},
        {"id": "b", "components": [{"type": "Probe", "label": "b", "publishes": true}],
         "children": [{"id": "c", "components": [{"type": "Probe", "label": "c"}]}]}]})");
    // Creation runs at the end of the load, in creation order; b publishes during its own.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create(instance=none)", "b:create(instance=b)",
                                                 "c:create(instance=b)"}));
    // Dropping the creation entries leaves just what one frame adds. The list is grouped by hook
    // and not by object: all three starts, then all updates, then all late updates, each in
    // creation order.
    journal.clear();
    rt.frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:start", "b:start", "c:start", "a:update", "b:update",
                                        "c:update", "a:late", "b:late", "c:late"}));
}

TEST_F(CoreTest, SceneReplacementDestroysOldObjectsAndClearsInstances) {
    rt.load(
        R"({"objects": [{"id": "p", "components": [{"type": "Probe", "label": "old", "publishes": true}]}]})");
    ASSERT_NE(Probe::instance, nullptr);
    rt.load(R"({"objects": []})", "Other");
    EXPECT_EQ(Probe::instance, nullptr);
    // The new scene has no probe that could write after it, so the last entry must come from the
    // old one.
    EXPECT_EQ(journal.back(), "old:destroy");
    EXPECT_EQ(rt->scene()->name(), "Other");
}

// A scene loaded by name draws from the run's seed afresh, from its objects' creation on,
// whatever was drawn before it; a load that fails leaves the generator as it was.
TEST(RuntimeTest, EverySceneLoadedByNameDrawsFromTheSeedAfresh) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "core-dice";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"layers": ["Default"]})";
    std::ofstream(dir / "scenes/Dice.json")
        << R"({"objects": [{"components": [{"type": "Dice"}]}]})";
    std::ofstream(dir / "scenes/Broken.json")
        << R"({"objects": [{"components": [{"type": "No"}]}]})";
    test::TestRuntime rt(registerTestTypes, dir.string(), 7);
    rt->log().setEcho(false);
    rt->loadSceneNow("Dice");
    const float first = Dice::last;
    // The creation hook makes the very first draw after seeding, so it must equal the first value
    // of a separate generator with the same seed, 7.
    EXPECT_EQ(first, Random(7).value());
    // These draws move the generator on. If the second load merely continued the sequence, Dice
    // would get a later number than the first time.
    for (int i = 0; i < 5; ++i) rt->random().value();
    rt->loadSceneNow("Dice");
    EXPECT_EQ(Dice::last, first);
    // This is a copy, taken because drawing changes the generator. After the failed load both must
    // give the same next value; a single draw made by the load would set them apart.
    Random before = rt->random();
    EXPECT_THROW(rt->loadSceneNow("Broken"), DataError);
    EXPECT_EQ(rt->random().value(), before.value());
}

TEST_F(CoreTest, RoutinesWaitInScaledTimeAndFreezeAtTimeScaleZero) {
    rt.load(R"({"objects": [{"id": "w", "components": [{"type": "Waiter"}]}]})");
    auto* w = rt.object("w").getComponent<Waiter>();
    rt.frames(1, 0.1f);  // frame 1
    w->startRoutine("half", w->waitThenMark(0.5, "half"));
    w->startRoutine("zero", w->waitThenMark(0.0, "zero"));
    rt.frames(2, 0.1f);  // frames 2..3: the zero wait yields one frame
    rt->setTimeScale(0);
    rt.frames(10, 0.1f);  // frames 4..13: nothing moves
    // The whole list is compared, not just its end, so this also shows that the half-second wait
    // did not finish during the ten frozen frames.
    EXPECT_EQ(w->steps, (std::vector<std::pair<std::string, uint64_t>>{{"zero", 2}}));
    rt->setTimeScale(1);
    rt.frames(3, 0.1f);  // 14, 15, 16: 0.2 scaled seconds had passed, 0.5 reached at frame 16
    EXPECT_EQ(w->steps.back(), (std::pair<std::string, uint64_t>{"half", 16}));
}

// Unlike waitSeconds, nextFrame counts frames and not scaled time. The routine starts before any
// frame has run, so its three marks fall on frames 1, 2 and 3 even at time scale zero.
TEST_F(CoreTest, NextFrameWaitsResumeEveryFrameEvenWhilePaused) {
    rt.load(R"({"objects": [{"id": "w", "components": [{"type": "Waiter"}]}]})");
    auto* w = rt.object("w").getComponent<Waiter>();
    rt->setTimeScale(0);
    w->startRoutine("frames", w->framesThenMark(3));
    rt.frames(3);
    EXPECT_EQ(w->steps, (std::vector<std::pair<std::string, uint64_t>>{
                            {"frame0", 1}, {"frame1", 2}, {"frame2", 3}}));
}

TEST_F(CoreTest, RoutinesSurviveDeactivationAndEndWithTheirObject) {
    rt.load(R"({"objects": [{"id": "w", "components": [{"type": "Waiter"}]}]})");
    SceneObject& obj = rt.object("w");
    auto* w = obj.getComponent<Waiter>();
    // A hundred steps are far more than the frames run here, so the routine is still waiting when
    // its object is destroyed. After that, w and obj dangle and the test goes by path lookup
    // alone.
    w->startRoutine("frames", w->framesThenMark(100));
    obj.setActive(false);
    rt.frames(2);
    EXPECT_EQ(w->steps.size(), 2u);  // still running while inactive
    rt->scene()->destroy(obj);
    rt.frames(1);  // resumes once more in this frame, then the object goes at its end
    EXPECT_EQ(rt->scene()->findByPath("w"), nullptr);
    rt.frames(3);  // nothing left to resume; ASan would flag a dangling frame
}

TEST_F(CoreTest, DestructionWaitsForTheEndOfTheFrameOrTheDelay) {
    rt.load(R"({"objects": [{"id": "a", "components": [{"type": "Probe", "label": "a"}],
                             "children": [{"id": "kid"}]},
                            {"id": "b", "components": [{"type": "Probe", "label": "b"}]}]})");
    Scene& s = *rt->scene();
    // A Ref tests false once its object is gone, where a plain pointer would dangle, so all later
    // checks go through these three.
    Ref<SceneObject> a = &rt.object("a"), kid = &rt.object("a/kid"), b = &rt.object("b");
    s.destroy(*a);
    EXPECT_TRUE(a);  // still there until the end of the frame
    // With frames of 0.1 s the delay of 0.25 s is not yet over after 0.1 or 0.2 s, and has passed
    // at 0.3 s: b survives two frames and goes in the third.
    s.destroy(*b, 0.25f);
    rt.frames(1, 0.1f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(kid);  // children go with their parent
    EXPECT_TRUE(b);
    rt.frames(1, 0.1f);
    EXPECT_TRUE(b);
    rt.frames(1, 0.1f);
    EXPECT_FALSE(b);
    EXPECT_EQ(journal.back(), "b:destroy");
}

TEST_F(CoreTest, ReparentingKeepsTheWorldPosition) {
    rt.load(
        R"({"objects": [{"id": "platform", "position": [10, 2], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
                            {"id": "player", "position": [11, 5]}]})");
    SceneObject& player = rt.object("player");
    SceneObject& platform = rt.object("platform");
    // The player stands (1, 3) away from the platform in world space. To keep it there, its local
    // position must undo the platform's quarter turn and its doubled scale; carrying the old
    // numbers over unchanged would make it jump.
    player.setParent(&platform);
    EXPECT_NEAR(player.position().x, 11, 1e-4);
    EXPECT_NEAR(player.position().y, 5, 1e-4);
    // The child follows its parent, from x = 11 to 14. Detaching it below must then keep 14 and
    // not fall back to the position it was loaded with.
    platform.translate({3, 0, 0});
    EXPECT_NEAR(player.position().x, 14, 1e-4);
    player.setParent(nullptr);
    EXPECT_NEAR(player.position().x, 14, 1e-4);
    EXPECT_EQ(rt->scene()->findByPath("player"), &player);
}

// World transforms and the active-in-hierarchy flag are kept, not worked out on each read:
// after every kind of change they match what the chain of local values says.
TEST_F(CoreTest, KeptWorldTransformsAndActiveFlagsFollowEveryChange) {
    rt.load(R"({"objects": [
        {"id": "a", "position": [1, 2], "children": [
            {"id": "b", "position": [0, 1], "rotation": [0, 0, 30], "children": [
                {"id": "c", "position": [2, 0], "components": [{"type": "Probe", "label": "c"}]}]}]},
        {"id": "d", "position": [-5, 0]}]})");
    SceneObject &a = rt.object("a"), &b = rt.object("a/b"), &c = rt.object("a/b/c"),
                &d = rt.object("d");
    rt.frames(1);  // past the start hook
    // Works out the expected world state from local values alone, walking from the object up to
    // its root. Each parent's matrix is multiplied on the left, so the object's own transform
    // applies first. Adding up rotations is right here because the test turns objects about the z
    // axis only; scales multiply per axis, and one inactive ancestor makes the result inactive.
    auto chain = [](const SceneObject& o) {
        Affine m;
        Vec3 rotation, scale{1, 1, 1};
        bool active = true;
        for (const SceneObject* p = &o; p; p = p->parent()) {
            m = Affine::trs(p->localPosition(), p->localRotation(), p->localScale()) * m;
            rotation = rotation + p->localRotation();
            const Vec3 s = p->localScale();
            scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
            active = active && p->activeSelf();
        }
        return std::tuple{m.translation(), rotation, scale, active};
    };
    // One change to the hierarchy. The steps build on each other, each starting from the state the
    // last one left, so moving or dropping one alters what the later ones test.
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as loaded", [] {}},
        {"the root moves",
         [&] {
             a.setLocalPosition({4, 4, 0});
         }},
        {"the middle turns",
         [&] {
             b.setLocalRotation({0, 0, 90});
         }},
        {"the root scales",
         [&] {
             a.setLocalScale({2, 3, 1});
         }},
        {"the leaf is placed in world space",
         [&] {
             c.setPosition({0, 0, 0});
         }},
        {"the middle moves to another parent", [&] { b.setParent(&d); }},
        {"the new parent moves",
         [&] {
             d.translate({1, 0, 0});
         }},
        {"the new parent goes inactive", [&] { d.setActive(false); }},
        {"the middle moves back under an active parent", [&] { b.setParent(&a, false); }},
        {"the leaf goes inactive, the root too",
         [&] {
             // Both own flags go off so that the next two steps can restore them one at a time: c
             // alone must stay inactive in the hierarchy, and the return of a brings it back.
             c.setActive(false);
             a.setActive(false);
         }},
        {"the leaf comes back under an inactive root", [&] { c.setActive(true); }},
        {"the root comes back", [&] { a.setActive(true); }},
        {"the leaf goes to the top level", [&] { c.setParent(nullptr); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // All four objects are checked after each step, not just the changed one: a change has to
        // reach the descendants and must leave unrelated objects as they were.
        for (SceneObject* o : {&a, &b, &c, &d}) {
            const auto [position, rotation, scale, active] = chain(*o);
            EXPECT_NEAR(Vec3::distance(o->position(), position), 0, 1e-4) << o->id();
            EXPECT_NEAR(Vec3::distance(o->rotation(), rotation), 0, 1e-4) << o->id();
            EXPECT_NEAR(Vec3::distance(o->lossyScale(), scale), 0, 1e-4) << o->id();
            EXPECT_EQ(o->activeInHierarchy(), active) << o->id();
        }
        journal.clear();
        rt.frames(1);
        // The one Probe in this scene sits on c. An active c adds an update and a late update, an
        // inactive one nothing. Its start hook ran before the first step, so a third entry would
        // mean that coming back had started it again.
        EXPECT_EQ(journal.size(), std::get<3>(chain(c)) ? 2u : 0u) << "update and late update";
    }
}

// The per-frame passes visit only components with something to do; one that ran out of
// routines, or that gets one in the middle of the routine pass, still has it resumed.
TEST_F(CoreTest, RoutinesResumeWhenStartedAgainOrFromInsideAnotherRoutine) {
    rt.load(R"({"objects": [{"id": "w1", "components": [{"type": "Waiter"}]},
                            {"id": "w2", "components": [{"type": "Waiter"}]}]})");
    auto* w1 = rt.object("w1").getComponent<Waiter>();
    auto* w2 = rt.object("w2").getComponent<Waiter>();
    using Steps = std::vector<std::pair<std::string, uint64_t>>;
    // Marks on frame 1 and ends, so w1 has no routine left during frames 2 and 3.
    w1->startRoutine("once", w1->framesThenMark(1));
    rt.frames(3);
    EXPECT_EQ(w1->steps, (Steps{{"frame0", 1}}));
    // w2's routine starts one on w1, which has none left, while the pass runs.
    auto starter = [](Waiter* self, Waiter* other) -> Routine {
        // The two components come in as parameters, which the coroutine copies into its own frame.
        // Captures would stay in the lambda object, which may be gone when the routine resumes.
        co_await nextFrame();
        self->mark("start other");
        other->startRoutine("nested", other->waitThenMark(0, "nested"));
    };
    w2->startRoutine("starter", starter(w2, w1));
    rt.frames(2);
    w1->startRoutine("again", w1->framesThenMark(1));
    rt.frames(2);
    // The starter resumes on frame 4 and starts "nested", whose zero wait still takes one frame
    // and ends on 5. "again" is started after frame 5 and marks on 6, as "frame0" once more
    // because its count begins anew.
    EXPECT_EQ(w1->steps, (Steps{{"frame0", 1}, {"nested", 5}, {"frame0", 6}}));
    EXPECT_EQ(w2->steps, (Steps{{"start other", 4}}));
}

TEST_F(CoreTest, TemplatesInstantiateWithOverridesAndLocalReferences) {
    // A runtime of its own, because templates are read from a content folder that this test fills
    // itself; the fixture's runtime is not used.
    test::TestRuntime local(registerTestTypes, ::testing::TempDir() + "/core-templates");
    std::filesystem::create_directories(::testing::TempDir() + "/core-templates/templates");
    {
        // The inner scope closes the stream, so the template is completely written before the load
        // below reads it.
        std::ofstream f(::testing::TempDir() + "/core-templates/templates/thing.json");
        f << R"({"id": "thing", "tag": "Enemy", "components": [{"type": "Probe", "label": "tpl"}],
                 "children": [{"id": "eye", "position": [0, 1]}]})";
    }
    local.load(R"({"objects": [{"template": "templates/thing.json", "id": "t1", "position": [1, 1],
                                "components": [{"type": "Probe", "label": "placed"}]}]})");
    SceneObject& t1 = local.object("t1");
    EXPECT_EQ(t1.tag, "Enemy");
    ASSERT_EQ(t1.getComponents<Probe>().size(), 1u);  // merged, not added
    EXPECT_EQ(t1.getComponent<Probe>()->label, "placed");
    // The eye keeps its local height of 1 from the template, and the placed object overrides the
    // root's position with (1, 1), which gives a world height of 2.
    EXPECT_NEAR(local.object("t1/eye").position().y, 2, 1e-5);

    SceneObject& made = local.scene().instantiate("templates/thing.json", {5, 0, 0});
    EXPECT_EQ(made.idPath(), "thing");
    // The label is the template's own again, so the override given to t1 did not change the
    // template for later copies.
    EXPECT_EQ(made.getComponent<Probe>()->label, "tpl");
    SceneObject& again = local.scene().instantiate("templates/thing.json", {6, 0, 0});
    EXPECT_EQ(again.idPath(), "thing~2");  // ids stay unique
    // instantiate returns a reference and so cannot answer with null. For a template that cannot
    // be found it gives back an inactive object and logs the path, so callers have to look at
    // those to notice the failure.
    SceneObject& missing = local.scene().instantiate("templates/none.json", {});
    EXPECT_FALSE(missing.activeSelf());
    EXPECT_TRUE(local->log().contains("templates/none.json"));
}
