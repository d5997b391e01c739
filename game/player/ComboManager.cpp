/*
 * Counts kills into two chains, one across weapons and one per weapon, and turns the counts into a
 * meter text and bonuses. A kill enters through ComboCount, which updates the chains and fires
 * their events; a SpecialWeaponComboController listens to one of them, shows the meter and starts
 * the effects whose threshold is reached. Both chains share the time and weapon of the last kill,
 * and Update ends them when the window runs out. The damage, speed and defence effects save the
 * original values on their first stack and put them back on clearing.
 */
#include "game/player/ComboManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/EnumTable.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "game/core/GameManager.h"
#include "game/core/QualityManager.h"
#include "game/damage/HitEntity.h"
#include "game/entities/EntityManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/progress/LevelManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/MeleeWeapon.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

namespace {

float Now() { return engine::Time::time(); }

// The body an effect acts on: the one it was given, else the current player.
Player* Target(const engine::Ptr<Player>& given) { return given ? given.get() : Player::Current(); }

// original + percent x original x stacks / 100
float Raised(float original, float percent, int stacks) { return original + percent * original * stacks / 100; }

}  // namespace

// ---------------------------------------------------------------- BaseBuff

void BaseBuff::Start() {
    if (auto* fx = VFX.get()) fx->Duration = EffectDuration;
}

void BaseBuff::FixedUpdate() { CheckAutoStop(); }

// Adds a stack while below MaxStacks and renews the end time in either case, so at full stacks a
// further call only prolongs the effect.
void BaseBuff::StartEffect() {
    if (currStacks < MaxStacks) {
        // Raised before AddStackEffect because the overrides compute their bonus from the new
        // count.
        ++currStacks;
        AddStackEffect();
    }
    effectIsActive = true;
    activationTime = Now();
    // With StackableDuration the new time is added to the old end, else it counts from now. For a
    // duration of 5, starts at 10 and 12 end at 20 when stackable and at 17 when not.
    const float base = StackableDuration && timeToStop != 0 ? timeToStop : Now();
    timeToStop = base + EffectDuration;
    if (auto* fx = VFX.get()) fx->StartEffect();
}

void BaseBuff::StopEffect() {
    currStacks = 0;
    // Runs even if the effect was never started, so each override must cope with having nothing to
    // undo.
    ClearStacksEffects();
    effectIsActive = false;
    timeToStop = 0;
    if (auto* fx = VFX.get()) fx->StopEffect();
}

void BaseBuff::CheckAutoStop() {
    // An EffectDuration of 0 means no time limit: such an effect lasts until StopEffect is called.
    if (effectIsActive && EffectDuration != 0 && timeToStop != 0 && engine::TimeReached(Now(), timeToStop)) StopEffect();
}

void ComboManager::BaseComboEffect::StartEffect(const ComboInfo& info) {
    // Takes the stack count from the combo instead of letting it grow from call to call. The
    // StartEffect below still adds one while the count is under MaxStacks.
    if (MultAsStackCount) currStacks = info.ComboMultiplier;
    StartEffect();
}

void ComboManager::BaseComboEffect::StopEffect(const ComboInfo&) { StopEffect(); }

// ---------------------------------------------------------------- ComboManager

void ComboManager::Start() {
    if (DebugLog) engine::Debug::Log("Combo manager started");
    Entities::EntityManager::Instance().PlayerKillEvent.Add(this, &ComboManager::ComboCount);
    if (auto* deaths = PlayerDieManager::Instance()) deaths->PlayerDiedEvent.Add(this, &ComboManager::OnPlayerDie);
    RefreshPlayer();
    if (AutoСalculateMaxTime) {
        const int pedestrians = QualityManager::CountPedestrians();
        // The quotient is kept as a whole number: 100 over 30 pedestrians gives 3, which
        // AutoCalculateMult then scales. With no pedestrians the window is 0. The result replaces
        // the configured MaxTimeBetweenKills.
        const int perPedestrian = pedestrians != 0 ? WindowPerPedestrians / pedestrians : 0;
        MaxTimeBetweenKills = AutoCalculateMult * static_cast<float>(perPedestrian);
    }
    maxTimeBetweenKills = MaxTimeBetweenKills;
    if (MeterComplete()) {
        ShowMeter(false);
    } else {
        engine::Debug::LogWarning(MissingMeterWarning);
    }
}

