#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/npc_traffic/BaseNPC.h"

namespace Game {

void RegisterNpcTraffic() {
    engine::RegisterEnum<Enemy::BaseNPC::NPCControllerType>();
    engine::RegisterEnum<Enemy::ActionType>();
}

}  // namespace Game
