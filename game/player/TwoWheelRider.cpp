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

Stats::CharacterStat* Stamina(Players::Player* rider) { return rider ? &rider->stats.stamina : nullptr; }

float Stat(Players::Player* rider, StatsList stat) { return rider ? rider->stats.GetPlayerStat(stat) : 1; }

engine::Transform* Body(Players::Player* rider) { return rider ? rider->transform() : nullptr; }

void ResetRotation(Players::Player* rider) {
    if (rider) rider->ResetRotation();
}

engine::GameObject* ToRagdoll(Players::Player* rider, const engine::Vector3& force) {
    if (!rider) return nullptr;
    rider->ReplaceOnRagdoll(true, force, false);
    return rider->currentRagdoll.get();
}

engine::Transform* BodyBone(Players::Player* rider, std::string_view name) {
    if (!rider) return nullptr;
    auto* hub = PlayerInteractionsManager::Instance();
    engine::Transform* skeleton = hub && hub->SkeletonOfCharacter() ? hub->SkeletonOfCharacter()
                                                                      : rider->transform()->FindDeep("metarig");
    return skeleton ? skeleton->FindDeep(std::string(name)) : nullptr;
}

}  // namespace Rider
}  // namespace Vehicles
}  // namespace Game