void ComboManager::RefreshPlayer() {
    Player* current = Player::Current();
    // Nothing to do when the body is unchanged and its weapon controller is known, or when there
    // is no body at all. A known body whose controller was still missing is asked again.
    if (current == player.get() && (weaponController || !current)) return;
    player = current;
    weaponController = current ? current->WeaponController() : nullptr;
}

void ComboManager::ComboCount(Damage::HitEntity* enemy) {
    // Destroyed vehicles do not count. A null enemy passes this test, so the code below checks for
    // it.
    if (dynamic_cast<Vehicles::VehicleStatus*>(enemy)) return;
    RefreshPlayer();
    const float now = Now();
    Weapons::WeaponNameList weapon = Weapons::WeaponNameList::None;
    // Within the window by the time rule, so a kill exactly a window after the last one chains.
    // A kill past it starts a new chain: the frame's reset may not have come yet (a kill in the
    // physics step right after the chain ran out), and the old chains must not go on from it.
    if (!engine::TimeReached(previousKillTime + maxTimeBetweenKills, now)) {
        ResetWeaponCombo();
        ResetOverallCombo();
    }
    // After the reset above the time test fails, but previousWeapon is None, which lets this kill
    // in as the first of a new chain.
    if (engine::TimeReached(previousKillTime + maxTimeBetweenKills, now) || previousWeapon == Weapons::WeaponNameList::None) {
        // An ability that made the kill takes precedence; the weapon in hand is credited only when
        // none is recorded.
        weapon = enemy ? enemy->KilledByAbillity : Weapons::WeaponNameList::None;
        if (weapon == Weapons::WeaponNameList::None) {
            auto* holder = weaponController.get();
            if (auto* current = holder ? holder->CurrentWeapon() : nullptr) weapon = current->WeaponNameInList;
        }
        ++overallComboInfo.ComboMultiplier;
        overallComboInfo.WeaponNameInList = weapon;
        overallComboInfo.LastVictim = enemy;
        // Kills by weapons A, A, B within the window give overall counts 1, 2, 3 and weapon counts
        // 1, 2, 1.
        weaponComboInfo.ComboMultiplier = weapon == previousWeapon ? weaponComboInfo.ComboMultiplier + 1 : 1;
        weaponComboInfo.WeaponNameInList = weapon;
        weaponComboInfo.LastVictim = enemy;
    }
    // Time and weapon are stored before the events fire, so a listener that asks for TimeLeft
    // already sees the renewed window.
    previousKillTime = now;
    previousWeapon = weapon;
    OverallComboEvent(overallComboInfo);
    auto* hub = PlayerInteractionsManager::Instance();
    // In a vehicle the weapon chain still counts, but its listeners are not told.
    if (!(hub && hub->inVehicle)) WeaponComboEvent(weaponComboInfo);
    if (DebugLog) {
        const std::string name = enemy ? enemy->gameObject()->name() : std::string();
        engine::Debug::Log("{0} killed. X{1} overallCOMBO by {2}", name, overallComboInfo.ComboMultiplier,
                           engine::ToString(overallComboInfo.WeaponNameInList));
        engine::Debug::Log("{0} killed. X{1} weaponCOMBO by {2}", name, weaponComboInfo.ComboMultiplier,
                           engine::ToString(weaponComboInfo.WeaponNameInList));
    }
}

void ComboManager::OnPlayerDie(float) {
    UpdateComboMeter(0, "", true);
    ResetWeaponCombo();
    ResetOverallCombo();
}

void ComboManager::ResetWeaponCombo() {
    // Both resets clear this shared field, so resetting either chain makes the next kill with a
    // known weapon start its weapon count at 1.
    previousWeapon = Weapons::WeaponNameList::None;
    weaponComboInfo.WeaponNameInList = Weapons::WeaponNameList::None;
    weaponComboInfo.ComboMultiplier = 0;
}

void ComboManager::ResetOverallCombo() {
    previousWeapon = Weapons::WeaponNameList::None;
    overallComboInfo.WeaponNameInList = Weapons::WeaponNameList::None;
    overallComboMultiplier = 0;
    overallComboInfo.ComboMultiplier = 0;
}

void ComboManager::ResetAllCombos() {
    UpdateComboMeter(0, "", true);
    ResetWeaponCombo();
    ResetOverallCombo();
}

// Counts from 0 once Update has cleared previousKillTime, so after an expired chain this is simply
// the current time.
float ComboManager::KillingDellay() const { return Now() - previousKillTime; }

