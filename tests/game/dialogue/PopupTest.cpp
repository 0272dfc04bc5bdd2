/*
 * Runs a dialogue popup in a small scene with a running player, and checks its paging, voices,
 * portraits, tints, events, hold on the player's input and load errors. dialogueContent writes a
 * content folder for the test, page and dialogueScene build the scene's JSON, and Dialogue loads
 * the two and lets the player get up to speed. The tests then call Show, TryShowNextPage and Hide
 * directly and read the outcome from the scene's components, while OnStart and OnEnd leave their
 * trace in the call log. Texts and events are checked right after a call; the fade and the
 * player's speed need frames to run first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/dialogue/Popup.h"
#include "game/player/PlayerController.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/game/CallLog.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::PlayerController;
using gemhop::Popup;

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 50;

// A content folder of its own: two speakers, each with five voices of its own and a portrait.
std::string dialogueContent() {
    // Only one sound and one picture are taken from the built content; the rest of the folder is
    // written here.
    const fs::path built = GEMHOP_BUILT_CONTENT;
    // One folder per test: ctest runs them side by side.
    const fs::path dir = fs::path(::testing::TempDir()) /
                         (std::string("dialogue_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "audio");
    fs::create_directories(dir / "art");
    fs::create_directories(dir / "assets");
    // The player's layer collides with Ground alone, which is enough to keep it on the floor.
    std::ofstream(dir / "project.json") << R"({"layers": ["Default", "Ground", "Player"],
        "gravity": [0, -9.81], "collisionMatrix": {"Player": ["Ground"]}})";
    // These words name both the clip files and the profile's fields: "happy" gives
    // audio/ann_happy.wav and the field happyVoice.
    const char* emotions[] = {"normal", "happy", "surprised", "angry", "sad"};
    for (const char* who : {"ann", "bob"}) {
        // The object is left open here so that the loop can append the voices; the closing brace
        // is added when the file is written. The colours differ per speaker and use only fractions
        // that a float holds exactly, so the tests can compare tints with ==.
        std::string profile = std::string(R"({"type": "PopupProfile", "authorImage": "art/)") +
                              who + R"(.png", "color": )" +
                              (who[0] == 'a' ? "[1, 0.5, 0.25, 0.75]" : "[0.25, 0.5, 1, 1]");
        for (const char* e : emotions) {
            const std::string clip = std::string("audio/") + who + "_" + e + ".wav";
            // Each clip is a copy of the same sound, so tests tell the voices apart by path alone.
            // Overwriting is needed because the load test calls this function once per case in the
            // same folder, and copy_file throws on an existing target without it.
            fs::copy_file(built / "audio/sfx_0_click.wav", dir / clip,
                          fs::copy_options::overwrite_existing);
            profile += std::string(", \"") + e + "Voice\": \"" + clip + "\"";
        }
        fs::copy_file(built / "art/ui.png", dir / "art" / (std::string(who) + ".png"),
                      fs::copy_options::overwrite_existing);
        std::ofstream(dir / "assets" / (std::string(who) + ".json")) << profile << "}";
    }
    return dir.string();
}

// The emotion goes in as raw JSON: a name must bring its own quotes, while a bare 3 becomes a
// number. The content follows from the title, so "one" is shown with "text of one".
std::string page(const char* who, const char* emotion, const char* title) {
    return std::string(R"({"profile": "assets/)") + who + R"(.json", "emotion": )" + emotion +
           R"(, "_title": ")" + title + R"(", "_content": "text of )" + title + R"("})";
}

// A player on a floor with the joystick held right, and a popup on a canvas whose fader
// switches its next button.
std::string dialogueScene(const std::string& pages, const std::string& popupFields = "") {
    // The pages land inside popupPages and popupFields right after its closing bracket, so
    // popupFields must be empty or start with a comma. The group and the next button both start
    // non-interactable, so a test that finds them switched on knows that showing the popup did it.
    return R"({"objects": [
  {"id": "log", "components": [{"type": "CallLog"}]},
  {"id": "floor", "layer": "Ground", "components": [{"type": "BoxCollider", "size": [200, 1]}]},
  {"id": "player", "tag": "Player", "layer": "Player", "position": [0, 0.5], "components": [
     {"type": "RigidBody", "bodyType": "dynamic", "gravityScale": 3, "fixedRotation": true},
     {"type": "BoxCollider", "size": [0.8, 1], "offset": [0, 0.5], "friction": 0},
     {"type": "SpriteRenderer"},
     {"type": "PlayerController", "_groundLayerMask": ["Ground"], "stompBox": "#player/stomp",
      "_groundReferencePoint": "#player/feet"}],
   "children": [{"id": "stomp"}, {"id": "feet"}]},
  {"id": "ui", "components": [{"type": "Canvas"}], "children": [
    {"id": "stick", "components": [{"type": "RectTransform", "size": [100, 100]},
                                   {"type": "FixedJoystick"}]},
    {"id": "popup", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
       {"type": "PanelGroup", "alpha": 0, "interactable": false, "blocksRaycasts": false},
       {"type": "CanvasFader", "timeToFade": 0.2, "buttons": ["#ui/popup/next"]},
       {"type": "AudioSource"},
       {"type": "Popup", "authorImage": "#ui/popup/face", "titleText": "#ui/popup/title",
        "contentText": "#ui/popup/content", "mainPanel": "#ui/popup/main",
        "titlePanel": "#ui/popup/titlePanel", "textPanel": "#ui/popup/textPanel",
        "authorBorder": "#ui/popup/border", "buttonImage": "#ui/popup/next",
        "OnStart": [{"target": "#log", "call": "CallLog.Note", "args": ["start"]}],
        "OnEnd": [{"target": "#log", "call": "CallLog.Note", "args": ["end"]}],
        "popupPages": [)" +
           pages + "]" + popupFields + R"(}],
     "children": [
       {"id": "main", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"id": "titlePanel", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"id": "textPanel", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"id": "border", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
       {"id": "face", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
       {"id": "title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"id": "content", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"id": "next", "components": [{"type": "RectTransform", "size": [80, 40]},
                                     {"type": "Image"},
                                     {"type": "Button", "interactable": false,
                                      "OnClick": [{"target": "#ui/popup", "call": "Popup.TryShowNextPage"}]}]}]}]}]})";
}

// One loaded scene per test. The runtime is a member with an initializer, so the content folder is
// written and the runtime exists before the constructor body loads the scene.
struct Dialogue {
    test::TestRuntime rt{gemhop::test::callLogHooks(), dialogueContent(), 1, {}};
    explicit Dialogue(const std::string& pages) {
        rt.load(dialogueScene(pages));
        // The stick stays held for the whole test, so a player that stands still was stopped by
        // the popup and not by a lack of input.
        rt->service<Input>()->setScriptedJoystick(1);
        rt.frames(10, kDt);  // running on the floor
    }
    Popup& popup() { return *rt.object("ui/popup").getComponent<Popup>(); }
    // Returns the log's own list, so a later call sees the entries added since.
    std::vector<std::string>& calls() {
        return rt.object("log").getComponent<gemhop::test::CallLog>()->seen;
    }
    std::string text(const char* id) { return rt.object(id).getComponent<Text>()->text; }
    // Also checks that the source is playing, so a page that sets the clip without starting it
    // fails here.
    std::string voice() {
        auto* source = rt.object("ui/popup").getComponent<AudioSource>();
        EXPECT_TRUE(source->isPlaying());
        return source->clip ? source->clip.path() : "";
    }
    std::string face() {
        const auto& t = rt.object("ui/popup/face").getComponent<RawImage>()->texture;
        return t ? t->path : "";
    }
    Color tint(const char* id) {
        SceneObject& o = rt.object(id);
        // The border carries a RawImage and the other four panels an Image, so one lookup has to
        // try both.
        if (auto* raw = o.getComponent<RawImage>()) return raw->color;
        return o.getComponent<Image>()->color;
    }
    PanelGroup& group() { return *rt.object("ui/popup").getComponent<PanelGroup>(); }
    float vx() { return rt.object("player").getComponent<RigidBody>()->velocity().x; }
};

// The speaker changes at each page turn and comes back to ann, so a portrait or tint left over
// from the page before shows up.
std::string threePages() {
    return page("ann", "\"normal\"", "one") + ", " + page("bob", "\"angry\"", "two") + ", " +
           page("ann", "\"happy\"", "three");
}

}  // namespace

TEST(Popup, ThreePagesPageThroughThenCloseFireOnEndAndReleaseThePlayer) {
    Dialogue d(threePages());
    ASSERT_GT(d.vx(), 6) << "running before the dialogue";
    d.popup().Show();
    EXPECT_EQ(d.calls(), std::vector<std::string>{"start"});
    EXPECT_EQ(d.text("ui/popup/title"), "one");
    EXPECT_EQ(d.text("ui/popup/content"), "text of one");
    EXPECT_TRUE(PlayerController::instance->stopInput);
    // 15 frames are 0.3 s, longer than the fader's 0.2 s, so the fade has ended and the alpha can
    // be compared exactly.
    d.rt.frames(15, kDt);
    EXPECT_EQ(d.vx(), 0) << "frozen although the joystick is held";
    EXPECT_EQ(d.group().alpha, 1);
    EXPECT_TRUE(d.group().interactable);

    for (const char* title : {"two", "three"}) {
        d.popup().TryShowNextPage();
        EXPECT_EQ(d.text("ui/popup/title"), title);
        EXPECT_TRUE(PlayerController::instance->stopInput) << title;
    }
    // The index counts from 0, so 2 is the third and last page.
    EXPECT_EQ(d.popup().pageIndex(), 2);
    EXPECT_EQ(d.calls(), std::vector<std::string>{"start"}) << "OnEnd waits for the last page";

    // A call on the last page closes the popup: OnEnd fires, the index returns to 0 and the player
    // is released in the same call, before the fade has run.
    d.popup().TryShowNextPage();
    EXPECT_EQ(d.calls(), (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(d.popup().pageIndex(), 0);
    EXPECT_FALSE(PlayerController::instance->stopInput);
    d.popup().TryShowNextPage();  // a second tap while the panel fades out
    EXPECT_EQ(d.calls(), (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(d.popup().pageIndex(), 0);
    // Closing leaves the last page's text in place while the panel fades. A title of "one" here
    // would mean the second tap had paged on from the reset index.
    EXPECT_EQ(d.text("ui/popup/title"), "three");
    d.rt.frames(15, kDt);
    EXPECT_GT(d.vx(), 6) << "runs again";
    EXPECT_EQ(d.group().alpha, 0);
    EXPECT_FALSE(d.group().interactable);
    // The fader switches the button listed in its buttons field along with the group.
    EXPECT_FALSE(d.rt.object("ui/popup/next").getComponent<Button>()->interactable);
}

TEST(Popup, EachPageSpeaksWithTheVoiceOfItsEmotionAndShowsItsSpeaker) {
    struct Case {
        const char* emotion;
        const char* voice;
    };
    // A number picks the emotion by position counting from 0, so 3 is angry. Numbers outside the
    // five, such as 7 and -1, fall back to normal instead of failing.
    const Case cases[] = {{"\"normal\"", "audio/bob_normal.wav"},
                          {"\"happy\"", "audio/bob_happy.wav"},
                          {"\"surprised\"", "audio/bob_surprised.wav"},
                          {"\"angry\"", "audio/bob_angry.wav"},
                          {"\"sad\"", "audio/bob_sad.wav"},
                          {"3", "audio/bob_angry.wav"},
                          {"7", "audio/bob_normal.wav"},
                          {"-1", "audio/bob_normal.wav"}};
    std::string pages;
    for (const Case& c : cases) pages += (pages.empty() ? "" : ", ") + page("bob", c.emotion, "t");
    Dialogue d(pages);
    d.popup().Show();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Show has already put up page 0, so paging starts with the second case.
        if (i) d.popup().TryShowNextPage();
        EXPECT_EQ(d.voice(), cases[i].voice) << cases[i].emotion;
        EXPECT_EQ(d.face(), "art/bob.png");
    }
}

TEST(Popup, ASpeakerChangeRetintsAllFivePanelsWithTheExactColourAndSwapsThePortrait) {
    Dialogue d(threePages());
    // The same values as in the two profiles, alpha included, so a tint that kept the panel's old
    // alpha would fail.
    const Color ann{1, 0.5f, 0.25f, 0.75f}, bob{0.25f, 0.5f, 1, 1};
    const char* panels[] = {"ui/popup/main", "ui/popup/titlePanel", "ui/popup/textPanel",
                            "ui/popup/border", "ui/popup/next"};
    d.popup().Show();
    for (const auto& [colour, portrait] :
         {std::pair{ann, "art/ann.png"}, std::pair{bob, "art/bob.png"},
          std::pair{ann, "art/ann.png"}}) {
        for (const char* p : panels) EXPECT_EQ(d.tint(p), colour) << p << " on " << portrait;
        EXPECT_EQ(d.face(), portrait);
        // On the third round this closes the popup, after the last checks are done.
        d.popup().TryShowNextPage();
    }
}

TEST(Popup, EveryShowStartsFromTheFirstPageAndHideAloneFiresNoEnd) {
    Dialogue d(threePages());
    d.popup().Show();
    d.popup().TryShowNextPage();
    d.popup().TryShowNextPage();
    d.popup().TryShowNextPage();  // closed
    d.rt.frames(15, kDt);
    d.popup().Show();
    EXPECT_EQ(d.text("ui/popup/title"), "one");
    EXPECT_EQ(d.calls(), (std::vector<std::string>{"start", "end", "start"}));

    // Moves to page "two" so that Hide interrupts an open dialogue; unlike paging past the end,
    // Hide must leave the log as it was.
    d.popup().TryShowNextPage();
    d.popup().Hide();  // closed part-way: no end, the player free
    EXPECT_FALSE(PlayerController::instance->stopInput);
    EXPECT_EQ(d.calls(), (std::vector<std::string>{"start", "end", "start"}));
    d.popup().TryShowNextPage();
    EXPECT_EQ(d.text("ui/popup/title"), "two") << "a closed popup does not page";

    d.popup().Show();  // again after a Hide part-way, and again while open on page 2
    // Paging to "two", showing again and paging once more must give "two" again; an index that
    // survived the second Show would give "three".
    d.popup().TryShowNextPage();
    d.popup().Show();
    d.popup().TryShowNextPage();
    EXPECT_EQ(d.text("ui/popup/title"), "two") << "the page after the first one shown";
    EXPECT_EQ(d.popup().pageIndex(), 1);
}

TEST(Popup, DataItCannotWorkWithIsRefusedAtLoad) {
    struct Case {
        std::string pages, fields, message;
    };
    // The cases are an empty page list, a page without a profile, an emotion name that does not
    // exist and a null reference. An unknown name is an error, whereas a number out of range is
    // accepted as normal.
    const Case cases[] = {
        {"", "", "component Popup: needs at least one page in popupPages"},
        {R"({"emotion": "happy", "_title": "x"})", "", "popupPages[0]: needs a \"profile\""},
        {page("ann", "\"cross\"", "x"), "", "unknown emotion \"cross\""},
        {page("ann", "\"sad\"", "x"), R"(, "buttonImage": null)", "buttonImage"},
    };
    for (const Case& c : cases) {
        test::TestRuntime rt{gemhop::test::callLogHooks(), dialogueContent(), 1, {}};
        // Only a part of the error is matched, so the text around it may change without breaking
        // the test.
        const std::string error = gemhop::test::loadError(*rt, dialogueScene(c.pages, c.fields));
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << ": " << error;
    }
}
