#pragma once
// The player's superpower slots: three for active powers, five for passive ones. Putting a power
// into a slot switches it on, taking it out switches it off, and every change is stored in the
// loadout at once.
//
// The slots hold handles: the items are scene objects, so a slot whose item went with its scene
// reads empty rather than naming a destroyed item. Loading empties every slot first, so what the
// slots hold after a reload is exactly what the loadout names.

#include <array>

#include "engine/scene/SceneAll.h"
#include "game/progress/GameItem.h"

namespace Game {
namespace Players {

class PlayerAbilityManager {
public:
    static constexpr int ActiveSlots = 3;
    static constexpr int PassiveSlots = 5;

    static inline std::array<engine::Ptr<Items::GameItemAbility>, ActiveSlots> ActiveAbilities{};
    static inline std::array<engine::Ptr<Items::GameItemAbility>, PassiveSlots> PasiveAbilities{};

    // Enable on every filled slot, active slots first.
    static void EnableEbilities();
    // Every slot emptied, then filled from the current loadout's non-zero entries by item ID.
    static void LoadAbilities();
    // The slots' IDs (0 for an empty slot) into the loadout, which is stored and flushed.
    static void SaveAbilities();
    // The first slot of the ability's kind holding the same ID, else -1.
    static int GetSlotIndex(const Items::GameItemAbility* ability);
    static bool IsAbilityAdded(const Items::GameItemAbility* ability) { return GetSlotIndex(ability) >= 0; }
    // Into the slot of its kind: the slot's previous power is disabled, the new one enabled;
    // stored. A slot number outside its kind's slots changes nothing.
    static void AddAbility(Items::GameItemAbility* ability, int slotNumber);
    // The first slot of its kind holding the same ID is emptied and the power disabled; stored
    // also when no slot held it.
    static void RemoveAbility(Items::GameItemAbility* ability);
    // False when a filled slot other than `ability` holds a power the skin belongs to.
    static bool SkinCanBeRemoved(const Items::GameItemSkin* skin, const Items::GameItemAbility* ability);
};

}  // namespace Players
}  // namespace Game