// For a last kill at 20 and a window of 6, this gives 3 at time 23 and 0 from 26 on.
float ComboManager::TimeLeft() const { return std::max(0.0f, previousKillTime + maxTimeBetweenKills - Now()); }

void ComboManager::Update() {
    const float now = Now();
    // Holds on every frame after the window has passed, so the resets repeat until the next kill;
    // they must stay cheap and repeatable.
    if (!engine::TimeReached(previousKillTime + maxTimeBetweenKills, now)) ResetAllCombos();
    const float left = TimeLeft();
    // Covers the last thousandth of a second of the window. Zeroing previousKillTime marks that no
    // kill is pending and keeps this step from repeating.
    if (left <= 0.001f && previousKillTime != 0) {
        UpdateComboMeter(0, "", true);
        previousKillTime = 0;
    }
    auto* slider = ComboMeterSlider.get();
    // A zero window (no pedestrians) shows an empty bar rather than a division by zero.
    if (slider && slider->gameObject()->activeInHierarchy())
        slider->SetValue(maxTimeBetweenKills > 0 ? left / maxTimeBetweenKills : 0);
}

// Uses the three meter parts unchecked, so callers must have MeterComplete() true first.
void ComboManager::ShowMeter(bool on) {
    ComboPanel->SetActive(on);
    ComboMeterText->gameObject()->SetActive(on);
    ComboMeterSlider->gameObject()->SetActive(on);
}

// Hiding takes effect at once, while showing is limited by ComboMeterUpdateCooldown: a text that
// comes too early is dropped, not queued. An incomplete meter makes the whole call a no-op.
void ComboManager::UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff) {
    if (!MeterComplete()) return;
    if (DebugLog) engine::Debug::Log("Обновляю стату на экране.");
    const float now = Now();
    if (turnOff) {
        ShowMeter(false);
        ComboMeterText->SetText("");
    } else {
        if (!engine::TimeReached(now, previousComboMeterUpdateTime + ComboMeterUpdateCooldown)) return;
        ShowMeter(true);
        ComboMeterText->SetText("X" + std::to_string(comboMult) + " COMBO with " + weaponName);
    }
    // Stamped on hiding as well as on showing, so the cooldown for the next text runs from
    // whichever came last.
    previousComboMeterUpdateTime = now;
}

bool ComboManager::MeterShown() const { return ComboPanel && ComboPanel->activeSelf(); }

std::string ComboManager::MeterText() const { return ComboMeterText ? ComboMeterText->text() : std::string(); }

// ---------------------------------------------------------------- CombosPlaceholder

void CombosPlaceholder::Start() {
    // Moves its object under the manager's; without a manager it stays where it is.
    if (auto* combos = ComboManager::Instance()) transform()->SetParent(combos->transform());
}

// ---------------------------------------------------------------- SpecialWeaponComboController

void SpecialWeaponComboController::Start() {
    // The choice of event decides which count reaches OnCombo: the run with one weapon, or the run
    // across weapons.
    if (auto* combos = ComboManager::Instance())
        (WeaponDependent ? combos->WeaponComboEvent : combos->OverallComboEvent).Add(this, &SpecialWeaponComboController::OnCombo);
    if (WeaponDependent && !LinkedWeapon) {
        LinkedWeapon = GetComponent<Weapons::Weapon>();
        if (!LinkedWeapon) {
            // Without a weapon to compare with, a weapon-dependent controller can react to no
            // combo, so it is closed from the start.
            comboAllowed = false;
            if (DebugLog) engine::Debug::LogError(NoWeaponError);
        }
    }
    if (auto* deaths = PlayerDieManager::Instance())
        deaths->PlayerDiedEvent.Add(this, &SpecialWeaponComboController::OnPlayerDie);
    // One listener on the body: the last special weapon started takes it.
    if (auto* body = Player::Current())
        body->PlayerGetInOutVehicleEvent.Assign(this, &SpecialWeaponComboController::OnPlayerEnterVehicle);
}

