/*
 * Registers the core layer's enums with the engine and hands PseudoDynamicObject to the stash
 * manager under the root-city scope. One call does it all, and no state is kept here.
 */
#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/core/StashManager.h"
#include "game/core/Constants.h"
#include "game/core/QualityManager.h"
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
    // The name tables for Scenes and MenuState are the EnumTableOf overloads in Constants.h, so a
    // new enumerator needs a row there too.
    engine::RegisterEnum<Constants::Scenes>();
    engine::RegisterEnum<Constants::MenuState>();
    engine::RegisterEnum<QualityLvls>();
    // The city's props are switched with their sectors and put back when they go off.
    StashManager::RegisterManagedType<PseudoDynamicObject>(StashManager::Scope::RootCity);
}

}  // namespace Game
