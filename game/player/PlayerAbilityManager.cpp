/*
 * Keeps the equipped powers in two static slot arrays and copies them to and from the current
 * loadout as item IDs. Loading only fills the slots and switches nothing on, so the enabling pass
 * has to run after it. Adding and removing pick the array by the power's own active flag, switch
 * the powers concerned and then write both arrays back. Powers are matched by ID, while skins are
 * matched by object.
 */
#include "game/player/PlayerAbilityManager.h"

#include <algorithm>
#include <span>

#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerStoreProfile.h"

namespace Game {
namespace Players {

using Items::GameItemAbility;
using Items::GameItemSkin;

namespace {

// The span views the static array itself, so writing or resetting an element through it changes
// the real slot.
std::span<engine::Ptr<GameItemAbility>> SlotsOf(const GameItemAbility& ability) {
    if (ability.IsActive) return PlayerAbilityManager::ActiveAbilities;
    return PlayerAbilityManager::PasiveAbilities;
}

void Fill(std::span<engine::Ptr<GameItemAbility>> slots, const std::vector<int>& ids, Items::ItemsManager* items) {
    // The shorter length wins: with 3 slots and 5 IDs the last two IDs are ignored, and with 2 IDs
    // the third slot is left untouched, which is why the caller empties the slots first.
    const std::size_t count = std::min(slots.size(), ids.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (ids[i] == 0 || !items) continue;
        // Positions are kept, so IDs {0, 7} leave slot 0 empty and look up 7 for slot 1. An item
        // that is not an ability casts to null and leaves its slot empty.
        slots[i] = dynamic_cast<GameItemAbility*>(items->GetItem(ids[i]));
    }
}

void Store(std::span<const engine::Ptr<GameItemAbility>> slots, std::vector<int>& ids) {
    // The list grows to cover the slots but never shrinks, so entries past the last slot survive a
    // save.
    ids.resize(std::max(ids.size(), slots.size()), 0);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const GameItemAbility* ability = slots[i].get();
        ids[i] = ability ? ability->ID : 0;
    }
}

}  // namespace

void PlayerAbilityManager::EnableEbilities() {
    for (const auto& slot : ActiveAbilities)
        if (auto* ability = slot.get()) ability->Enable();
    for (const auto& slot : PasiveAbilities)
        if (auto* ability = slot.get()) ability->Enable();
}

void PlayerAbilityManager::LoadAbilities() {
    for (auto& slot : ActiveAbilities) slot.reset();
    for (auto& slot : PasiveAbilities) slot.reset();
    const Shop::Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    Items::ItemsManager* items = Items::ItemsManager::Instance();
    Fill(ActiveAbilities, loadout.ActiveSuperpowers, items);
    Fill(PasiveAbilities, loadout.PasiveSuperpowers, items);
}

void PlayerAbilityManager::SaveAbilities() {
    Shop::Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    Store(ActiveAbilities, loadout.ActiveSuperpowers);
    Store(PasiveAbilities, loadout.PasiveSuperpowers);
    PlayerStoreProfile::SaveLoadout();
}

int PlayerAbilityManager::GetSlotIndex(const GameItemAbility* ability) {
    if (!ability) return -1;
    const auto slots = SlotsOf(*ability);
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (const GameItemAbility* held = slots[i].get(); held && held->ID == ability->ID) return static_cast<int>(i);
    return -1;
}

void PlayerAbilityManager::AddAbility(GameItemAbility* ability, int slotNumber) {
    if (!ability) return;
    const auto slots = SlotsOf(*ability);
    if (slotNumber < 0 || slotNumber >= static_cast<int>(slots.size())) return;
    engine::Ptr<GameItemAbility>& slot = slots[static_cast<std::size_t>(slotNumber)];
    // Disabling comes before enabling so that putting a power back into the slot it already holds
    // leaves it on.
    if (GameItemAbility* previous = slot.get()) previous->Disable();
    slot = ability;
    ability->Enable();
    SaveAbilities();
}

void PlayerAbilityManager::RemoveAbility(GameItemAbility* ability) {
    if (ability) {
        if (const int index = GetSlotIndex(ability); index >= 0) {
            SlotsOf(*ability)[static_cast<std::size_t>(index)].reset();
            ability->Disable();
        }
    }
    SaveAbilities();
}

bool PlayerAbilityManager::SkinCanBeRemoved(const GameItemSkin* skin, const GameItemAbility* ability) {
    if (!skin) return true;
    auto holds = [skin, ability](const engine::Ptr<GameItemAbility>& slot) {
        const GameItemAbility* held = slot.get();
        // The given power is left out by ID because it may be the one being taken off; with null,
        // every filled slot counts.
        if (!held || (ability && held->ID == ability->ID)) return false;
        return std::any_of(held->RelatedSkins.begin(), held->RelatedSkins.end(),
                           [skin](const engine::Ptr<GameItemSkin>& related) { return related.get() == skin; });
    };
    return std::none_of(ActiveAbilities.begin(), ActiveAbilities.end(), holds) &&
           std::none_of(PasiveAbilities.begin(), PasiveAbilities.end(), holds);
}

}  // namespace Players
}  // namespace Game
