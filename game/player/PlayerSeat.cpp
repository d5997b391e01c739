/*
 * Gives the vehicles their view of the player: the seat occupant to ask, and the way a body leaves
 * a wreck.
 */
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace Vehicles {

SeatOccupant* PlayerSeat() { return Players::PlayerInteractionsManager::Instance(); }

void ThrowPlayerOutOfWreck(engine::Transform& root, float force) {
    Players::Player* player = Players::Player::Current();
    if (!player || !player->transform()->IsChildOf(&root)) return;
    // Detached with its world pose, then set one unit to the wreck's left, the side the ragdoll is
    // pushed toward.
    player->transform()->SetParent(nullptr, true);
    player->transform()->SetPosition(root.position() - root.right());
    player->Die();
    if (!player->IsTransformer)
        if (engine::GameObject* ragdoll = player->GetCurrentRagdoll())
            for (auto* body : ragdoll->GetComponentsInChildren<engine::Rigidbody>())
                body->AddForce(-root.right() * force);
    if (auto* hub = Players::PlayerInteractionsManager::Instance()) hub->ResetGetInOutButtons();
}

}  // namespace Vehicles
}  // namespace Game
