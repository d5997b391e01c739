/*
 * Adds the grip and elbow points as children of the gun, in its local space, so they move with it;
 * the IKPointOnGun on the grip links to the hint.
 */
#include "content/GunGrips.h"

#include "engine/scene/SceneAll.h"
#include "game/player/IKPointOnGun.h"

namespace content {

void AddLeftHandGrip(engine::GameObject& gun, const engine::Vector3& grip, const engine::Vector3& elbowHint) {
    auto* point = engine::GameObject::Create("LeftHandGrip", gun.transform());
    point->transform()->SetLocalPosition(grip);
    auto* hint = engine::GameObject::Create("LeftHandHint", gun.transform());
    hint->transform()->SetLocalPosition(elbowHint);
    point->AddComponent<Game::Players::IKPointOnGun>()->LeftHandHintOnWeapon = hint->transform();
}

}  // namespace content
