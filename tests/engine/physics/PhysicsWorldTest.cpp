/*
 * Runs small JSON scenes through the physics and checks where bodies come to rest, which contact
 * events are heard and in what order, and what circle queries find. The fixture writes a project
 * and a tileset to a temporary folder, starts a runtime on it and loads each test's objects. Tests
 * then advance frames, change objects directly and read events back from the log, where
 * EventRecorder components put them. Reading events clears the log, so each check covers only what
 * happened since the one before. The last two tests skip the fixture because they need project
 * files of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TilemapCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace gh::test {
namespace {

using Events = std::vector<std::string>;

// Shared setup for the tests below: load() starts a scene with an empty log, obj() and body() look
// things up by path, and events() hands over the contact events since the last call. Because
// events() empties the log, a second call without a frame or a change in between returns an empty
// list.
class PhysicsTest : public ::testing::Test {
  protected:
    // The files must be on disk before the runtime is made, since its constructor reads
    // project.json and throws on bad settings.
    PhysicsTest() {
        content.write("project.json", kTestProject);
        content.write("art/tiles.tsj", kTestTileset);
        rt = std::make_unique<TestRuntime>(registerTestTypes, content.dir());
    }
    // Takes the objects as the inside of a JSON list, without the brackets. The log is emptied
    // afterwards, so messages from loading, or from an earlier scene in a test that loads several,
    // do not show up in the next events().
    Scene& load(const std::string& objects) {
        Scene& s = rt->load(R"({"objects": [)" + objects + "]}");
        takeEvents(**rt);
        return s;
    }
    SceneObject& obj(const std::string& path) { return rt->object(path); }
    // The object must carry a RigidBody, as the pointer is dereferenced without a check.
    RigidBody& body(const std::string& path) { return *obj(path).getComponent<RigidBody>(); }
    PhysicsWorld& world() { return rt->scene().system<PhysicsWorld>(); }
    Events events() { return takeEvents(**rt); }
    // Layer n becomes bit n: mask({kGround, kEnemy}) sets bits 1 and 3, that is 2 + 8 = 10. The
    // shift needs indices from 0 to 31.
    static LayerMask mask(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers) m.bits |= 1u << l;
        return m;
    }

    // Declared before the runtime so that it is built first and destroyed last; the folder stays
    // in place for as long as the runtime lives.
    TempContent content;
    std::unique_ptr<TestRuntime> rt;
};

// Indices into the "layers" list of kTestProject; they must change together with its order.
constexpr int kDefault = 0, kGround = 1, kPlayer = 2, kEnemy = 3;

// The gap between the ledges covers columns 2 to 5, so the box at x = 4, half a unit wide to each
// side, falls through without touching them. Each rect reads column, row, width, height.
TEST_F(PhysicsTest, BodyUnderGravityScaleLandsOnTileMapAndRests) {
    content.write("maps/ground.tmj", mapFromRows({"........", "........", "##....##", "########"}));
    load(R"(
      { "id": "ground", "layer": "Ground", "components": [
          { "type": "Tilemap", "map": "maps/ground.tmj", "layer": "Ground" },
          { "type": "TilemapCollider" }, { "type": "EventRecorder" } ] },
      { "id": "box", "layer": "Player", "position": [4, 2, 0], "components": [
          { "type": "RigidBody", "gravityScale": 2, "fixedRotation": true },
          { "type": "BoxCollider", "size": [1, 1] }, { "type": "EventRecorder" } ] })");
    // Three boxes for 20 tiles: two ledges and the floor under them.
    EXPECT_EQ(obj("ground").getComponent<TilemapCollider>()->rects(),
              (std::vector<TileRect>{{0, 2, 2, 1}, {6, 2, 2, 1}, {0, 3, 8, 1}}));
    EXPECT_EQ(world().bodyCount(), 2u);

    rt->frames(30);  // 25 steps of semi-implicit Euler at 2 x 10 units/s²
    // Each step adds to the velocity before moving, so after n steps the drop is g * dt² * n(n +
    // 1) / 2. Here that is 20 * 0.0004 * 325 = 2.6, which puts the box at -0.6, still above the
    // floor; hence no events yet.
    EXPECT_NEAR(obj("box").position().y, 2 - 20 * 0.0004f * 25 * 26 / 2, 0.01);
    EXPECT_TRUE(events().empty());

    rt->frames(150);
    EXPECT_NEAR(obj("box").position().y, -2.5, 0.02);  // on the floor of row 3 (top at -3)
    EXPECT_NEAR(obj("box").position().x, 4, 1e-4);
    EXPECT_LT(body("box").velocity().length(), 0.01);
    // The whole list is compared, so the order counts as well: the object loaded first hears of
    // the contact first, and each side hears it once.
    EXPECT_EQ(events(), (Events{"ground collisionEnter box", "box collisionEnter ground"}));
    rt->frames(50);
    EXPECT_TRUE(events().empty()) << "resting makes no more events";
}

// Counts steps against scaled time: 1 s gives 50, a time scale of 0 adds none however many frames
// run, and 60 frames at half speed add 25, which makes 75.
TEST_F(PhysicsTest, StepsAreFixedFromScaledTime) {
    load(R"({ "id": "ball", "position": [0, 10, 0], "components": [
               { "type": "RigidBody" }, { "type": "CircleCollider" } ] })");
    rt->frames(60);  // one second at 60 fps
    EXPECT_EQ(world().stepCount(), 50u);

    (*rt)->setTimeScale(0);
    const Vec3 paused = obj("ball").position();
    rt->frames(30);
    EXPECT_EQ(world().stepCount(), 50u);
    EXPECT_EQ(obj("ball").position(), paused);

    (*rt)->setTimeScale(0.5f);
    rt->frames(60);
    EXPECT_EQ(world().stepCount(), 75u);

    (*rt)->setTimeScale(1);
    (*rt)->frame(2.0f);  // a hitch: capped, not caught up
    // Two seconds would be 100 steps at 50 Hz; the frame runs only the allowed maximum. The time
    // scale is back at 1 by now, so the cap is what limits it.
    EXPECT_EQ(world().stepCount(), 75u + PhysicsWorld::kMaxStepsPerFrame);
}

// The ghost and the faller start at the same height, both above the block, which spans x from -2
// to 2. Only their layers differ in what the block does to them.
TEST_F(PhysicsTest, CollisionMatrixAndOverlapHonourLayers) {
    load(R"(
      { "id": "ground", "layer": "Ground", "components": [
          { "type": "BoxCollider", "size": [20, 1] } ] },
      { "id": "block", "layer": "Player", "position": [0, 3, 0], "components": [
          { "type": "BoxCollider", "size": [4, 1] } ] },
      { "id": "zone", "layer": "Ground", "position": [6, 3, 0], "components": [
          { "type": "BoxCollider", "size": [2, 2], "isTrigger": true } ] },
      { "id": "enemy", "layer": "Enemy", "position": [-6, 3, 0], "components": [
          { "type": "CircleCollider", "radius": 0.5 } ] },
      { "id": "ghost", "layer": "Ghost", "position": [-1, 6, 0], "components": [
          { "type": "RigidBody" }, { "type": "BoxCollider" } ] },
      { "id": "faller", "position": [1, 6, 0], "components": [
          { "type": "RigidBody" }, { "type": "BoxCollider" } ] })");
    rt->frames(150);
    // The block's top is at 3.5, and half the faller's height on top of that gives 4.0. The ghost
    // sinks on to the ground's top at 0.5 and rests at 1.0.
    EXPECT_NEAR(obj("faller").position().y, 4.0, 0.02);  // on the block
    EXPECT_NEAR(obj("ghost").position().y, 1.0, 0.02);   // through the block, on the ground

    PhysicsWorld& w = world();
    auto* ground = obj("ground").getComponent<Collider>();
    // The ground's top is at 0.5 and the circle reaches down to 0.6 - 0.14 = 0.46, so they overlap
    // by 0.04. The query two lines on reaches only 0.56 and must miss.
    EXPECT_EQ(w.overlapCircle({0, 0.6f}, 0.14f, mask({kGround})), ground);
    // Inside the broad phase's fattened box but clear of the shape.
    EXPECT_EQ(w.overlapCircle({8, 0.7f}, 0.14f, mask({kGround})), nullptr);
    // The same spot as the first query, but with a mask that leaves out the ground's layer.
    EXPECT_EQ(w.overlapCircle({0, 0.6f}, 0.14f, mask({kEnemy, kPlayer})), nullptr);
    // The enemy's circle reaches up to 3.5, so a centre at 3.4 is inside it. The mask names two
    // layers, and a match on either is enough.
    EXPECT_EQ(w.overlapCircle({-6, 3.4f}, 0.14f, mask({kGround, kEnemy})),
              obj("enemy").getComponent<Collider>());
    // Triggers count only when asked.
    EXPECT_EQ(w.overlapCircle({6, 3}, 0.1f, mask({kGround})), nullptr);
    // The last argument lets triggers count; without it the same query over the zone finds
    // nothing.
    EXPECT_EQ(w.overlapCircle({6, 3}, 0.1f, mask({kGround}), true),
              obj("zone").getComponent<Collider>());
    EXPECT_EQ(w.overlapCircle({0, 3}, 0.1f, mask({kDefault, kPlayer})),
              obj("block").getComponent<Collider>());
}

// The ball has to pass right through: it touches the zone from y = 1.25 down to y = -1.25. In 120
// frames, or 100 steps, it falls about 20 units from y = 3, so both the enter and the leave are
// over when the log is read.
TEST_F(PhysicsTest, TriggerEntersAndLeavesOnBothSides) {
    load(R"(
      { "id": "zone", "tag": "Zone", "components": [
          { "type": "BoxCollider", "size": [2, 2], "isTrigger": true }, { "type": "EventRecorder" } ] },
      { "id": "ball", "tag": "Player", "position": [0, 3, 0], "components": [
          { "type": "RigidBody" }, { "type": "CircleCollider", "radius": 0.25 },
          { "type": "EventRecorder" } ] })");
    rt->frames(120);
    EXPECT_EQ(events(), (Events{"zone triggerEnter ball", "ball triggerEnter zone",
                                "zone triggerLeave ball", "ball triggerLeave zone"}));
    // The recorder keeps its latest contact, which is the leave by now. The checks below therefore
    // show that a leave carries the other object, its tag and both colliders.
    const Contact& c = obj("zone").getComponent<EventRecorder>()->last;
    EXPECT_EQ(c.other, &obj("ball"));
    EXPECT_EQ(c.otherTag, "Player");
    EXPECT_EQ(c.otherCollider, obj("ball").getComponent<CircleCollider>());
    EXPECT_EQ(c.ownCollider, obj("zone").getComponent<BoxCollider>());
    EXPECT_LT(obj("ball").position().y, -5) << "a trigger does not stop anything";
}

TEST_F(PhysicsTest, ShapesOfOneColliderMakeOnePairOfEvents) {
    // A wall and a floor are two boxes of one collider; a capsule (a box and two circles)
    // lands in the corner touching both.
    content.write("maps/corner.tmj", mapFromRows({"#.......", "#.......", "########"}));
    load(R"(
      { "id": "ground", "layer": "Ground", "components": [
          { "type": "Tilemap", "map": "maps/corner.tmj" }, { "type": "TilemapCollider" },
          { "type": "EventRecorder" } ] },
      { "id": "hero", "position": [1.5, -1, 0], "components": [
          { "type": "RigidBody", "fixedRotation": true },
          { "type": "CapsuleCollider", "size": [1, 1.5] }, { "type": "EventRecorder" } ] })");
    EXPECT_EQ(obj("ground").getComponent<TilemapCollider>()->rects(),
              (std::vector<TileRect>{{0, 0, 1, 2}, {0, 2, 8, 1}}));
    // The capsule is 1 wide at x = 1.5, so its left side lies along the wall's face at x = 1. The
    // floor's top is at -2 and half the capsule's height is 0.75, which gives the resting height
    // of -1.25.
    rt->frames(60);
    EXPECT_NEAR(obj("hero").position().y, -1.25, 0.02);
    EXPECT_EQ(events(), (Events{"ground collisionEnter hero", "hero collisionEnter ground"}));

    // Moving the hero away parts it from the wall and the floor together, and that must still make
    // a single leave for each side.
    obj("hero").setPosition({4, 5, 0});
    rt->frames(2);
    EXPECT_EQ(events(), (Events{"ground collisionLeave hero", "hero collisionLeave ground"}));
}

// The ball starts inside the zone and has no gravity, so it stays there. Each way of ending the
// contact is followed by undoing it and checking that a fresh enter arrives, so that every round
// begins from a known touching state.
TEST_F(PhysicsTest, GoingAwayWhileTouchingEndsContactsAtOnce) {
    load(R"(
      { "id": "zone", "components": [
          { "type": "BoxCollider", "size": [2, 2], "isTrigger": true }, { "type": "EventRecorder" } ] },
      { "id": "ball", "components": [
          { "type": "RigidBody", "gravityScale": 0 }, { "type": "CircleCollider", "radius": 0.25 },
          { "type": "EventRecorder" } ] })");
    const Events entered{"zone triggerEnter ball", "ball triggerEnter zone"};
    const Events left{"zone triggerLeave ball", "ball triggerLeave zone"};
    // Two frames are 1/30 s, which always holds at least one step of 1/50 s; a single frame may
    // hold none.
    rt->frames(2);
    ASSERT_EQ(events(), entered);

    // Deactivating either side: both hear the leave before the call returns.
    obj("ball").setActive(false);
    // No frame runs between the change and this check, so the leaves must have been sent from
    // within setActive itself.
    EXPECT_EQ(events(), left);
    obj("ball").setActive(true);
    rt->frames(2);
    EXPECT_EQ(events(), entered);
    obj("zone").setActive(false);
    EXPECT_EQ(events(), left);
    obj("zone").setActive(true);
    rt->frames(2);
    EXPECT_EQ(events(), entered);

    // Switching the collider off.
    auto* circle = obj("ball").getComponent<CircleCollider>();
    circle->setEnabled(false);
    EXPECT_EQ(events(), left);
    // With the collider off, further steps must neither repeat the leave nor bring a new enter,
    // although the ball is still inside the zone.
    rt->frames(3);
    EXPECT_TRUE(events().empty());
    circle->setEnabled(true);
    rt->frames(2);
    EXPECT_EQ(events(), entered);

    // Destroyed: only the side that stays hears it.
    rt->scene().destroy(obj("ball"));
    // Unlike the changes above, the destroy is given a frame before the result is read. The one
    // body left afterwards is the zone's.
    rt->frames(1);
    EXPECT_EQ(events(), (Events{"zone triggerLeave ball"}));
    EXPECT_EQ(world().bodyCount(), 1u);
}

TEST_F(PhysicsTest, LeavesFromInsideAHookFollowTheEnterBeingDelivered) {
    // The stomp-box pattern: the trigger that is entered hides the enemy its collider is on.
    load(R"(
      { "id": "player", "components": [ { "type": "RigidBody", "gravityScale": 0 } ],
        "children": [ { "id": "feet", "components": [
          { "type": "BoxCollider", "size": [1, 0.2], "isTrigger": true },
          { "type": "EventRecorder" } ] } ] },
      { "id": "enemy", "components": [ { "type": "RigidBody", "bodyType": "kinematic" } ],
        "children": [ { "id": "head", "tag": "Enemy", "components": [
          { "type": "BoxCollider", "size": [1, 0.5] }, { "type": "EventRecorder" } ] } ] })");
    // Runs while the enter is still being handed out: the feet have heard it, the head has not.
    // Hiding the enemy here ends the contact at once, so its leaves arise in the middle of the
    // delivery.
    obj("player/feet").getComponent<EventRecorder>()->whenEntered = [](const Contact& c) {
        if (c.otherTag == "Enemy") c.other->parent()->setActive(false);
    };
    rt->frames(2);
    // The head must still get its enter before either leave goes out; otherwise it would hear a
    // leave for a contact it never knew of.
    EXPECT_EQ(events(), (Events{"feet triggerEnter head", "head triggerEnter feet",
                                "feet triggerLeave head", "head triggerLeave feet"}));
    rt->frames(5);
    EXPECT_TRUE(events().empty());
}

// The probe is a trigger without gravity that stays around the slammer's starting point, so its
// events tell whether a change of body type broke the overlap. The ground then shows how a solid
// contact fares when the type changes.
TEST_F(PhysicsTest, SwitchingBodyTypeKeepsContactsAndFollowsTheNewType) {
    load(R"(
      { "id": "ground", "components": [
          { "type": "BoxCollider", "size": [20, 1] }, { "type": "EventRecorder" } ] },
      { "id": "slammer", "position": [0, 3, 0], "components": [
          { "type": "RigidBody", "bodyType": "kinematic", "fixedRotation": true },
          { "type": "BoxCollider" }, { "type": "EventRecorder" } ] },
      { "id": "probe", "position": [0, 3, 0], "components": [
          { "type": "RigidBody", "gravityScale": 0 },
          { "type": "CircleCollider", "radius": 0.3, "isTrigger": true },
          { "type": "EventRecorder" } ] })");
    rt->frames(50);
    EXPECT_EQ(obj("slammer").position().y, 3.0f) << "kinematic bodies ignore gravity";
    EXPECT_EQ(events(), (Events{"slammer triggerEnter probe", "probe triggerEnter slammer"}));

    RigidBody& slammer = body("slammer");
    // Gravity is switched off before the body becomes dynamic; otherwise it would start to fall
    // out of the probe, and an ended overlap could no longer be blamed on the change of type.
    slammer.setGravityScale(0);
    slammer.setBodyType(BodyType::Dynamic);
    rt->frames(10);
    slammer.setBodyType(BodyType::Kinematic);
    rt->frames(10);
    EXPECT_TRUE(events().empty()) << "the overlap never ended";

    slammer.setGravityScale(1);
    slammer.setBodyType(BodyType::Dynamic);
    rt->frames(100);
    EXPECT_NEAR(obj("slammer").position().y, 1.0, 0.02);
    // The slammer's top starts at 3.5 and the probe's lower edge is at 2.7, so they part after a
    // fall of 0.8. The landing comes after a fall of 2, which is why the leaves are listed first.
    EXPECT_EQ(events(), (Events{"slammer triggerLeave probe", "probe triggerLeave slammer",
                                "ground collisionEnter slammer", "slammer collisionEnter ground"}));

    // Kinematic bodies do not touch static ones: the landing ends, after the grace steps.
    slammer.setBodyType(BodyType::Kinematic);
    // In contrast to deactivating, a change of type sends no leave within the call; it comes only
    // after steps have run.
    EXPECT_TRUE(events().empty());
    rt->frames(10);
    EXPECT_EQ(events(), (Events{"ground collisionLeave slammer", "slammer collisionLeave ground"}));
    EXPECT_EQ(slammer.velocity(), (Vec2{0, 0}));
}

// The platform is moved by setting its position, so the rider can only follow through the parent
// link. Later the link is cut and the same kind of move must leave the rider behind.
TEST_F(PhysicsTest, ChildBodyIsCarriedByAParentMovedDirectlyAndStaysWhenDetached) {
    load(R"(
      { "id": "platform", "tag": "Platform", "components": [
          { "type": "RigidBody", "bodyType": "kinematic" },
          { "type": "BoxCollider", "size": [4, 0.5] } ],
        "children": [ { "id": "rider", "position": [0, 0.75, 0], "components": [
          { "type": "RigidBody", "fixedRotation": true }, { "type": "BoxCollider" } ] } ] })");
    SceneObject& platform = obj("platform");
    SceneObject& rider = obj("platform/rider");
    for (int i = 0; i < 50; ++i) {
        platform.setPosition(platform.position() + Vec3{0.04f, 0.02f, 0});
        rt->frames(1);
    }
    rt->frames(1);
    // 50 moves of 0.04 make 2.0. The rider's height above the platform is half of each box, 0.25 +
    // 0.5 = 0.75.
    EXPECT_NEAR(platform.position().x, 2.0, 1e-4);
    EXPECT_NEAR(rider.position().x, 2.0, 0.01);
    EXPECT_NEAR(rider.position().y, platform.position().y + 0.75, 0.02);

    rider.setParent(nullptr);
    const Vec3 left = rider.position();
    // The platform goes 1 unit further, to about x = 3, and its left edge reaches x = 1. The rider
    // at x = 2 still has it underneath, so its height must hold as well as its x.
    for (int i = 0; i < 25; ++i) {
        platform.setPosition(platform.position() + Vec3{0.04f, 0, 0});
        rt->frames(1);
    }
    EXPECT_NEAR(rider.position().x, left.x, 0.01);
    EXPECT_NEAR(rider.position().y, left.y, 0.02);
}

TEST_F(PhysicsTest, RiderAttachedInsideTheHookIsCarriedWithoutNewEvents) {
    load(R"(
      { "id": "platform", "tag": "Platform", "components": [
          { "type": "RigidBody", "bodyType": "kinematic" },
          { "type": "BoxCollider", "size": [4, 0.5] }, { "type": "EventRecorder" } ] },
      { "id": "player", "position": [0, 2, 0], "components": [
          { "type": "RigidBody", "fixedRotation": true },
          { "type": "CapsuleCollider", "size": [0.8, 1] }, { "type": "EventRecorder" } ] })");
    SceneObject& platform = obj("platform");
    // Attaches the player to the platform from inside the enter hook, while the contact is still
    // being reported. Only the player's recorder has this reaction, so ownCollider is the player's
    // capsule.
    obj("player").getComponent<EventRecorder>()->whenEntered = [](const Contact& c) {
        if (c.otherTag == "Platform") c.ownCollider->object().setParent(c.other);
    };
    rt->frames(60);
    // From here on the player is found under the platform's path. The check must stop the test if
    // it fails, as the lookups that follow depend on it.
    ASSERT_EQ(obj("platform/player").parent(), &platform);
    EXPECT_EQ(events(),
              (Events{"platform collisionEnter player", "player collisionEnter platform"}));
    const float restY = obj("platform/player").position().y;
    EXPECT_NEAR(restY, 0.75, 0.02);

    // The platform rises by 0.5 over the first 50 frames and sinks by 0.5 over the rest, so the
    // player must end at its old height. Sideways, 100 moves of 0.03 make 3.0.
    for (int i = 0; i < 100; ++i) {
        platform.setPosition(platform.position() + Vec3{0.03f, i < 50 ? 0.01f : -0.01f, 0});
        rt->frames(1);
    }
    rt->frames(1);
    EXPECT_NEAR(obj("platform/player").position().x, 3.0, 0.01);
    EXPECT_NEAR(obj("platform/player").position().y, restY, 0.02);
    EXPECT_TRUE(events().empty()) << "riding neither leaves nor enters again";
}

TEST_F(PhysicsTest, DirectMoveTeleportsKeepingVelocity) {
    load(R"({ "id": "ball", "position": [0, 10, 0], "components": [
               { "type": "RigidBody" }, { "type": "CircleCollider" } ] })");
    rt->frames(30);  // 25 steps
    const float vy = body("ball").velocity().y;
    // 25 steps of 0.02 s at 10 units/s² make a speed of 5.0 downwards.
    EXPECT_NEAR(vy, -5.0, 0.01);
    obj("ball").setPosition({3, 20, 0});
    rt->frames(3);  // 2 or 3 steps more
    EXPECT_EQ(obj("ball").position().x, 3.0f);
    EXPECT_GT(obj("ball").position().y, 19.5);
    // More negative than before the move: the fall went on from its old speed. At 5 to 6 units/s
    // the few steps since then cost about a third of a unit, hence the bound of 19.5 above.
    EXPECT_LT(body("ball").velocity().y, vy);
}

// The tank's box sits 1.5 to the right of its origin, and a scale of -1 mirrors it to the left.
// The probe's radius of 3 covers both places, so the overlap has no real reason to end.
TEST_F(PhysicsTest, ScaleFlipMovesShapesWithoutEndingContacts) {
    load(R"(
      { "id": "tank", "components": [
          { "type": "RigidBody", "bodyType": "kinematic" },
          { "type": "BoxCollider", "offset": [1.5, 0] }, { "type": "EventRecorder" } ] },
      { "id": "probe", "components": [
          { "type": "RigidBody", "gravityScale": 0 },
          { "type": "CircleCollider", "radius": 3, "isTrigger": true },
          { "type": "EventRecorder" } ] })");
    rt->frames(2);
    EXPECT_EQ(events(), (Events{"tank triggerEnter probe", "probe triggerEnter tank"}));
    auto* box = obj("tank").getComponent<Collider>();
    EXPECT_EQ(world().overlapCircle({1.5f, 0}, 0.1f, mask({kDefault})), box);
    // The probe covers this point too and shares the layer, but it is a trigger and the query does
    // not ask for those.
    EXPECT_EQ(world().overlapCircle({-1.5f, 0}, 0.1f, mask({kDefault})), nullptr);

    obj("tank").setLocalScale({-1, 1, 1});
    rt->frames(5);
    EXPECT_EQ(world().overlapCircle({1.5f, 0}, 0.1f, mask({kDefault})), nullptr);
    EXPECT_EQ(world().overlapCircle({-1.5f, 0}, 0.1f, mask({kDefault})), box);
    // If replacing the mirrored shape counted as the end of a contact, a leave and a new enter
    // would show up here.
    EXPECT_TRUE(events().empty());
}

TEST_F(PhysicsTest, RigidBodyAddedLaterTakesOverTheColliders) {
    load(R"({ "id": "crate", "position": [0, 5, 0], "components": [
               { "type": "BoxCollider" } ],
               "children": [ { "id": "lid", "position": [0, 0.6, 0], "components": [
                 { "type": "BoxCollider", "size": [1, 0.2] } ] } ] })");
    rt->frames(10);
    EXPECT_EQ(obj("crate").position().y, 5.0f) << "colliders without a body are static";
    // Without a RigidBody above them, the crate and its child lid each have a static body of their
    // own.
    EXPECT_EQ(world().bodyCount(), 2u);
    auto& rb = obj("crate").addComponent<RigidBody>();
    // Checked before a frame runs: adding the component moves both colliders to the new body
    // within the call.
    EXPECT_EQ(world().bodyCount(), 1u) << "the lid is part of the crate's body now";
    EXPECT_EQ(obj("crate/lid").getComponent<Collider>()->attachedRigidBody(), &rb);
    rt->frames(30);
    EXPECT_LT(obj("crate").position().y, 4.0);
    // The lid keeps its local offset of 0.6 while the crate falls, so it is carried by the shared
    // body instead of staying behind as a static one.
    EXPECT_NEAR(obj("crate/lid").position().y, obj("crate").position().y + 0.6, 1e-4);
}

// Counts the line() calls it receives and ignores wireBox(), so an outline drawn by other means
// would not be counted.
struct LineCounter : DebugDraw {
    int lines = 0;
    void wireBox(Vec3, Vec3, Color) override {}
    void line(Vec3, Vec3, Color) override { ++lines; }
};

TEST_F(PhysicsTest, CollidersDrawTheirOutlines) {
    load(R"(
      { "id": "box", "components": [ { "type": "BoxCollider" } ] },
      { "id": "circle", "components": [ { "type": "CircleCollider" } ] },
      { "id": "capsule", "components": [ { "type": "CapsuleCollider" } ] },
      { "id": "off", "components": [ { "type": "BoxCollider", "enabled": false } ] })");
    EXPECT_FALSE(obj("off").getComponent<Collider>()->attached());
    LineCounter draw;
    rt->scene().drawDebug(draw);
    // A box takes 4 lines and a circle 16. The capsule is drawn as a box and two circles, 36
    // lines, which makes 56 in all; the disabled collider must add none.
    EXPECT_EQ(draw.lines, 4 + 16 + (4 + 16 + 16));
}

// Each case must throw a DataError whose text contains the fragment. Comparing a part only leaves
// the rest of the message, such as the object's name, free to change.
TEST_F(PhysicsTest, BadComponentDataNamesTheField) {
    struct Case {
        std::string component, fragment;
    };
    const std::vector<Case> cases = {
        {R"({ "type": "RigidBody", "bodyType": "floaty" })",
         "component RigidBody, field bodyType: expected \"dynamic\", \"kinematic\" or \"static\""},
        {R"({ "type": "RigidBody", "bodyType": 7 })", "field bodyType: body type must be"},
        {R"({ "type": "CapsuleCollider", "direction": "diagonal" })",
         "field direction: expected \"vertical\" or \"horizontal\""},
        {R"({ "type": "BoxCollider", "size": 2 })", "field size: expected [x, y]"},
    };
    for (const Case& c : cases) {
        try {
            rt->load(R"({"objects": [ { "id": "thing", "components": [ )" + c.component + "]}]}");
            // Reached only if the load did not throw; it records a failure and lets the other
            // cases run.
            ADD_FAILURE() << "loaded: " << c.component;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                << e.what() << "\n  expected: " << c.fragment;
        }
    }
}

// A world where nothing moves skips its pass over the objects; the first change still counts.
TEST_F(PhysicsTest, ChangesInAStillWorldReachTheBodies) {
    load(R"(
      { "id": "floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
          { "type": "BoxCollider", "size": [20, 1] } ] },
      { "id": "crate", "position": [0, 0.5, 0], "components": [
          { "type": "RigidBody" }, { "type": "BoxCollider" } ] },
      { "id": "post", "position": [5, 3, 0], "components": [ { "type": "BoxCollider" } ] })");
    rt->frames(120);  // long enough for the crate to fall asleep
    // The post has no RigidBody and does not move, so its new layer is the only change that can
    // bring it to the attention of the next step.
    obj("post").setLayer(kEnemy);
    rt->frames(2);  // a step
    EXPECT_EQ(world().overlapCircle({5, 3}, 0.1f, mask({kEnemy})),
              obj("post").getComponent<Collider>());
    // The old layer must be gone, not just joined by the new one.
    EXPECT_EQ(world().overlapCircle({5, 3}, 0.1f, mask({kDefault})), nullptr);
    // The crate is asleep by now. It has to take up the new place and also wake, as the check
    // after 60 more frames expects it to have fallen back.
    obj("crate").setPosition({-3, 4, 0});
    rt->frames(2);
    EXPECT_NEAR(obj("crate").position().x, -3, 1e-4);
    rt->frames(60);
    EXPECT_NEAR(obj("crate").position().y, 0.5, 0.05) << "fell back onto the floor";
}

// Shapes of what stands still (a collider on its own, a body at rest, one that interpolates)
// follow a scale set on their object.
TEST_F(PhysicsTest, ScalingWhatStandsStillGrowsItsShapes) {
    // Each text is put in front of the BoxCollider in the component list, so it ends in a comma;
    // the empty one leaves the collider on its own.
    for (const char* body :
         {"", R"({ "type": "RigidBody" },)", R"({ "type": "RigidBody", "interpolate": true },)"}) {
        SCOPED_TRACE(body);
        load(std::string(R"(
          { "id": "floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
              { "type": "BoxCollider", "size": [20, 1] } ] },
          { "id": "thing", "layer": "Enemy", "position": [0, 0.5, 0], "components": [ )") +
             body + R"( { "type": "BoxCollider" } ] })");
        rt->frames(120);  // at rest, asleep
        const Collider* box = obj("thing").getComponent<Collider>();
        const Vec3 at = obj("thing").position();
        // The box reaches 0.5 to each side, so a point 0.8 from its centre is outside. Doubling
        // the x scale makes it reach 1.0, and the same query must then hit.
        EXPECT_EQ(world().overlapCircle({at.x + 0.8f, at.y}, 0.01f, mask({kEnemy})), nullptr);
        obj("thing").setLocalScale({2, 1, 1});
        rt->frames(2);
        EXPECT_EQ(world().overlapCircle({at.x + 0.8f, at.y}, 0.01f, mask({kEnemy})), box);
    }
}

// A body moving every step leaves its colliders' shapes as they were; a change of anything
// between the body and a collider (or of a scale above) still reaches them at the next step.
TEST_F(PhysicsTest, ShapesUnderAMovingBodyFollowChangesBelowAndScalesAbove) {
    using Change = std::function<void(SceneObject&)>;
    // One change made to one object of the rig while the cart falls, with the radius the tip's
    // circle should have afterwards. Only the cases that scale something change the radius.
    struct Case {
        const char* what;
        const char* path;  // the object changed
        Change change;
        float radius;  // the tip's radius afterwards
    };
    const std::vector<Case> cases = {
        {"tip moved", "rig/cart/arm/tip",
         [](SceneObject& o) {
             // The tip goes from beside the arm to above it, a change on the collider's own
             // object.
             o.setLocalPosition({0, 1, 0});
         },
         0.25f},
        {"arm turned", "rig/cart/arm",
         [](SceneObject& o) {
             // The tip itself is left alone; a quarter turn of its parent swings it around the
             // arm.
             o.setLocalRotation({0, 0, 90});
         },
         0.25f},
        {"arm moved", "rig/cart/arm",
         [](SceneObject& o) {
             // The arm goes from 2 to -2, so the tip's place relative to the cart goes from x = 3
             // to x = -1.
             o.setLocalPosition({-2, 0, 0});
         },
         0.25f},
        {"cart scaled", "rig/cart",
         [](SceneObject& o) {
             // The scale is on the body's own object: the radius becomes 0.25 * 2 = 0.5, and the
             // tip's distance from the cart doubles too.
             o.setLocalScale({2, 2, 1});
         },
         0.5f},
        {"rig scaled", "rig",
         [](SceneObject& o) {
             // The scale is above the body, on an object without physics, and must still reach the
             // shape: 0.25 * 3 = 0.75.
             o.setLocalScale({3, 3, 1});
         },
         0.75f},
        {"tip re-parented", "rig/cart/arm/tip",
         [](SceneObject& o) { o.setParent(o.parent()->parent(), false); }, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(R"(
          { "id": "rig", "children": [ { "id": "cart", "position": [0, 50, 0], "components": [
              { "type": "RigidBody", "fixedRotation": true }, { "type": "BoxCollider" } ],
            "children": [ { "id": "arm", "position": [2, 0, 0], "children": [
              { "id": "tip", "position": [1, 0, 0], "layer": "Enemy", "components": [
                  { "type": "CircleCollider", "radius": 0.25 } ] } ] } ] } ] })");
        // Fetched before the change, because the case that re-parents the tip also changes its
        // path; the pointer stays good.
        const Collider* tip = obj("rig/cart/arm/tip").getComponent<Collider>();
        rt->frames(10);  // falling: the cart's pose changes every step
        c.change(obj(c.path));
        rt->frames(3);
        const Vec3 at = tip->object().position();
        EXPECT_EQ(world().overlapCircle({at.x, at.y}, 0.01f, mask({kEnemy})), tip);
        // These two queries close in on the radius from both sides: for 0.25, a point at 0.20 must
        // hit and one at 0.30 must miss. A shape left at its old size or place would fail one of
        // them.
        EXPECT_EQ(world().overlapCircle({at.x + c.radius - 0.05f, at.y}, 0.01f, mask({kEnemy})),
                  tip);
        EXPECT_EQ(world().overlapCircle({at.x + c.radius + 0.05f, at.y}, 0.01f, mask({kEnemy})),
                  nullptr);
        rt->frames(3);
        const Vec3 later = tip->object().position();
        EXPECT_LT(later.y, at.y) << "still falling";
        // After the change the shape must go on moving with the body, not stay where it was
        // rebuilt.
        EXPECT_EQ(world().overlapCircle({later.x, later.y}, 0.01f, mask({kEnemy})), tip);
    }
}

// Box2D leaves a body asleep until something touches it; whatever is moved onto it directly
// wakes it or meets it all the same.
TEST_F(PhysicsTest, ABodyAsleepMeetsWhatIsMovedOntoIt) {
    // Three kinds of arrival: a static collider, a kinematic body and a kinematic trigger. The
    // post has no recorder, so only the crate's side of the contact appears in the log.
    struct Case {
        const char* arriving;  // the components of the object moved onto the crate
        const char* expected;
    };
    const std::vector<Case> cases = {
        {R"({ "type": "BoxCollider" })", "crate collisionEnter post"},
        {R"({ "type": "RigidBody", "bodyType": "kinematic" }, { "type": "BoxCollider" })",
         "crate collisionEnter post"},
        {R"({ "type": "RigidBody", "bodyType": "kinematic" },
            { "type": "BoxCollider", "isTrigger": true })",
         "crate triggerEnter post"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arriving);
        load(std::string(R"(
          { "id": "floor", "layer": "Ground", "position": [0, -0.5, 0], "components": [
              { "type": "BoxCollider", "size": [20, 1] } ] },
          { "id": "crate", "position": [0, 0.5, 0], "components": [
              { "type": "RigidBody" }, { "type": "BoxCollider" }, { "type": "EventRecorder" } ] },
          { "id": "post", "position": [6, 5, 0], "components": [ )") +
             c.arriving + " ] }");
        rt->frames(120);  // the crate falls asleep
        // Drops the events of the crate landing on the floor, so that what is read later comes
        // from the post.
        events();
        for (int i = 0; i < 10; ++i) {
            // The crate's top is at 1.0 and the post's underside at 0.8, so they overlap from the
            // first move on. The post then creeps from x = 0.6 to 0.42, moved directly each time.
            obj("post").setPosition({0.6f - 0.02f * i, 1.3f, 0});
            rt->frames(1);
        }
        const Events seen = events();
        // Looks for the one expected event only; others, such as a leave when the crate is pushed
        // aside, do not matter here.
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.expected), seen.end());
    }
}

TEST_F(PhysicsTest, ShapesThePhysicsCannotTakeAreRefusedAtLoad) {
    content.write("maps/ground.tmj", mapFromRows({"####"}));
    struct Case {
        std::string object, fragment;  // empty fragment: loads
    };
    // The limits are checked along different ways in: the collider's own offset or size, the scale
    // of its object, a child's distance from the body, and the tile size of a map. The last case
    // must load.
    const std::vector<Case> cases = {
        {R"("components": [ { "type": "RigidBody" },
              { "type": "BoxCollider", "offset": [1000000, 0] } ])",
         "object 'thing', component BoxCollider: offset too far for the physics"},
        {R"("components": [ { "type": "RigidBody" },
              { "type": "BoxCollider", "offset": [5000, 0] } ])",
         "component BoxCollider: offset too far for a shape this small on a RigidBody"},
        {R"("components": [ { "type": "BoxCollider", "size": [1e19, 1] } ])",
         "component BoxCollider: size too large for the physics"},
        {R"("scale": [1e19, 1, 1], "components": [ { "type": "CapsuleCollider" } ])",
         "component CapsuleCollider: size too large for the physics"},
        {R"("components": [ { "type": "RigidBody" } ], "children": [ { "id": "far",
              "position": [0, 20000, 0], "components": [ { "type": "CircleCollider" } ] } ])",
         "object 'thing/far', component CircleCollider: offset too far for the physics"},
        {R"("components": [ { "type": "Tilemap", "map": "maps/ground.tmj", "tileSize": [1e5, 1] },
              { "type": "TilemapCollider" } ])",
         "component TilemapCollider: size too large for the physics"},
        // Where the body is does not matter, only how its shapes sit on it.
        {R"("position": [1000000, 0, 0], "components": [ { "type": "RigidBody" },
              { "type": "BoxCollider", "offset": [100, 0] } ])",
         ""},
    };
    for (const Case& c : cases) {
        try {
            rt->load(R"({"objects": [ { "id": "thing", )" + c.object + "}]}");
            EXPECT_EQ(c.fragment, "") << "loaded: " << c.object;
        } catch (const DataError& e) {
            // An empty fragment is found in every text, so the check below could not fail for it.
            // This one turns an error into a failure where the case should load.
            EXPECT_NE(c.fragment, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                << e.what() << "\n  expected: " << c.fragment;
        }
    }
}

// At load such values are refused with an error; set on a running scene they must not throw. The
// shapes are left out, the log says so, and they return once the values are usable again.
TEST_F(PhysicsTest, ShapesPushedPastWhatThePhysicsTakesAtRunTimeAreLeftOut) {
    load(R"({ "id": "crate", "components": [ { "type": "RigidBody", "gravityScale": 0 },
               { "type": "BoxCollider" } ] })");
    auto* box = obj("crate").getComponent<BoxCollider>();
    box->setOffset({1e6f, 0});  // Box2D would assert on this body's inertia
    rt->frames(2);
    EXPECT_EQ(world().overlapCircle({0, 0}, 0.2f, mask({kDefault})), nullptr);
    // Has to be read before a call to events(), which would clear the message along with the rest
    // of the log.
    EXPECT_TRUE((*rt)->log().contains("BoxCollider on 'crate': shapes left out of the physics"));
    box->setOffset({0, 0});
    rt->frames(1);
    EXPECT_EQ(world().overlapCircle({0, 0}, 0.2f, mask({kDefault})), box);
    // The same limit reached through the object's scale instead of the collider's own data.
    obj("crate").setLocalScale({1e19f, 1, 1});
    rt->frames(2);
    EXPECT_EQ(world().overlapCircle({0, 0}, 0.2f, mask({kDefault})), nullptr);
}

// Uses no fixture, since each case brings its own project.json. The folder is new for each round,
// so no case sees the file of another.
TEST(PhysicsSettingsTest, BadProjectSettingsAreReported) {
    struct Case {
        std::string project, fragment;
    };
    const std::vector<Case> cases = {
        {R"({"layers": ["Default"], "collisionMatrix": {"Nope": ["Default"]}})",
         "project.json: \"collisionMatrix\": unknown layer \"Nope\""},
        {R"({"layers": ["Default", "A"], "collisionMatrix": {"A": ["B"]}})",
         "\"collisionMatrix\", \"A\": unknown layer \"B\""},
        {R"({"layers": ["Default"], "collisionMatrix": {"Default": "Default"}})",
         "expected a list of layer names"},
        {R"({"layers": ["Default"], "collisionMatrix": ["Default"]})",
         "\"collisionMatrix\" must map layer names"},
        {R"({"gravity": [0]})", "project.json: \"gravity\" must be [x, y]"},
    };
    for (const Case& c : cases) {
        TempContent content;
        content.write("project.json", c.project);
        try {
            // The error is expected from the constructor itself, before a scene is loaded. No test
            // components are registered because none are needed.
            TestRuntime rt({}, content.dir());
            ADD_FAILURE() << "accepted: " << c.project;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                << e.what() << "\n  expected: " << c.fragment;
        }
    }
}

// The layers are numbered Default 0, A 1, B 2, C 3. Only A has an entry, so it alone restricts
// what it meets, and that restriction must hold from the other side too.
TEST(PhysicsSettingsTest, MatrixIsSymmetricAndDefaultsToEverything) {
    TempContent content;
    content.write("project.json", R"({"layers": ["Default", "A", "B", "C"],
                                      "collisionMatrix": {"A": ["A", "B"]}})");
    TestRuntime rt({}, content.dir());
    const PhysicsSettings s = PhysicsSettings::fromProject(*rt);
    EXPECT_TRUE(s.collides(1, 1));
    EXPECT_TRUE(s.collides(1, 2));
    // B has no entry of its own; the answer for the swapped order comes from A's list.
    EXPECT_TRUE(s.collides(2, 1));
    EXPECT_FALSE(s.collides(1, 3));
    EXPECT_FALSE(s.collides(3, 1)) << "C lists nothing but A rules it out";
    // Neither B nor C has an entry, so the default applies and they meet.
    EXPECT_TRUE(s.collides(2, 3));
    EXPECT_TRUE(s.collides(0, 0));
}

}  // namespace
}  // namespace gh::test
