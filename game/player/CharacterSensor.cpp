/*
 * Turns the colliders that touch the player's triggers into calls on the interaction hub, the
 * metro manager and talking NPCs. Both sensors pass vehicles through the same helper, which
 * chooses between obstacle and nearest vehicle by the body's MoveToCar flag. Vehicles and stations
 * are reported again on every stay callback, while a greeting is tried once, on entering.
 */
#include "game/player/CharacterSensor.h"

#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/Metro.h"
#include "game/npc_traffic/TalkingObject.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace Players {

namespace {

// A VehicleSource on the collider itself is asked first, for its root vehicle; the search up the
// parents serves colliders without one, or whose source has no root. Null means the collider
// belongs to no vehicle.
Vehicles::DrivableVehicle* VehicleOf(engine::Collider* collider) {
    if (auto* source = collider->GetComponent<Vehicles::VehicleSource>())
        if (auto* vehicle = source->RootVehicle()) return vehicle;
    return collider->GetComponentInParent<Vehicles::DrivableVehicle>();
}

// A vehicle's collider in a sensor: a path obstacle while the body walks to a car, else a vehicle
// nearby. Whether it was one.
bool SenseVehicle(engine::Collider* other, PlayerInteractionsManager& hub, const Player& player) {
    auto* vehicle = VehicleOf(other);
    if (!vehicle) return false;
    if (player.MoveToCar)
        hub.AddObstacle(vehicle);
    else
        hub.NewNearestVehicle(vehicle);
    return true;
}

}  // namespace

void VehicleSensor::OnTriggerStay(engine::Collider* other) {
    auto* hub = PlayerInteractionsManager::Instance();
    auto* player = hub ? Player::Current() : nullptr;
    if (other && hub && player) SenseVehicle(other, *hub, *player);
}

void CharacterSensor::OnTriggerStay(engine::Collider* other) {
    auto* hub = PlayerInteractionsManager::Instance();
    auto* player = hub ? Player::Current() : nullptr;
    if (!other || !hub || !player) return;
    // A vehicle's collider ends the check here, so it is not looked up as a station.
    if (SenseVehicle(other, *hub, *player)) return;
    if (auto* station = other->GetComponentInParent<Traffic::Metro>()) {
        auto* locomotion = player->animController.get();
        // Leaves before both the button and CurrentMetro are touched, so the station chosen
        // earlier stays.
        if (locomotion && locomotion->IsSuperFlying) return;
        // A missing button does not keep the station from becoming current.
        if (auto* button = hub->GetInMetroButton.get()) button->SetActive(true);
        Traffic::MetroManager::Instance()->CurrentMetro = station;
    }
}

void CharacterSensor::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    auto* talking = other->GetComponentInParent<Enemy::TalkingObject>();
    if (!talking) return;
    // Its greeting is available while the NPC runs its simple controller.
    auto* npc = talking->GetComponentInParent<Enemy::BaseNPC>();
    if (npc && npc->CurrentControllerType() == Enemy::BaseNPC::NPCControllerType::Simple)
        talking->TalkPhraseOfType(Enemy::TalkingObject::PhraseType::Greeting);
}

}  // namespace Players
}  // namespace Game
