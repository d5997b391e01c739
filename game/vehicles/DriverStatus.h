#pragma once
// The health of whoever sits in a driver seat: the player's seat forwards every hit to the
// player's body; an NPC driver's seat takes hits like any hit entity.

#include "engine/scene/SceneAll.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Vehicles {

class DummyDriver;

class DriverStatus : public Damage::HitEntity {
public:
    // The seat's driver was a Player body when the seat was set up (it hides HitEntity::IsPlayer,
    // which a seat never is): it stays true while a swapped or transformed body drives on.
    bool IsPlayer = false;
    bool InArmoredVehicle = false;
    engine::Ptr<engine::GameObject> driver;
    engine::Ptr<DummyDriver> dummyDriver;
    engine::Ptr<Damage::HitEntity> playerScript;
    // Whether the body in the seat is transformed (a transformed player is hurt through armour).
    bool PlayerTransformed = false;

    // Health initialised and alive; armoured unless vulnerable. A dummy driver's seat copies the
    // health, defence and faction of the NPC it stands for; the player's seat the player's.
    void Init(engine::GameObject* driverObject, bool vulnerable);

    // The player's seat stands for the player: what it rams, the player rams.
    bool StandsForPlayer() const override { return IsPlayer; }

    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    void OnDie() override;
};

}  // namespace Vehicles
}  // namespace Game