void SpecialWeaponComboController::OnCombo(const ComboManager::ComboInfo& info) {
    auto* combos = ComboManager::Instance();
    auto* linked = LinkedWeapon.get();
    // The null test on linked comes before its use, and matters only to weapon-dependent
    // controllers. A combo refused here also hides the meter, which covers kills during a cooldown
    // and kills with another weapon.
    if (!comboAllowed || (WeaponDependent && (!linked || info.WeaponNameInList != linked->WeaponNameInList))) {
        if (combos) combos->UpdateComboMeter(0, "", true);
        return;
    }
    if (DebugLog)
        engine::Debug::Log("X{0} COMBO with {1}!", info.ComboMultiplier, engine::ToString(info.WeaponNameInList));
    std::string name;
    if (!WeaponDependent) {
        name = std::string(engine::ToString(info.WeaponNameInList));
    } else {
        // The enum's name stands in for a weapon that has no name of its own.
        name = linked->Name.empty() ? std::string(engine::ToString(linked->WeaponNameInList)) : linked->Name;
    }
    if (combos) combos->UpdateComboMeter(info.ComboMultiplier, name, false);
    for (const ComboEffectTrigger& trigger : comboEffectTriggers) {
        // The threshold is a minimum, not an exact match: at a count of 5, triggers for 2, 3 and 5
        // all fire, and they fire again on the next kill. That repetition is what builds up
        // stacks.
        if (trigger.ComboTriggerMultiplier > info.ComboMultiplier) continue;
        for (const auto& handle : trigger.ComboEffects) {
            auto* effect = handle.get();
            if (!effect) continue;
            // A finisher first ends the running effects, then closes the combos for its own
            // duration. The stop must come before its StartEffect below, or it would undo the
            // finisher too. The loop goes on, so effects listed after it still start.
            if (effect->IsFinisher) {
                StopAllEffects();
                stopCDTime = Now() + effect->EffectDuration;
                comboAllowed = false;
            }
            effect->StartEffect(info);
        }
    }
}

void SpecialWeaponComboController::StopAllEffects() {
    for (const ComboEffectTrigger& trigger : comboEffectTriggers)
        for (const auto& effect : trigger.ComboEffects)
            if (effect) effect->StopEffect();
}

// A new call replaces the end of a cooldown already running, so it can shorten it as well as
// extend it.
void SpecialWeaponComboController::DisallowCombo(float cooldown) {
    stopCDTime = Now() + cooldown;
    comboAllowed = false;
}

void SpecialWeaponComboController::AutoAllowCombo() {
    // A stopCDTime of 0 means no cooldown is running.
    if (stopCDTime == 0 || !engine::TimeReached(Now(), stopCDTime)) return;
    stopCDTime = 0;
    comboAllowed = true;
    if (auto* combos = ComboManager::Instance()) {
        // Kills made during the cooldown do not carry over into the weapon count; the overall
        // count is left alone.
        combos->ResetWeaponCombo();
        combos->UpdateComboMeter(0, "", true);
    }
}

void SpecialWeaponComboController::OnPlayerDie(float) { StopAllEffects(); }

// The flag is ignored, so the effects end whichever way the event reports.
void SpecialWeaponComboController::OnPlayerEnterVehicle(bool) { StopAllEffects(); }

// ---------------------------------------------------------------- the effects

void DamageBurstCombo::SetDamage(float damage) {
    auto* weapon = linkedWeapon.get();
    if (!weapon) return;
    weapon->Damage = damage;
    if (auto* melee = dynamic_cast<Weapons::MeleeWeapon*>(weapon))
        for (auto& swing : melee->MeleeAnimations)
            if (auto* trigger = swing.DamageTrigger.get()) trigger->Damage = damage;
}

void DamageBurstCombo::AddStackEffect() {
    auto* weapon = linkedWeapon.get();
    if (!weapon) return;
    // The base value is saved on the first stack only, so later stacks do not compound. With
    // damage 40 and 25 percent per stack, the stacks give 50, 60 and 70.
    if (!changed) {
        originalDamage = weapon->Damage;
        changed = true;
    }
    SetDamage(Raised(originalDamage, DamagePercentPerStack, currStacks));
}

void DamageBurstCombo::ClearStacksEffects() {
    // The flag guards against writing back an originalDamage that was never saved.
    if (!changed) return;
    SetDamage(originalDamage);
    changed = false;
}

