#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/Emote.h"
#include "game/player/EmoteSystem.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using namespace gemhop;

namespace {

constexpr float kEmoteDt = 1.0f / 64;  // exact in binary: a second is 64 whole frames

// The real player on a floor, with short idle and invincible times so emotes can pile up, and
// a character with an emote system on a child whose bubble carries no sprite of its own.
struct EmoteStage {
    gemhop::test::GameTestRuntime rt;
    explicit EmoteStage(float idleTime = 100, float invicibleTime = 1) {
        rt->log().setEcho(false);
        rt.load(R"({"objects": [
          {"id": "floor", "layer": "Ground", "position": [0, -0.5],
           "components": [{"type": "BoxCollider", "size": [40, 1]}]},
          {"template": "templates/player/player.json", "position": [0, 0],
           "components": [{"type": "PlayerController", "idleTime": )" +
                std::to_string(idleTime) + R"(},
             {"type": "PlayerHealth", "invicibleTime": )" +
                std::to_string(invicibleTime) + R"(}]},
          {"id": "npc", "position": [5, 0], "children": [
            {"id": "body", "components": [{"type": "EmoteSystem"}], "children": [
              {"id": "bubble", "components": [{"type": "EmoteComponent"}]}]}]},
          {"id": "rock", "position": [8, 0]},
          {"id": "sender", "components": [
            {"type": "Emote", "emoteType": "assets/emotes/love.json"}]}]})");
        rt.frames(1, kEmoteDt);
    }
    SceneObject& bubble() { return rt.object("player/emote"); }
    // What the player's bubble shows: its picture's name, or "" while hidden.
    std::string showing() {
        if (!bubble().activeSelf()) return "";
        const Sprite* s = bubble().getComponent<SpriteRenderer>()->sprite;
        return s ? s->name : "(none)";
    }
    // The bubble's pictures frame by frame, as runs: picture and how many frames it showed.
    std::vector<std::pair<std::string, int>> record(int frames) {
        std::vector<std::pair<std::string, int>> runs;
        for (int i = 0; i < frames; ++i) {
            rt.frames(1, kEmoteDt);
            const std::string now = showing();
            if (runs.empty() || runs.back().first != now)
                runs.push_back({now, 1});
            else
                ++runs.back().second;
        }
        return runs;
    }
};

constexpr int kShown = 64;  // 1.0 s

}  // namespace

TEST(EmoteSystem, TheHurtEmoteWaitsForTheIdleEmote) {
    EmoteStage s(/*idleTime*/ 0.5f);
    EXPECT_EQ(s.showing(), "") << "hidden until an emote shows";
    // Standing still for 0.5 s shows the idle emote; a hit half-way through waits.
    auto runs = s.record(40);
    ASSERT_EQ(runs.back().first, "emote_idle");
    auto& controller = *s.rt.object("player").getComponent<PlayerController>();
    controller.idleTime = controller.idleTimer = 100;
    s.rt.frames(25, kEmoteDt);
    PlayerHealth::instance->ReceiveDamage();
    EXPECT_EQ(s.showing(), "emote_idle");
    runs = s.record(2 * kShown);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, "emote_idle");
    EXPECT_EQ(runs[1], (std::pair<std::string, int>{"", 1})) << "hidden one frame between";
    EXPECT_EQ(runs[2].first, "emote_hurt");
}

TEST(EmoteSystem, ThreeQuickHitsShowThreeHurtEmotesOfASecondEach) {
    EmoteStage s(/*idleTime*/ 100, /*invicibleTime*/ 0.1f);
    PlayerHealth& health = *PlayerHealth::instance;
    health.ReceiveDamage();
    EXPECT_EQ(s.showing(), "emote_hurt") << "shown in the frame of the request";
    s.rt.frames(10, kEmoteDt);
    health.ReceiveDamage();
    s.rt.frames(10, kEmoteDt);
    health.ReceiveDamage();
    EXPECT_EQ(health.currentHealth, 5);
    const auto runs = s.record(4 * kShown);
    using Run = std::pair<std::string, int>;
    std::vector<Run> expected = {{"emote_hurt", kShown - 21}, {"", 1},
                                 {"emote_hurt", kShown},      {"", 1},
                                 {"emote_hurt", kShown},      {"", 0}};
    expected.back().second = 4 * kShown - (kShown - 21) - kShown - kShown - 2;
    EXPECT_EQ(runs, expected);
    EXPECT_FALSE(s.rt.object("player").getComponent<EmoteSystem>()->isShowingEmote());
}

TEST(EmoteSystem, SendEmoteFindsTheSystemOnTheObjectOrBelowIt) {
    struct Case {
        const char* target;
        const char* bubble;  // whose bubble shows the love emote, or null for none
    };
    for (const Case c :
         {Case{"player", "player/emote"}, Case{"npc", "npc/body/bubble"},
          Case{"npc/body", "npc/body/bubble"}, Case{"rock", nullptr}, Case{nullptr, nullptr}}) {
        EmoteStage s;
        auto& sender = *s.rt.object("sender").getComponent<Emote>();
        sender.SendEmote(c.target ? &s.rt.object(c.target) : nullptr);
        for (const char* b : {"player/emote", "npc/body/bubble"}) {
            SceneObject& bubble = s.rt.object(b);
            const bool shown = c.bubble && std::string(c.bubble) == b;
            EXPECT_EQ(bubble.activeSelf(), shown) << (c.target ? c.target : "null") << " " << b;
            if (!shown) continue;
            // A bubble authored without a sprite gets one, already on the top layer.
            auto* sr = bubble.getComponent<SpriteRenderer>();
            ASSERT_NE(sr, nullptr);
            ASSERT_NE(sr->sprite, nullptr);
            EXPECT_EQ(sr->sprite->name, "emote_love");
            EXPECT_EQ(sr->sortingLayer.name, "Foreground");
            EXPECT_EQ(sr->sortingOrder, 100);
        }
        for (const auto& e : s.rt->log().entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    }
}
