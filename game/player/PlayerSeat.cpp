#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace Vehicles {

SeatOccupant* PlayerSeat() { return Players::PlayerInteractionsManager::Instance(); }

}  // namespace Vehicles

namespace Players {

void PlayerInteractionsManager::ThrowOutOfWreck(engine::Transform& root, float force) {
    Player* player = Player::Current();
    if (!player || !player->transform()->IsChildOf(&root)) return;
    player->transform()->SetParent(nullptr, true);
    player->transform()->SetPosition(root.position() - root.right());
    player->Die();
    if (!player->IsTransformer)
        if (engine::GameObject* ragdoll = player->GetCurrentRagdoll())
            for (auto* body : ragdoll->GetComponentsInChildren<engine::Rigidbody>())
                body->AddForce(-root.right() * force);
    ResetGetInOutButtons();
}

}  // namespace Players
}  // namespace Game
