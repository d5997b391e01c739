#pragma once
// The one answer to "who and where is the player": the body the player controls now, as a hit
// entity, with its transform and a test for "is this the player".
//
// The rule: only the player side installs it, and only where it decides the body (the player
// manager's current-body field: the bring-up of the scene body, the swap to a copy and the way
// back). Everyone else reads it; nothing below the player layer needs the player's own headers
// for this question. The answer is null before the bring-up, after the installing manager is
// gone, and as soon as the body is destroyed (the slot is a handle). Changed is raised when a
// different body is installed (null included), at the moment it is installed: before a swapped-in
// body's own initialisation runs, not when the body dies. It is kept per world, so a world reset
// starts with no body and no listeners.

#include <concepts>

#include "engine/base/Event.h"
#include "engine/base/Object.h"

namespace engine {
class Behaviour;
class Transform;
}  // namespace engine

namespace Game {
namespace Damage {
class HitEntity;
}

class PlayerBody {
public:
    // (the new body, null when none)
    using ChangedEvent = engine::Event<Damage::HitEntity*>;

    // The current body; null without one.
    static Damage::HitEntity* Current();
    // The current body's transform; null without a body.
    static engine::Transform* Transform();
    // `entity` is the current body (never true for null).
    static bool Is(const Damage::HitEntity* entity);
    // Raised when the answer changes to another body (or to none).
    static ChangedEvent& Changed();

    // The player side's install (see the rule above). Body is the player's hit-entity type; the
    // two views are taken where that type is complete, so this header needs none of it.
    template <class Body>
        requires std::derived_from<Body, Damage::HitEntity> && std::derived_from<Body, engine::Behaviour>
    static void Install(Body* body) {
        Set(body, body);
    }
    static void Clear() { Set(nullptr, nullptr); }

private:
    static void Set(Damage::HitEntity* entity, engine::Behaviour* behaviour);
};

}  // namespace Game
