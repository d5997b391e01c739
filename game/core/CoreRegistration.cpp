#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/Constants.h"
#include "game/core/QwestProfileList.h"
#include "game/core/StatsList.h"
#include "game/core/SystemSettingsList.h"
#include "game/core/WeaponNameList.h"

namespace Game {

void RegisterCore() {
    engine::RegisterEnum<StatsList>();
    engine::RegisterEnum<TypeOfSound>();
    engine::RegisterEnum<MessageType>();
    engine::RegisterEnum<Weapons::WeaponNameList>();
    engine::RegisterEnum<GlobalComponent::Qwest::QwestProfileList>();
    engine::RegisterEnum<SystemSettingsList>();
    engine::RegisterEnum<Constants::Scenes>();
    engine::RegisterEnum<Constants::MenuState>();
}

}  // namespace Game
