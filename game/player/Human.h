#pragma once
// The hit entity of a humanoid body driven by the locomotion and carrying a weapon holder: the
// base of the player's body. It adds impact and speed knock-downs, collision damage, the alarm it
// raises when hit, drowning, swimming, footsteps, the pick-ups it drops on death, the attack
// summary the player's physics step reads, counted invulnerabilities to knock-downs and small
// weapon queries. It falls into a ragdoll posed like it; the wake-up component (game/ragdolls)
// stands it up again.

#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/core/Layers.h"
#include "game/core/SlowUpdateProc.h"
#include "game/damage/Combatant.h"
#include "game/ragdolls/RagdollOwner.h"
#include "game/weapons/Weapon.h"
#include "game/core/WeaponEnums.h"

namespace Game {
namespace Players {
class AnimationController;
class Transformer;
}  // namespace Players

namespace Humanoid {

// The attack summary of a humanoid body, refilled on every query.
struct AttackState {
    Weapons::MeleeAttackState MeleeAttackState = Weapons::MeleeAttackState::None;
    Weapons::RangedAttackState RangedAttackState = Weapons::RangedAttackState::None;
    Weapons::RangedWeaponType RangedWeaponType = Weapons::RangedWeaponType::None;
    Weapons::MeleeWeapon::MeleeWeaponType MeleeWeaponType = Weapons::MeleeWeapon::MeleeWeaponType::Hand;
    bool Aim = false;
    bool CanAttack = false;
};

// How a body's attack summary reads its weapon: the player's body keeps a gun's reload in view
// while not firing and aims a melee weapon it swings or waits on; combat NPCs do neither.
struct AttackSummaryRules {
    bool RechargeWithoutAttack = false;
    bool AimWithMelee = false;
};

// The one attack summary of every body's weapon holder: refills state from the current weapon
// (none leaves the reset summary) and whether the body attacks now, and returns it. A melee
// weapon on cooldown reads Idle; only an actual swing (not None or Idle) or a gun in its Shoot
// state can attack.
AttackState& SummarizeAttack(AttackState& state, Weapons::Weapon* current, bool attack, AttackSummaryRules rules);

class Human : public Damage::Combatant, public IInitable, public Ragdolls::RagdollOwner {
public:
    static constexpr float OnBackCollisionRelativeForceCouter = 2.0f;
    static constexpr float OnBigDynamicCollisionForceCounter = 3.0f;
    static constexpr float VelocityReduction = 5;
    static constexpr float VelocityTreshold = 35;
    static constexpr float AlarmShoutRange = 20;
    static constexpr float MinVelocityToFall = 22;
    static constexpr float CheckSpeedTime = 2;
    static constexpr float lowInputMultiplier = 4;
    static constexpr float MinPlayerHealthToHealthPack = 50;

    Human();

    // Combatant: the body's weapon holder and what it holds. IsPlayerBody (current or swapped
    // out) is answered yes only by the player's body.
    Weapons::WeaponController* WeaponHolder() override { return weaponController.get(); }
    Weapons::Weapon* HeldWeapon() const override;

    // RagdollOwner: the body keeps its ragdoll, takes the ragdoll's damage on its own health,
    // clears its corpse at DestroyRagdollTime and, once up, clears its ragdoll and reloads.
    bool KeepsOwnRagdoll() const override { return true; }
    float RagdollCorpseTime() const override { return DestroyTime; }
    bool TakeRagdollDamage(float amount) override;
    bool ClearCorpseAfter(float seconds) override;
    bool WakeUpFromRagdoll() override;
    // Unless dead or shielded from blasts (RDExpInvul).
    void KnockIntoRagdoll(const engine::Vector3& force) override;

    // Ragdoll template chosen for this death; set only by the ragdoll code.
    const engine::Template* specificRagdoll = nullptr;
    // Not the locally controlled body.
    bool Remote = false;
    engine::Ptr<engine::AudioSource> AudioSource;
    std::vector<engine::AudioClipPtr> footsteps;
    bool IsSwiming = false;
    bool IsDrowning = false;
    std::vector<engine::AudioClipPtr> SwimSplashes;
    float SwimOffset = -1.6f;
    float SwimLerpMult = 5;
    float DamagePerDrow = 10;
    engine::Ptr<engine::ParticleSystem> WaterEffect;
    const engine::Template* Ragdoll = nullptr;
    // With a wake-up template a pool of 2 is prepared on creation; only then can impacts knock
    // the body down.
    const engine::Template* RagdollWakeUper = nullptr;
    float DestroyTime = 0;
    int LayerNumber = 12;
    const engine::Template* PickupPrefab = nullptr;
    engine::Ptr<engine::GameObject> rootModel;
    bool IsTransformer = false;
    engine::Ptr<Players::Transformer> Transformer;
    float OnCollisionKnockingTreshold = 10;
    engine::Ptr<engine::GameObject> currentRagdoll;
    engine::Ptr<engine::Component> ragdollDrowning;
    // Game time at which a corpse ragdoll is cleared; 0 = none.
    float DestroyRagdollTime = 0;
    engine::Ptr<Players::AnimationController> animController;
    engine::Ptr<Weapons::WeaponController> weaponController;

