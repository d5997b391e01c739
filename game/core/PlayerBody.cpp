#include "game/core/PlayerBody.h"

#include "engine/scene/Component.h"
#include "engine/scene/Singleton.h"

namespace Game {

namespace {

// The hit entity is kept as a plain pointer (its type is not known here) beside a handle to the
// same object, whose liveness decides whether the pointer is still the answer.
struct Slot {
    engine::Ptr<engine::Behaviour> alive;
    Damage::HitEntity* entity = nullptr;
    PlayerBody::ChangedEvent changed;
};

Slot& TheSlot() { return engine::PlainSingleton<Slot>(); }

}  // namespace

Damage::HitEntity* PlayerBody::Current() {
    const Slot& slot = TheSlot();
    return slot.alive ? slot.entity : nullptr;
}

engine::Transform* PlayerBody::Transform() {
    engine::Behaviour* body = TheSlot().alive.get();
    return body ? body->transform() : nullptr;
}

bool PlayerBody::Is(const Damage::HitEntity* entity) { return entity && entity == Current(); }

PlayerBody::ChangedEvent& PlayerBody::Changed() { return TheSlot().changed; }

void PlayerBody::Set(Damage::HitEntity* entity, engine::Behaviour* behaviour) {
    Slot& slot = TheSlot();
    Damage::HitEntity* before = Current();
    slot.alive = behaviour;
    slot.entity = behaviour ? entity : nullptr;
    if (Current() != before) slot.changed(Current());
}

}  // namespace Game
