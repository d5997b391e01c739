#pragma once
// Kill combos: chains of the player's kills in quick succession, overall and per weapon or power,
// the on-screen combo meter with its draining time bar, and the buffs a special weapon starts
// when its chain reaches set lengths.
//
// ComboManager counts every kill the entity registry reports (a vehicle counts nothing) and
// raises the overall chain and, out of vehicles, the weapon chain. A SpecialWeaponComboController
// on a weapon listens to one chain and fires its triggers: each trigger's effects start once the
// chain is at least its length, again on every further kill. Effects are timed buffs (BaseBuff):
// stacks up to MaxStacks, a stop time that a stackable buff extends, an optional visual. A
// finishing effect stops the others and blocks its controller for its own duration.

#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/WeaponNameList.h"
#include "game/damage/Defence.h"
#include "game/player/AnimationController.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Weapons {
class BaseFX;
class Weapon;
class WeaponController;
}  // namespace Weapons

namespace Players {

class Player;

// A timed buff: StartEffect adds a stack (up to MaxStacks) and (re)sets the stop time, StopEffect
// clears every stack; the physics step stops it once its time is reached.
class BaseBuff : public engine::Behaviour {
public:
    bool DebugLog = false;
    int MaxStacks = 1;
    // 0: no timed stop.
    float EffectDuration = 5;
    // A new start extends the running stop time instead of counting from now.
    bool StackableDuration = false;
    engine::Ptr<Weapons::BaseFX> VFX;

    bool IsActive() const { return effectIsActive; }
    int CurrStacks() const { return currStacks; }
    // Game time of the timed stop; 0 = not set.
    float TimeToStop() const { return timeToStop; }

    virtual void StartEffect();
    virtual void StopEffect();
    virtual void AddStackEffect() {}
    virtual void ClearStacksEffects() {}
    // Stops the buff when it is active, timed and its stop time is reached.
    void CheckAutoStop();

protected:
    void Start() override;
    void FixedUpdate() override;

    float activationTime = 0;
    bool effectIsActive = false;
    float timeToStop = 0;
    int currStacks = 0;
};

class ComboManager : public engine::Behaviour {
public:
    struct ComboInfo {
        Weapons::WeaponNameList WeaponNameInList = Weapons::WeaponNameList::None;
        int ComboMultiplier = 0;  // the chain's length
        engine::Ptr<Damage::HitEntity> LastVictim;
    };
    using ComboDelegate = engine::Event<const ComboInfo&>;

    // A buff a chain starts: with MultAsStackCount its stacks follow the chain's length.
    class BaseComboEffect : public BaseBuff {
    public:
        bool MultAsStackCount = false;
        bool IsFinisher = false;

        using BaseBuff::StartEffect;
        using BaseBuff::StopEffect;
        virtual void StartEffect(const ComboInfo& info);
        virtual void StopEffect(const ComboInfo& info);
    };

    // The window is computed from the traffic density: this many seconds over the pedestrian limit.
    static constexpr int WindowPerPedestrians = 90;
    static constexpr const char* MissingMeterWarning =
        "Some components of ComboManager was NOT be seted. It's may cause some problems.";

    bool DebugLog = false;
    // Seconds allowed between two kills of a chain (overwritten when computed).
    float MaxTimeBetweenKills = 3;
    // The first C is a Cyrillic Es, as the scene knows the field.
    bool AutoСalculateMaxTime = true;
    float AutoCalculateMult = 1;
    engine::Ptr<engine::GameObject> ComboPanel;
    engine::Ptr<engine::Text> ComboMeterText;
    engine::Ptr<engine::Slider> ComboMeterSlider;
    // Minimum seconds between two shows of the meter.
    float ComboMeterUpdateCooldown = 0.01f;
    ComboDelegate OverallComboEvent;
    ComboDelegate WeaponComboEvent;

    // The registered manager, else the first in the loaded scenes, else null.
    static ComboManager* Instance() { return instance.Get(); }

    // The entity registry's player-kill handler: counts one kill.
    void ComboCount(Damage::HitEntity* enemy);
    // The death manager's handler: meter off, both chains reset.
    void OnPlayerDie(float deathTime);
    void ResetWeaponCombo();
    void ResetOverallCombo();
    void ResetAllCombos();
    // Shows "X<comboMult> COMBO with <weaponName>" (refused within the cooldown of the last
    // change), or hides the meter with turnOff; nothing without all three meter parts.
    void UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff);
    float KillingDellay() const;
    float TimeLeft() const;

    const ComboInfo& WeaponComboInfo() const { return weaponComboInfo; }
    const ComboInfo& OverallComboInfo() const { return overallComboInfo; }
    float MaxTimeBetweenKillsInUse() const { return maxTimeBetweenKills; }
    float PreviousKillTime() const { return previousKillTime; }
    bool MeterShown() const;
    std::string MeterText() const;

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }
    void Start() override;
    void Update() override;

