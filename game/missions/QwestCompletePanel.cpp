#include "game/missions/QwestCompletePanel.h"

#include <cmath>

#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace GlobalComponent {
namespace Qwest {

void DirectionArrow::FixedUpdate() {
    auto* hub = Missions::GameEventManager::Registered();
    engine::Transform* target = hub && hub->MarkedQwest ? hub->MarkedQwest->GetQwestTarget() : nullptr;
    Players::Player* player = Players::Player::Current();
    if (!target) {
        gameObject()->SetActive(false);
        return;
    }
    if (!player) return;
    if (!shiftSet) RefreshShift(player->NPCShootVectorOffset());
    const engine::Vector3 bob = transform()->forward() * (std::cos(animValue) * AmpValue);
    auto* interactions = Players::PlayerInteractionsManager::Instance();
    auto* vehicle = interactions && interactions->IsDrivingAVehicle() ? interactions->LastDrivableVehicle.get() : nullptr;
    const engine::Vector3 base = vehicle ? vehicle->transform()->position() : player->transform()->position();
    transform()->SetPosition(base + currShift + bob);
    transform()->LookAt(target->position());
    animValue += AnimSpeed;
    if (animValue > 3.14159265f) animValue = -3.14159265f;
}

}  // namespace Qwest
}  // namespace GlobalComponent
}  // namespace Game