void SpeedBurstCombo::AddStackEffect() {
    AnimationController* locomotion = animationController.get();
    // A controller that was set explicitly wins over the current player's.
    if (!locomotion)
        if (auto* body = Player::Current()) locomotion = body->animController.get();
    if (!locomotion) return;
    if (changed && changedLocomotion.get() != locomotion) ClearStacksEffects();  // the player changed bodies
    if (!changed) {
        originalSpeedMults = locomotion->SpeedMults();
        originalAirSpeed = locomotion->airSpeed;
        originalClimbeSpeed = locomotion->ClimbingSpeed;
        changedLocomotion = locomotion;
        changed = true;
    }
    // Clearing for a changed body does not touch currStacks, so the new body gets the bonus of the
    // full count at once.
    locomotion->SetSpeedMults({Raised(originalSpeedMults.x, SpeedPercentPerStack, currStacks),
                               Raised(originalSpeedMults.y, SpeedPercentPerStack, currStacks)});
    locomotion->airSpeed = Raised(originalAirSpeed, SpeedPercentPerStack, currStacks);
    locomotion->ClimbingSpeed = Raised(originalClimbeSpeed, SpeedPercentPerStack, currStacks);
}

void SpeedBurstCombo::ClearStacksEffects() {
    // Restores the controller that was changed, which need not be the current player's. If it is
    // gone, only the flag is cleared.
    auto* locomotion = changedLocomotion.get();
    if (changed && locomotion) {
        locomotion->SetSpeedMults(originalSpeedMults);
        locomotion->airSpeed = originalAirSpeed;
        locomotion->ClimbingSpeed = originalClimbeSpeed;
    }
    changed = false;
}

void DefenceBurstCombo::AddStackEffect() {
    Player* body = Target(player);
    if (!body) return;
    if (changed && changedBody.get() != body) ClearStacksEffects();  // the player changed bodies
    if (!changed) {
        originalDefence = body->Defence;
        changedBody = body;
        changed = true;
    }
    // A flat amount per stack, computed from the saved defence and not from the already raised
    // one.
    body->Defence = originalDefence + DefencePerStack * static_cast<float>(currStacks);
}

void DefenceBurstCombo::ClearStacksEffects() {
    if (changed)
        if (auto* body = changedBody.get()) body->Defence = originalDefence;
    changed = false;
}

void ImuneToFallCombo::AddStackEffect() {
    Player* body = Target(player);
    if (!body) return;
    // The clearing works on the body in granted, so it has to run before granted is reassigned.
    if (granted.get() != body) {
        ClearStacksEffects();  // grants held by a body that is no longer the player go back first
        granted = body;
    }
    if (CollisionInvul) {
        body->SetRDCollInvul(true);
        // Counts the grants so that clearing can give back exactly as many as were made.
        ++collisionGrants;
    }
    if (ExplosionInvul) {
        body->SetRDExpInvul(true);
        ++explosionGrants;
    }
}

void ImuneToFallCombo::ClearStacksEffects() {
    if (auto* body = granted.get()) {
        for (; collisionGrants > 0; --collisionGrants) body->SetRDCollInvul(false);
        for (; explosionGrants > 0; --explosionGrants) body->SetRDExpInvul(false);
    }
    // Zeroed outside the branch too, so grants to a body that is gone are not taken from the next
    // one.
    collisionGrants = 0;
    explosionGrants = 0;
}

// Acts at once and skips the base StartEffect, so it uses neither stacks nor a timer.
void HPRegenCombo::StartEffect(const ComboManager::ComboInfo& info) {
    Player* body = Target(player);
    if (!body) return;
    // A share of maximum health: at 0.05 per kill with a cap of 0.1, a count of 3 gives 0.1, or 20
    // points for a maximum of 200.
    const float amount = std::min(PerKillHPRegen * static_cast<float>(info.ComboMultiplier), MaxAdditionalHPRegen);
    body->Health.Current += amount * body->Health.Max;
    if (DebugLog) engine::Debug::Log("HP regen combo: +{0}", amount * body->Health.Max);
}

void ExperienceBurstCombo::StartEffect(const ComboManager::ComboInfo& info) {
    auto* victim = info.LastVictim.get();
    auto* levels = Economy::LevelManager::Instance();
    // The victim is held by a handle and may be null, in which case there is no bonus.
    if (!victim || !levels) return;
    const float mult = std::min(PerKillExpMult * static_cast<float>(info.ComboMultiplier), MaxAdditionalExpMult);
    // The fraction is cut off: a multiplier of 0.5 on 25 experience adds 12.
    const int experience = static_cast<int>(mult * victim->ExperienceForAKill);
    levels->AddExperience(experience, false);
    if (DebugLog && GameManager::ShowDebugs) engine::Debug::Log("Experience combo: +{0}", experience);
}

}  // namespace Players
}  // namespace Game
