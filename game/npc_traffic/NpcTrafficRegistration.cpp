#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/TalkingObject.h"

namespace Game {

void RegisterNpcTraffic() {
    engine::RegisterEnum<Enemy::BaseNPC::NPCControllerType>();
    engine::RegisterEnum<Enemy::ActionType>();
    engine::RegisterEnum<Enemy::ActionState>();
    engine::RegisterEnum<Enemy::HumanoidSensorType>();
    engine::RegisterEnum<Enemy::TalkingObject::PhraseType>();
}

}  // namespace Game
