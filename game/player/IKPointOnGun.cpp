/*
 * Caches the scene handler's hand and elbow points on enable and moves them every frame, so a
 * handler that appears later is found only at the next enable.
 */
#include "game/player/IKPointOnGun.h"

#include "game/player/PlayerSmallParts.h"

namespace Game {
namespace Players {

void IKPointOnGun::OnEnable() {
    auto* handler = engine::FindObjectOfType<ShootinIKHandler>();
    IKHandler = handler;
    // Without a handler in the scene the grip stays idle.
    if (!handler) return;
    handler->DoIKAnimation = true;
    LeftHandTargetOnPlayer = handler->leftIKHandTarget;
    LeftHandHintOnPlayer = handler->leftIKHandHint;
}

void IKPointOnGun::OnDisable() {
    // The last write wins: when two guns share a handler, disable the old grip before enabling the
    // new one.
    if (auto* handler = IKHandler.get()) handler->DoIKAnimation = false;
}

void IKPointOnGun::Update() {
    if (auto* target = LeftHandTargetOnPlayer.get()) target->SetPosition(transform()->position());
    auto* hintOnWeapon = LeftHandHintOnWeapon.get();
    auto* hintOnPlayer = LeftHandHintOnPlayer.get();
    // A gun without a hint point still moves the hand; the elbow hint just stays put.
    if (hintOnWeapon && hintOnPlayer) hintOnPlayer->SetPosition(hintOnWeapon->position());
}

}  // namespace Players
}  // namespace Game