private:
    bool MeterComplete() const { return ComboPanel && ComboMeterText && ComboMeterSlider; }
    void ShowMeter(bool on);
    // The player's body and weapons, taken again when another body became the player.
    void RefreshPlayer();

    static inline engine::SceneSingleton<ComboManager> instance{{.missing = engine::WhenMissing::FindInScene}};

    engine::Ptr<Player> player;
    engine::Ptr<Weapons::WeaponController> weaponController;
    Weapons::WeaponNameList previousWeapon = Weapons::WeaponNameList::None;
    Weapons::WeaponNameList neededWeapon = Weapons::WeaponNameList::None;
    float maxTimeBetweenKills = 3;
    float previousKillTime = 0;
    float previousComboMeterUpdateTime = 0;
    int overallComboMultiplier = 0;
    ComboInfo weaponComboInfo;
    ComboInfo overallComboInfo;
};

// On start, moves its object under the combo manager's, so the buffs below it keep running
// while the weapon that brought them is put away.
class CombosPlaceholder : public engine::Behaviour {
protected:
    void Start() override;
};

// On a special weapon: listens to one chain and starts its triggers' effects.
class SpecialWeaponComboController : public engine::Behaviour {
public:
    struct ComboEffectTrigger {
        int ComboTriggerMultiplier = 0;  // the chain length from which it fires
        std::vector<engine::Ptr<ComboManager::BaseComboEffect>> ComboEffects;
    };

    static constexpr const char* NoWeaponError = "Не выставленно комбо-оружие! Комбо заблокированно!";

    bool DebugLog = false;
    // Listen to the weapon chain, for the linked weapon only; else to the overall chain.
    bool WeaponDependent = true;
    engine::Ptr<Weapons::Weapon> LinkedWeapon;
    std::vector<ComboEffectTrigger> comboEffectTriggers;

    bool ComboAllowed() const { return comboAllowed; }
    float StopCDTime() const { return stopCDTime; }

    void OnCombo(const ComboManager::ComboInfo& info);
    void StopAllEffects();
    void DisallowCombo(float cooldown);
    // Every frame: a block whose time is reached ends, with the weapon chain reset and the meter off.
    void AutoAllowCombo();
    void OnPlayerDie(float deathTime);
    void OnPlayerEnterVehicle(bool isIn);

protected:
    void Start() override;
    void Update() override { AutoAllowCombo(); }

private:
    bool comboAllowed = true;
    float stopCDTime = 0;
};

// ---------------------------------------------------------------- the effects

// The linked weapon's damage (and a melee weapon's swing triggers) raised per stack.
class DamageBurstCombo : public ComboManager::BaseComboEffect {
public:
    float DamagePercentPerStack = 10;
    engine::Ptr<Weapons::Weapon> linkedWeapon;

    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    void SetDamage(float damage);
    float originalDamage = 0;
    bool changed = false;
};

// The player's speeds raised per stack: both speed multipliers, the air and the climbing speed.
class SpeedBurstCombo : public ComboManager::BaseComboEffect {
public:
    float SpeedPercentPerStack = 10;
    engine::Ptr<AnimationController> animationController;

    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    engine::Ptr<AnimationController> changedLocomotion;  // the one the originals are from
    AnimationController::SpeedMultipliers originalSpeedMults;
    float originalAirSpeed = 0;
    float originalClimbeSpeed = 0;
    bool changed = false;
};

// The player's defence raised by DefencePerStack per stack.
class DefenceBurstCombo : public ComboManager::BaseComboEffect {
public:
    Damage::Defence DefencePerStack;
    engine::Ptr<Player> player;

    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    engine::Ptr<Player> changedBody;  // the one the original is from
    Damage::Defence originalDefence;
    bool changed = false;
};

// Each stack grants the player a knock-down immunity (collisions, explosions) on its counted
// switches; clearing takes back exactly the grants this effect made, so a grant held by someone
// else (flight) stays.
class ImuneToFallCombo : public ComboManager::BaseComboEffect {
public:
    bool CollisionInvul = false;
    bool ExplosionInvul = false;
    engine::Ptr<Player> player;

    void AddStackEffect() override;
    void ClearStacksEffects() override;
    int CollisionGrants() const { return collisionGrants; }
    int ExplosionGrants() const { return explosionGrants; }

private:
    engine::Ptr<Player> granted;  // the body the grants went to
    int collisionGrants = 0;
    int explosionGrants = 0;
};

// Instant: health + min(PerKillHPRegen x chain, MaxAdditionalHPRegen) x maximum, past the maximum.
class HPRegenCombo : public ComboManager::BaseComboEffect {
public:
    float PerKillHPRegen = 0.05f;
    float MaxAdditionalHPRegen = 0.5f;
    engine::Ptr<Player> player;

    using BaseComboEffect::StartEffect;
    void StartEffect(const ComboManager::ComboInfo& info) override;
};

// Instant: min(PerKillExpMult x chain, MaxAdditionalExpMult) of the last victim's kill experience.
class ExperienceBurstCombo : public ComboManager::BaseComboEffect {
public:
    float PerKillExpMult = 0.05f;
    float MaxAdditionalExpMult = 1;
    engine::Ptr<Player> player;

    using BaseComboEffect::StartEffect;
    void StartEffect(const ComboManager::ComboInfo& info) override;
};

// Only its visual.
class EnrageCombo : public ComboManager::BaseComboEffect {};

}  // namespace Players
}  // namespace Game
