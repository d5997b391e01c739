/*
 * Decides whether a body's next blow can be a ground smash and sets off the pooled explosion when
 * it strikes. The class holds no state; the template, the offset and the owner all come from the
 * body.
 */
#include "game/player/powers/GroundSmash.h"

#include "game/core/PoolManager.h"
#include "game/player/AnimationController.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/TargetManager.h"

namespace Game {
namespace Players {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

bool GroundSmashPower::CanSmash(const AnimationController& body) const {
    return body.SmashPrefab != nullptr && !HasRobotInFront(body);
}

bool GroundSmashPower::HasRobotInFront(const AnimationController& body) const {
    TargetManager* aiming = TargetManager::Registered();
    // With no target manager there is no layer mask to cast with, so nobody counts as in front and
    // CanSmash rests on the template alone.
    if (!aiming) return false;
    engine::Transform* t = body.transform();
    const Humanoid::Human* human = body.Body();
    // Just the length of the offset is used, as a height: (0, 1.2, 0.5) gives 1.3.
    const float height = human ? Vec3::Magnitude(human->NPCShootVectorOffset()) : 0.0f;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(t->position() + Vec3::up * height, t->forward(), hit, 4, aiming->ShootingLayerMask))
        return false;
    engine::GameObject* other = hit.collider ? hit.collider->gameObject() : nullptr;
    return other && (other->CompareTag("Player") || other->CompareTag("Robot"));
}

void GroundSmashPower::Smash(AnimationController& body) {
    const engine::Template* prefab = body.SmashPrefab;
    auto* pools = PoolManager::Registered();
    if (!prefab || !pools) return;
    engine::Transform* t = body.transform();
    const Vector3& offset = body.SmashOffset;
    // The offset runs along the body's own axes, so it turns with the body.
    const Vector3 at = t->position() + t->right() * offset.x + t->up() * offset.y + t->forward() * offset.z;
    auto* blast = pools->GetFromPool<Weapons::Explosion>(*prefab, at, engine::Quat::Identity());
    if (!blast) return;
    blast->Init(body.Body(), {body.gameObject()});
}

}  // namespace Players
}  // namespace Game
