#pragma once
// The player's reserve of one ammunition kind, shared by every gun of that kind: a child of the
// ammunition manager (AmmoManager.h) holding its ammunition item. Its count is the item's value
// in the shop's owned-item table, read when the container is made or refreshed and written back
// by the guns of the player's default body.

#include "engine/scene/SceneAll.h"
#include "game/core/WeaponEnums.h"

namespace Game {
namespace Items {
class GameItemAmmo;
}
namespace Stats {
class CharacterStat;
}

namespace Weapons {

class JointAmmoContainer : public engine::Behaviour {
public:
    // The ammunition item: its ID, its kind and its stack.
    engine::Ptr<Items::GameItemAmmo> GameItemAmmo;
    int ammoCount = 0;

    virtual int GetAmmoCount() const { return ammoCount; }
    // Reads through GetAmmoCount; writes the count.
    int AmmoCount() const { return GetAmmoCount(); }
    void SetAmmoCount(int count) { ammoCount = count; }
    // The item's kind (None without an item).
    AmmoTypes Type() const;
    // One stack of the item (0 without an item).
    int PerStackAmount() const;

    // The count from the owned-item table; the player's display follows when the current gun
    // draws from this container.
    void UpdateAmmo();
    // The count into the owned-item table.
    void SaveAmmo();
};

// A container whose count is the player's stamina.
class EnergyAmmoContainer : public JointAmmoContainer {
public:
    // Set up as the player's container (its count is the stamina of whoever is the player when
    // first asked), not a test of a body: a container belongs to no body.
    bool IsPlayer = false;

    // The stamina truncated to a whole number for the player, else the count.
    int GetAmmoCount() const override;

protected:
    // The player's stamina is found when the container is made (or first read, when the player
    // came later).
    void Awake() override { FindStamina(); }

private:
    void FindStamina() const;

    mutable Stats::CharacterStat* stamina = nullptr;
    mutable engine::Ptr<engine::Object> staminaOwner;
};

}  // namespace Weapons
}  // namespace Game
