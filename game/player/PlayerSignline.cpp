/*
 * Answers whether masked geometry blocks the straight path from the current player body to a
 * target, with one physics query per call and no state changed.
 */
#include "engine/physics/PhysicsAll.h"
#include "game/player/PlayerManager.h"

namespace Game {
namespace Players {

bool PlayerManager::OnPlayerSignline(const Damage::HitEntity* target, float maxDistance) const {
    const Players::Player* player = Player.get();
    if (!player || !target) return false;
    const engine::Vector3 from = player->transform()->position() + player->NPCShootVectorOffset();
    const engine::Vector3 to = target->transform()->position() + target->NPCShootVectorOffset();
    const engine::Vector3 direction = to - from;
    // Both shot points coincide, so there is no direction to cast along; the target counts as
    // seen.
    if (engine::Vec3::Magnitude(direction) <= 0) return true;
    return !engine::Physics::Raycast(from, direction, maxDistance, PlayerSignlineMask);
}

bool PlayerManager::OnPlayerSignline(const engine::Transform* target) const {
    const Players::Player* player = Player.get();
    if (!player || !target) return false;
    // The line ends at the target's position, so nothing behind it can block.
    return !engine::Physics::Linecast(player->transform()->position(), target->position(),
                                      PlayerSignlineMask);
}

}  // namespace Players
}  // namespace Game
