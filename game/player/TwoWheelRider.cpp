/*
 * Lets vehicle code act on its rider without handling the player classes itself. One group of
 * functions passes requests to the PlayerInteractionsManager hub, the other works on the Combatant
 * handed in. With no hub or no rider they do nothing or return false, null or 1, so callers need
 * no check before the call but must expect a null result.
 */
#include "game/vehicles/TwoWheelRider.h"

#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace Vehicles {
namespace Rider {

using Players::PlayerInteractionsManager;

bool InVehicle() {
    auto* hub = PlayerInteractionsManager::Instance();
    return hub && hub->inVehicle;
}

bool MayGetOut() {
    auto* hub = PlayerInteractionsManager::Instance();
    return hub && hub->IsPossibleGetOut();
}

// Does not ask MayGetOut; a caller that cares has to check it first.
void ThrowOff() {
    if (auto* hub = PlayerInteractionsManager::Instance()) hub->GetOutFromVehicle(true);
}

void SwitchSkeletons(bool on, bool isAnimatorRebind) {
    if (auto* hub = PlayerInteractionsManager::Instance()) hub->SwitchSkeletons(on, isAnimatorRebind);
}

void ResetHips() {
    if (auto* hub = PlayerInteractionsManager::Instance()) hub->ResetCharacterHipsPlace();
}

void TweakTowardsSeat() {
    if (auto* hub = PlayerInteractionsManager::Instance())
        PlayerInteractionsManager::TweakingSkeleton(hub->CharacterHips(), hub->DriverHips(), hub->TweakingTic);
}

Stats::CharacterStat* Stamina(Damage::Combatant* rider) { return rider ? rider->Stamina() : nullptr; }

// With no rider the answer is 1, not 0, which leaves a value unchanged where the stat is used as a
// factor.
float Stat(Damage::Combatant* rider, StatsList stat) { return rider ? rider->CombatStat(stat) : 1; }

engine::Transform* Body(Damage::Combatant* rider) { return rider ? rider->transform() : nullptr; }

// The rider is the current player body, a Player; anyone else has no seat pose to reset.
void ResetRotation(Damage::Combatant* combatant) {
    if (auto* rider = dynamic_cast<Players::Player*>(combatant)) rider->ResetRotation();
}

engine::GameObject* ToRagdoll(Damage::Combatant* combatant, const engine::Vector3& force) {
    auto* rider = dynamic_cast<Players::Player*>(combatant);
    if (!rider) return nullptr;
    rider->ReplaceOnRagdoll(true, force, false);
    // Read after the replacement, since that call is what should set it; it can still be null.
    return rider->currentRagdoll.get();
}

engine::Transform* BodyBone(Damage::Combatant* rider, std::string_view name) {
    if (!rider) return nullptr;
    auto* hub = PlayerInteractionsManager::Instance();
    // The hub's skeleton wins over the rider's own. When the hub has one, the rider passed in
    // decides only whether a search happens, not whose bones are searched. Otherwise the search
    // starts at "metarig" below the rider.
    engine::Transform* skeleton = hub && hub->SkeletonOfCharacter() ? hub->SkeletonOfCharacter()
                                                                      : rider->transform()->FindDeep("metarig");
    return skeleton ? skeleton->FindDeep(std::string(name)) : nullptr;
}

}  // namespace Rider
}  // namespace Vehicles
}  // namespace Game
