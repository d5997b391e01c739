#pragma once
// Equipment content: the outfit holder every humanoid player rig carries (clothes renderers
// riding the bones as rigid meshes, accessory anchors), and in the Game scene the HUD strip of
// running power-ups, the weapon slot the "WeaponSlot" bonus unlocks, the garage's main vehicle
// and the weapon counter at "Anchors/ShopEntrance".

#include <string_view>

namespace engine {
class GameObject;
}
namespace Game {
namespace Shop {
class StuffHelper;
}
}  // namespace Game

namespace content {

namespace Equipment {
// Under "UI/Canvas/Game".
inline constexpr std::string_view PowerUpStrip = "PowerUpStrip";
inline constexpr std::string_view PowerUpTile = "PowerUpStatusTile";
inline constexpr std::string_view Counter = "WeaponCounter";
inline constexpr std::string_view Garage = "Garage";
// The catalogue's "WeaponSlot" bonus.
inline constexpr int WeaponSlotItem = 703;
}  // namespace Equipment

// The outfit holder on a humanoid rig (the player body, its ragdoll).
void AddOutfitHolder(engine::GameObject& root);
// The same on a holder already there (the preview room's mannequin has one of its own kind).
void FillOutfitHolder(engine::GameObject& root, Game::Shop::StuffHelper& holder);
// The power-up tile's template.
void RegisterEquipmentTemplates();
// After the HUD: the strip, the locked slot, the garage and the weapon counter.
void BuildEquipment();

}  // namespace content
