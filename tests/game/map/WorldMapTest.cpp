/*
 * Drives the level-select map as a loaded scene and checks where the marker goes, what the canvas
 * shows and which scene is asked for. MapFixture stores the lives and loads the shared map; the
 * tests then set axes, press keys or call the marker's Try methods, and run frames to see the
 * effect. The marker's current point is the state they turn on, since the panel, the sounds, the
 * entry rules and the scene loaded at last follow from it. The camera and the marker's look are
 * tested by moving the marker directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/map/MapPoint.h"
#include "game/map/PlayerLevelSelect.h"
#include "tests/support/game/GameTestRuntime.h"

using gemhop::DataManager;
using gemhop::MapPoint;
using gemhop::PlayerLevelSelect;

namespace {

// A small map:                d ---- c (level MapC, opened by MapA)
//                             |      |
//  marker start (-1, 0)       a ---- b ---- e (level MapE, opened by MapC)
//  a: level MapA, self-named         |
//  d: a level point without a scene  f
// Scene names that do not exist, so a load shows in the log as a request and nothing more.
const char* kMap = R"({"objects": [
  {"id": "bank", "components": [{"type": "AudioManager",
     "soundEffects": ["#bank/s", "#bank/s", "#bank/s", "#bank/s", "#bank/enter", "#bank/move"]}],
   "children": [{"id": "s", "components": [{"type": "AudioSource"}]},
                {"id": "enter", "components": [{"type": "AudioSource"}]},
                {"id": "move", "components": [{"type": "AudioSource"}]}]},
  {"id": "manager", "components": [{"type": "ManagerLevelSelect", "player": "#marker",
     "canvasLifeAndGems": "#canvas"}]},
  {"id": "marker", "position": [-1, 0, 0], "components": [{"type": "PlayerLevelSelect",
     "currentPoint": "#a", "managerLevelSelect": "#manager", "canvasMoreLifes": "#canvas"}]},
  {"id": "camera", "position": [0, 0, -10], "components": [{"type": "CameraLevelSelect",
     "minPos": [0, -1], "maxPos": [6, 2], "target": "#marker"}]},
  {"id": "a", "position": [0, 0, 0], "components": [{"type": "MapPoint", "right": "#b", "up": "#d",
     "isLevel": true, "levelToLoad": "MapA", "levelToCheck": "MapA", "levelName": "Meadow",
     "targetTime": 30, "gemBadge": "#a/g", "timeBadge": "#a/t"}],
   "children": [{"id": "g", "active": false}, {"id": "t", "active": false}]},
  {"id": "b", "position": [4, 0, 0], "components": [{"type": "MapPoint", "left": "#a", "up": "#c",
     "right": "#e", "down": "#f"}]},
  {"id": "c", "position": [4, 3, 2], "components": [{"type": "MapPoint", "down": "#b", "left": "#d",
     "isLevel": true, "levelToLoad": "MapC", "levelToCheck": "MapA", "levelName": "Cliffs",
     "gemBadge": "#c/g", "timeBadge": "#c/t"}],
   "children": [{"id": "g", "active": false}, {"id": "t", "active": false}]},
  {"id": "d", "position": [0, 3, 0], "components": [{"type": "MapPoint", "down": "#a",
     "right": "#c", "isLevel": true}]},
  {"id": "e", "position": [8, 0, 0], "components": [{"type": "MapPoint", "left": "#b",
     "isLevel": true, "levelToLoad": "MapE", "levelToCheck": "MapC", "levelName": "Village",
     "gemBadge": "#e/g", "timeBadge": "#e/t"}],
   "children": [{"id": "g", "active": false}, {"id": "t", "active": false}]},
  {"id": "f", "position": [4, -3, 0], "components": [{"type": "MapPoint", "up": "#b"}]},
  {"id": "canvas", "layer": "UI",
   "components": [{"type": "Canvas"},
    {"type": "UIControllerLevelSelect", "fadeScreen": "#canvas/fade", "fadeSpeed": 2,
     "levelInfoPanel": "#canvas/info", "levelName": "#canvas/info/t", "gemsFound": "#canvas/info/t",
     "gemsTarget": "#canvas/info/t", "bestTime": "#canvas/info/t", "timeTarget": "#canvas/info/t"},
    {"type": "CanvasLifeAndGems", "panel": "#canvas/counts", "lifesText": "#canvas/counts/lifes",
     "gemsText": "#canvas/counts/gems"},
    {"type": "AdRewardedLife"},
    {"type": "CanvasMoreLifes", "panel": "#canvas/offer", "adRewardedLife": "#canvas"}],
   "children": [
    {"id": "fade", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#000000ff"}]},
    {"id": "info", "active": false, "children": [
      {"id": "t", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"id": "counts", "children": [
      {"id": "lifes", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"id": "gems", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"id": "offer", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
       {"type": "Image"}, {"type": "FocusGroup", "firstSelected": "#canvas/offer/cancel"}],
     "children": [{"id": "cancel", "components": [{"type": "RectTransform", "size": [100, 100]},
       {"type": "Image"}, {"type": "Button", "OnClick": [{"target": "#canvas", "call": "CanvasMoreLifes.Hide"}]}]}]}]}]})";

// The runtime member is built before the constructor body runs, so the lives are stored while it
// exists and before the map loads.
struct MapFixture {
    gemhop::test::GameTestRuntime rt;
    explicit MapFixture(int lives = 3) {
        DataManager::SetLifesCount(lives);
        rt.load(kMap);
    }
    PlayerLevelSelect& marker() { return *rt.object("marker").getComponent<PlayerLevelSelect>(); }
    MapPoint* point(const std::string& id) { return rt.object(id).getComponent<MapPoint>(); }
    MapPoint* current() { return marker().currentPoint.get(); }
    gh::Input& input() { return *rt->service<gh::Input>(); }
    // Puts the marker on a point, arrived, before the frame that reads the input.
    void standOn(const std::string& id) {
        // Both the point and the position have to change. With the point alone the marker would
        // still be walking, and it reads the axes only on arrival; with the position alone it
        // would walk back to its old point.
        marker().currentPoint = point(id);
        rt.object("marker").setPosition(rt.object(id).position());
    }
    // The closing quote in the search text keeps one scene name from matching a longer one that
    // starts the same way.
    bool requested(const std::string& scene) {
        return rt->log().contains("cannot load scene \"" + scene + "\"");
    }
    // The map authors the offer panel active, unlike the info panel, so a false here also depends
    // on start-up having hidden it.
    bool offerOpen() { return rt.object("canvas/offer").activeSelf(); }
    bool infoShown() { return rt.object("canvas/info").activeSelf(); }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const gh::PlayRecord& p : rt->service<gh::AudioService>()->plays())
            out.push_back(p.object);
        return out;
    }
};

}  // namespace

TEST(ManagerLevelSelect, MarkerStartsOnThePointOfTheLastCompletedLevel) {
    struct Case {
        const char* what;
        std::vector<std::string> currentLevel;  // none: the key is absent
        const char* point;
        gh::Vec3 position;
    };
    const Case cases[] = {
        {"fresh store: the authored start", {}, "a", {-1, 0, 0}},
        {"a level of the map, z included", {"MapC"}, "c", {4, 3, 2}},
        {"a scene no point loads", {"Level9"}, "a", {-1, 0, 0}},
        {"letter case counts", {"mapc"}, "a", {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        gemhop::test::GameTestRuntime rt;
        // Stored before the load, because the marker is placed from it during start-up. An unset
        // key and a name that matches no point are separate cases, though both end at the authored
        // start.
        if (!c.currentLevel.empty()) rt.store().setString("CurrentLevel", c.currentLevel[0]);
        DataManager::SetLifesCount(7);
        DataManager::SetGemsCount(120);
        rt.load(kMap);
        rt.frames(1);
        auto* marker = rt.object("marker").getComponent<PlayerLevelSelect>();
        EXPECT_EQ(marker->currentPoint.get(), rt.object(c.point).getComponent<MapPoint>())
            << c.what;
        // Placed before the first step: the step of the first frame starts from there.
        const gh::Vec3 at = rt.object("marker").position();
        // The authored start is one unit left of a, so the marker has walked one frame's step: 10
        // units a second over 1/60 s, about 0.167. At c it was put on the point itself and has no
        // way to go, so the position must match exactly.
        if (std::string(c.point) == "a")
            EXPECT_NEAR(gh::Vec3::distance(at, c.position), 10.0f / 60, 1e-4) << c.what;
        else
            EXPECT_EQ(at, c.position) << c.what;
        EXPECT_EQ(rt.object("canvas/counts/lifes").getComponent<gh::Text>()->text, "7");
        EXPECT_EQ(rt.object("canvas/counts/gems").getComponent<gh::Text>()->text, "120");
    }
}

TEST(ManagerLevelSelect, WithTwoPointsOfOneSceneTheLastFoundWins) {
    gemhop::test::GameTestRuntime rt;
    rt.store().setString("CurrentLevel", "MapA");
    std::string twice = kMap;
    // Point e now loads MapA too; it comes after a in the scene.
    twice.replace(twice.find("\"MapE\""), 6, "\"MapA\"");
    rt.load(twice);
    rt.frames(1);
    auto* marker = rt.object("marker").getComponent<PlayerLevelSelect>();
    EXPECT_EQ(marker->currentPoint.get(), rt.object("e").getComponent<MapPoint>());
}

TEST(PlayerLevelSelect, AxesTakeTheLinksOfThePointArrivedAt) {
    struct Case {
        const char* what;
        const char* from;
        float h, v;
        const char* to;
    };
    // Horizontal is taken before vertical, and each uses the point that is current by then. From a
    // with both axes at 1, right leads to b and up from b leads to c, within one frame. With -1
    // and 1, a has no left link, so up applies at a and gives d. A missing link leaves the point
    // as it is.
    const Case cases[] = {
        {"right", "b", 1, 0, "e"},
        {"left", "b", -1, 0, "a"},
        {"up", "b", 0, 1, "c"},
        {"down", "b", 0, -1, "f"},
        {"just over the threshold", "b", 0.51f, 0, "e"},
        {"exactly 0.5 moves nothing", "b", 0.5f, 0, "b"},
        {"exactly -0.5 moves nothing", "b", 0, -0.5f, "b"},
        {"no link that way", "e", 1, 0, "e"},
        {"right then up from the new point", "a", 1, 1, "c"},
        {"left then up from the new point", "b", -1, 1, "d"},
        {"up first when right has no link", "a", -1, 1, "d"},
        {"right, then down has no link at e", "b", 1, -1, "e"},
        {"down then nothing: f has no right", "b", 0.3f, -1, "f"},
    };
    for (const Case& c : cases) {
        MapFixture m;
        m.rt.frames(1);
        // Done after the first frame, so that the placing of the marker at start-up cannot undo
        // it.
        m.standOn(c.from);
        m.input().setAxis("Horizontal", c.h);
        m.input().setAxis("Vertical", c.v);
        m.rt.frames(1);
        EXPECT_EQ(m.current(), m.point(c.to)) << c.what;
    }
}

TEST(PlayerLevelSelect, WalksStraightToItsPointAndReadsTheAxesOnlyOnArrival) {
    MapFixture m;
    m.rt.frames(1);
    m.standOn("a");
    m.input().setAxis("Horizontal", 1);
    m.input().setAxis("Vertical", 1);
    m.rt.frames(1);  // right then up: straight for c, not by way of b
    ASSERT_EQ(m.current(), m.point("c"));
    m.input().setAxis("Horizontal", 0);
    m.input().setAxis("Vertical", -1);  // down to b, once c is reached
    // 5 units at 10 per second: half a second, on the line from a to c, never past c.
    for (int i = 0; i < 40; ++i) {
        m.rt.frames(1);
        const gh::Vec3 p = m.rt.object("marker").position();
        // The line from a (0, 0) to c (4, 3) has y / x = 3 / 4; multiplied out, the check needs no
        // division at x 0. A route by way of b would fail, since y would stay 0 while x grew.
        EXPECT_NEAR(p.y * 4, p.x * 3, 1e-3);
        EXPECT_LE(p.x, 4.0f);
        if (m.current() != m.point("c")) break;
    }
    EXPECT_EQ(m.current(), m.point("b"));  // read on the frame of arrival, not before
    EXPECT_FALSE(m.infoShown());           // set off again
}

TEST(PlayerLevelSelect, InfoPanelAndSoundsFollowTheMarker) {
    MapFixture m;
    m.rt.frames(1);
    EXPECT_FALSE(m.infoShown());  // still walking from the authored start
    // After the first step 5/6 of a unit is left, which is five more steps of 1/6, so ten frames
    // leave room to arrive.
    m.rt.frames(10);
    EXPECT_TRUE(m.infoShown());  // resting on a
    // The panel's five text fields are wired to the same Text, so what can be read here is the one
    // written last: the best time, with none stored.
    EXPECT_EQ(m.rt.object("canvas/info/t").getComponent<gh::Text>()->text, "Best: ----");
    m.input().setAxis("Horizontal", 1);
    m.rt.frames(1);
    EXPECT_FALSE(m.infoShown());  // set off for the waypoint b
    EXPECT_EQ(m.sounds(), std::vector<std::string>{"#bank/move"});
    m.input().setAxis("Horizontal", 0);
    m.rt.frames(30);
    EXPECT_FALSE(m.infoShown());  // a waypoint has no panel
    m.input().setAxis("Horizontal", 1);
    // The way from b to e is 4 units, or 24 frames, so after one frame the marker has barely left
    // b.
    m.rt.frames(1);
    EXPECT_TRUE(m.infoShown());  // the level point e, locked: shown at once, before arrival
    EXPECT_TRUE(m.point("e")->isLocked);
    m.input().setAxis("Horizontal", 0);
    m.rt.frames(30);
    m.input().injectKeyDown("Return");
    m.rt.frames(30);
    EXPECT_FALSE(m.marker().isLoadingLevel());  // a locked level is not entered
    m.marker().TryGo();
    EXPECT_FALSE(m.marker().isLoadingLevel());
    // These are the two moves; an entry refused by key or by TryGo adds no sound.
    EXPECT_EQ(m.sounds().size(), 2u);
}

TEST(PlayerLevelSelect, EnteringAPoint) {
    struct Case {
        const char* what;
        const char* point;
        int lives;
        bool byKey;  // the enter key, else TryGo (the on-screen go button)
        bool loads, offer;
    };
    // The key does not look at the lives, while TryGo opens the offer when they are zero or less.
    // The point is checked before the lives, so TryGo on the locked e with no lives opens no
    // offer. Locked points and a level point without a scene are refused either way.
    const Case cases[] = {
        {"key, open level", "a", 3, true, true, false},
        {"key ignores the lives", "a", 0, true, true, false},
        {"go with lives", "a", 1, false, true, false},
        {"go with no lives opens the offer", "a", 0, false, false, true},
        {"go with negative lives opens the offer", "a", -2, false, false, true},
        {"go on a locked level does nothing, lives or not", "e", 0, false, false, false},
        {"key on a locked level", "e", 3, true, false, false},
        {"go on a level point without a scene", "d", 3, false, false, false},
        {"key on a level point without a scene", "d", 3, true, false, false},
        {"go on a waypoint", "b", 3, false, false, false},
    };
    for (const Case& c : cases) {
        MapFixture m(c.lives);
        m.rt.frames(1);
        m.standOn(c.point);
        if (c.byKey)
            m.input().injectKeyDown("Return");
        else
            m.marker().TryGo();
        // An injected key waits for a frame to be read, whereas TryGo acts within the call.
        m.rt.frames(2);
        EXPECT_EQ(m.marker().isLoadingLevel(), c.loads) << c.what;
        EXPECT_EQ(m.offerOpen(), c.offer) << c.what;
        const std::vector<std::string> sounds = m.sounds();
        // The empty check has to come first, as back() on an empty vector is undefined.
        EXPECT_EQ(!sounds.empty() && sounds.back() == "#bank/enter", c.loads) << c.what;
        // A full second, past the 0.75 s between entering and loading, so a missing request means
        // a refusal and not one still to come.
        m.rt.frames(60);
        EXPECT_EQ(m.requested("MapA"), c.loads) << c.what;
    }
}

TEST(ManagerLevelSelect, LoadsThePointCurrentWhenTheFadeHasEnded) {
    MapFixture m;
    // The walk to a takes about 6 frames and the fade-in 30.
    m.rt.frames(40);  // arrived on a, faded in
    m.marker().TryGo();
    // fadeSpeed 2: half a second of fade, a quarter more, then the load.
    m.rt.frames(20);
    m.marker().TryMoveRight();  // still works during the fade...
    m.marker().TryMoveUp();     // ...and needs no arrival: b, then c
    EXPECT_EQ(m.current(), m.point("c"));
    // With the 20 frames before, this makes 43, or 0.717 s: the screen has been black since 0.5 s,
    // but the 0.75 s are not over. The two frames further down bring the count to 45, exactly 0.75
    // s.
    m.rt.frames(23);
    EXPECT_FALSE(m.requested("MapC"));
    EXPECT_EQ(m.rt.object("canvas/fade").getComponent<gh::Image>()->color.a, 1.0f);
    m.rt.frames(2);
    EXPECT_TRUE(m.requested("MapC"));
    EXPECT_FALSE(m.requested("MapA"));
    // Loading stops the keys for good, not the marker's walk.
    EXPECT_TRUE(m.marker().isLoadingLevel());
}

TEST(PlayerLevelSelect, KeysWaitWhileTheOfferIsOpen) {
    MapFixture m(0);
    m.rt.frames(40);
    m.marker().TryGo();
    ASSERT_TRUE(m.offerOpen());
    m.rt.frames(2);
    m.input().setAxis("Horizontal", 1);
    m.rt.frames(2);
    EXPECT_EQ(m.current(), m.point("a"));
    // Released before the key press, or the marker would set off for b as soon as the offer
    // closed, and the last check would prove nothing.
    m.input().setAxis("Horizontal", 0);
    m.input().injectKeyDown("Return");  // presses the offer's focused button, which closes it
    m.rt.frames(3);
    EXPECT_FALSE(m.offerOpen());
    // Return also enters a level and does not look at the lives, so a press that got through to
    // the marker would start loading MapA here.
    EXPECT_FALSE(m.marker().isLoadingLevel());
    m.input().setAxis("Horizontal", 1);
    m.rt.frames(2);
    EXPECT_EQ(m.current(), m.point("b"));
}

TEST(CameraLevelSelect, FollowsTheTargetInsideItsRectangle) {
    struct Case {
        gh::Vec3 target, camera;
    };
    // The rectangle runs from (0, -1) to (6, 2). A target at (-4, 1) gives the camera x 0 and
    // keeps y 1; one at (-9, 9) is cut on both axes, to 0 and 2. The camera keeps its own z of
    // -10, even for the target at z 5.
    const Case cases[] = {
        {{3, 1, 5}, {3, 1, -10}},   {{-4, 1, 0}, {0, 1, -10}}, {{9, 1, 0}, {6, 1, -10}},
        {{3, -5, 0}, {3, -1, -10}}, {{3, 7, 0}, {3, 2, -10}},  {{-9, 9, 0}, {0, 2, -10}},
    };
    for (const Case& c : cases) {
        MapFixture m;
        m.rt.frames(1);
        auto* marker = m.rt.object("marker").getComponent<PlayerLevelSelect>();
        // At speed zero the marker stays where the test puts it instead of stepping towards a.
        marker->movSpeed = 0;
        m.rt.object("marker").setPosition(c.target);
        // An exact match after a single frame also means that the camera does not ease towards its
        // target.
        m.rt.frames(1);
        EXPECT_EQ(m.rt.object("camera").position(), c.camera);
    }
}

TEST(MapMarkerLook, WalksWhileMovingAndFacesTheWaySideways) {
    // There is no PlayerLevelSelect in this scene, so the look has to work from the change of
    // position alone.
    gemhop::test::GameTestRuntime rt;
    rt.load(R"({"objects": [{"id": "marker", "components": [
        {"type": "MapMarkerLook", "sprite": "#marker", "animator": "#marker"},
        {"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/mapMarker.controller.json"}]}]})");
    gh::SceneObject& m = rt.object("marker");
    auto* sprite = m.getComponent<gh::SpriteRenderer>();
    auto* animator = m.getComponent<gh::Animator>();
    struct Step {
        gh::Vec3 by;
        bool moving, facingLeft;
    };
    // The steps share one marker, so the facing carries over. Moving straight up, or resting after
    // a move to the left, keeps it facing left, until the last step turns it with 0.1 to the
    // right.
    const Step steps[] = {
        {{0, 0, 0}, false, false}, {{-0.2f, 0, 0}, true, true},    {{0, 0.2f, 0}, true, true},
        {{0, 0, 0}, false, true},  {{0.1f, 0.1f, 0}, true, false},
    };
    rt.frames(1);
    for (const Step& s : steps) {
        // The look reads the move after the frame's updates; the animator follows a frame on.
        for (int i = 0; i < 2; ++i) {
            m.translate(s.by);
            rt.frames(1);
        }
        EXPECT_EQ(animator->isInState("walk"), s.moving);
        EXPECT_EQ(sprite->flipX, s.facingLeft);
    }
}
