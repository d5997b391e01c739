/*
 * Relocates a player body by a random walk: a candidate point drifts step by step, a downward ray
 * probes each place, and the first accepted hit becomes the target. Nothing on the body changes
 * until the search has ended. The guard's saved point, the rigid body and the transform are then
 * written together.
 */
#include "game/player/DontGoTrowBuilding.h"

#include <cmath>

#include "engine/base/Random.h"
#include "game/player/DontGoThroughThings.h"

namespace Game {
namespace Players {

void DontGoTrowBuilding::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    engine::GameObject* target = other->gameObject();
    engine::Vector3 p = target->transform()->position();
    engine::RaycastHit hit;
    bool found = false;
    for (int tries = 0; !found; ++tries) {
        const int r = engine::Random::Range(5, 10);  // 5 to 9 m
        const float a = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
        // Steps add up from the last candidate, so rejected tries can wander beyond 9 m. The
        // height stays that of the body.
        p = p + engine::Vector3(static_cast<float>(r) * std::cos(a), 0, static_cast<float>(r) * std::sin(a));
        const bool hits = engine::Physics::Raycast(p + engine::Vector3(0, 10, 0), engine::Vec3::down, hit);
        if (hits && hit.gameObject && hit.gameObject->layer() == OutdoorGroundLayer) found = true;
        if (tries >= MaxRejectedTries) {
            if (!hits) return;
            found = true;
        }
    }
    const engine::Vector3 at = hit.point + engine::Vector3(0, 1, 0);
    // A teleport: the tunnelling guard must not take the jump out for a pass through the wall.
    if (auto* guard = target->GetComponent<DontGoThroughThings>()) guard->SetPrevPostion(at + guard->offset);
    if (auto* body = target->GetComponent<engine::Rigidbody>()) body->SetPosition(at);
    target->transform()->SetPosition(at);
}

}  // namespace Players
}  // namespace Game
