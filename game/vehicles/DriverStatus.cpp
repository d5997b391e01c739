/*
 * Gives a driver seat its health and decides who suffers a hit on it. Init fills the seat either
 * from the NPC template behind a dummy driver or from the player's body, and sets the flags that
 * OnHit reads. OnHit checks the armour first, then passes the hit to the player's body or lets the
 * seat's own health take it. OnDie tells the dummy or the player's seat and gives the pooled seat
 * object back last.
 */
#include "game/vehicles/DriverStatus.h"

#include "game/core/PoolManager.h"
#include "game/factions/FactionsManager.h"
#include "game/core/RobotTransformer.h"
#include "game/damage/Combatant.h"
#include "game/vehicles/SeatOccupant.h"
#include "game/vehicles/DummyDriver.h"

namespace Game {
namespace Vehicles {

void DriverStatus::Init(engine::GameObject* driverObject, bool vulnerable) {
    Initialization(true);
    InArmoredVehicle = !vulnerable;
    driver = driverObject;
    // Cleared before the null check, so a reused seat without a driver keeps nothing of its
    // previous one.
    dummyDriver.reset();
    playerScript.reset();
    IsPlayer = false;
    PlayerTransformed = false;
    if (!driverObject) return;
    if (auto* dummy = driverObject->GetComponent<DummyDriver>()) {
        // The seat stands for the NPC he becomes: its health, defence and faction (a police
        // driver is police for the crime rules).
        dummyDriver = dummy;
        IsPlayer = false;
        engine::GameObject* npc = dummy->DriverNPC ? dummy->DriverNPC->Prototype() : nullptr;
        if (auto* status = npc ? npc->GetComponentInChildren<Damage::HitEntity>(true) : nullptr) {
            Health.Setup(status->Health.Max, status->Health.Max);
            Defence = status->Defence;
            Faction = status->Faction;
        }
    } else if (auto* player = Damage::Combatant::PlayerBodyOf(driverObject->GetComponent<Damage::Combatant>())) {
        playerScript = player;
        // The player keeps his wounds: 40 of 100 stays 40 of 100, while a dummy above starts at
        // his template's full maximum.
        Health.Setup(player->Health.Current, player->Health.Max);
        Defence = player->Defence;
        IsPlayer = true;
        Faction = player->Faction;
        PlayerTransformed = driverObject->GetComponent<IRobotTransformer>() != nullptr;
    }
}

void DriverStatus::OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
                         const engine::Vector3& hitVector, float defenceReduction) {
    // Returning here also skips the faction call below, so a hit stopped by armour costs the
    // player nothing.
    if (InArmoredVehicle && damageType != Damage::DamageType::Instant && !(IsPlayer && PlayerTransformed)) return;
    // An attack by the player counts against the driver for the faction relations.
    if (!IsPlayer && owner && owner->Faction == Factions::Faction::Player)
        if (auto* factions = Factions::FactionsManager::Find()) factions->PlayerAttackHuman(this);
    if (IsPlayer) {
        if (auto* player = playerScript.get()) player->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
        return;
    }
    Damage::HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void DriverStatus::OnDie() {
    Damage::HitEntity::OnDie();
    if (auto* dummy = dummyDriver.get(); dummy && !IsPlayer) dummy->DriverDie();
    if (IsPlayer)
        if (auto* seat = PlayerSeat()) seat->DieAtTheWheel();
    // Done last, because the steps above still use this seat.
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(gameObject())) pools->ReturnToPool(gameObject());
}

}  // namespace Vehicles
}  // namespace Game
