#include "game/player/StompBox.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/core/AudioManager.h"
#include "game/core/SoundSlot.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void StompBox::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag == "Enemy") stomp(*c.other);
    pressButton(*c.other);
}

void StompBox::stomp(gh::SceneObject& enemyCollider) {
    // The "Enemy" collider sits on a child: the whole enemy leaves play, hidden, not destroyed.
    if (gh::SceneObject* enemy = enemyCollider.parent()) enemy->setActive(false);
    const gh::Vec3 at = enemyCollider.position();
    const gh::Vec3 rotation = enemyCollider.rotation();
    scene().instantiate(deathEffect, at, rotation);
    if (AudioManager::instance) AudioManager::instance->PlaySFX(SoundSlot::Stomp);
    if (PlayerController::instance) PlayerController::instance->Bounce();
    // A draw of exactly 0 passes even a chance of 0, which needs no collectible: none is made.
    const float r = random().range(0, 100);
    if (r <= chanceToDrop * 100 && collectible) scene().instantiate(collectible, at, rotation);
}

// Stomp buttons belong to the level's mechanisms; they are reached by their registered name so
// the player does not build on that folder.
void StompBox::pressButton(gh::SceneObject& o) {
    const gh::TypeInfo* button = runtime().registry().find("StompButton");
    if (!button || !button->castComponent) return;
    for (size_t i = 0; i < o.components().size(); ++i) {
        gh::Component* c = o.components()[i].get();
        if (void* self = button->castComponent(c)) {
            for (const gh::OpInfo* op : button->opsNamed("PressButton"))
                if (op->params.empty()) op->invoke(self, {});
            return;
        }
    }
}

void StompBox::registerType(gh::Registry& r) {
    r.component<StompBox>("StompBox")
        .field("deathEffect", &StompBox::deathEffect)
        .field("collectible", &StompBox::collectible)
        .field("chanceToDrop", &StompBox::chanceToDrop)
        .validate([](const StompBox& s) -> std::string {
            if (!s.deathEffect) return "deathEffect: required template is missing";
            if (!(s.chanceToDrop >= 0 && s.chanceToDrop <= 1))
                return "chanceToDrop: expected a value from 0 to 1";
            if (s.chanceToDrop > 0 && !s.collectible)
                return "collectible: required template is missing (chanceToDrop is above 0)";
            return "";
        });
}

}  // namespace gemhop