    // Counted invulnerabilities: each true adds one, each false takes one (never below 0); the
    // flag reads true while its count is above 0. Full reads both and sets both.
    bool RDCollInvul() const { return rdCollInvulCount > 0; }
    void SetRDCollInvul(bool on);
    bool RDExpInvul() const { return rdExpInvulCount > 0; }
    void SetRDExpInvul(bool on);
    bool RDFullInvul() const { return RDCollInvul() && RDExpInvul(); }
    void SetRDFullInvul(bool on);

    // HitEntity, then the components; rootModel found when not set; the audio source found or
    // added.
    void Initialization(bool setUpHealth) override;
    void InitializationWithoutHPAndAnimator();
    void SetRootModel(engine::GameObject* model);
    // Unless dead: a Water hit of DamagePerDrow x mult x frame time.
    void Drowning(float waterHeight, float drowningDamageMult) override;
    // HitEntity's hit, then an alarm around the body when the hit has an owner.
    void OnHit(Damage::DamageType damageType, Damage::HitEntity* owner, float damage, const engine::Vector3& hitPos,
               const engine::Vector3& hitVector, float defenceReduction) override;
    // HitEntity's death; then, unless the body is parked in the pool, the drops and the corpse.
    void OnDie() override;

    // Taken from a pool: full health, alive, DiedEvent listeners dropped, registered.
    void Init() override;
    // Returned to a pool: the current ragdoll is cleared.
    void DeInit() override;
    virtual engine::Rigidbody* MainRigidbody();
    virtual void Footsteps();
    virtual void Swim();
    // When no ragdoll is active, a corpse ragdoll; then back to the pool.
    virtual void OnDieSpecific();
    // The common entry: nothing for a transformer body that could wake up or is a car.
    virtual void ReplaceOnRagdoll(bool canWakeUp, bool isDrowning);
    // Nothing for a transformer body that could wake up; the ragdoll's hips get `forceVector`.
    virtual void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& forceVector, bool isDrowning);
    // The replacement; gives the ragdoll object (null while there is none).
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning);
    // A specific ragdoll back to its pool, the shared one switched off, the floating component
    // destroyed, no current ragdoll.
    void ClearCurrentRagdoll();
    virtual void DropPickup();
    virtual void OnCollisionSpecific(const engine::Collision& collision);
    // The 1 s speed check.
    virtual void VelocityCheck();

    // Weapon queries and requests, through the weapon holder.
    void Aim(bool aim);
    void Attack();
    void Attack(Damage::HitEntity* victim);
    void Attack(const engine::Vector3& direction);
    Weapons::WeaponArchetype GetWeaponType() const;
    Weapons::RangedWeaponType GetRangedWeaponType() const;
    bool ChangeTypeOfWeapon(Weapons::WeaponArchetype archetype);
    bool CheckWeaponAmmoExist() const;
    void CheckReloadOnWakeUp();
    // Refills and returns the body's one attack summary.
    AttackState& UpdateAttackState(bool attack);

    engine::Transform* GetHips();
    engine::Transform* GetMetarig();
    static engine::Transform* GetHipsTransform(engine::GameObject* model);
    engine::GameObject* GetRagdollHips() const;
    engine::GameObject* GetCurrentRagdoll() const { return currentRagdoll.get(); }

    // The ragdoll replacements the body asked for (the last one and how many there were).
    struct RagdollRequest {
        bool canWakeUp = false;
        bool isDrowning = false;
        std::optional<engine::Vector3> force;
    };
    const std::optional<RagdollRequest>& LastRagdollRequest() const { return lastRagdollRequest; }
    int RagdollRequestCount() const { return ragdollRequestCount; }

    // The "Character" and "BigDynamic" layers (-1 while no layer has the name).
    static int CharacterLayer() { return Layers::Character(); }
    static int BigDynamicLayer() { return Layers::BigDynamic(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The replacement itself: pose copy, launch, camera, wake-up. It also records the request.
    virtual engine::GameObject* FullRagdollReplacement(bool canWakeUp, bool isDrowning);
    // Position, rotation, scale, LayerNumber and the launch velocity, child by child of the same
    // name.
    void CopyPose(engine::Transform& source, engine::Transform& target);

    int rdCollInvulCount = 0;
    int rdExpInvulCount = 0;
    float timeToClipEnd = 0;
    int footstepIndex = 0;
    int SplashIndex = 0;
    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::Vector3 lastPosition{0};
    engine::Vector3 velocityDamage{0};
    float checkSpeedTimer = 0;
    AttackState attackState;

private:

    engine::Ptr<engine::Rigidbody> mainRigidbody;
    engine::Ptr<engine::Transform> metarig;
    engine::Ptr<engine::Transform> hips;
    // The shared ragdoll: made from Ragdoll on first use and kept hidden between uses.
    engine::Ptr<engine::GameObject> ownRagdoll;
    std::optional<RagdollRequest> lastRagdollRequest;
    int ragdollRequestCount = 0;
};

}  // namespace Humanoid
}  // namespace Game
