#include "game/vehicles/DummyDriver.h"

#include "game/core/PoolManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DriverStatus.h"

namespace Game {
namespace Vehicles {

void DummyDriver::Leave() {
    if (auto* vehicle = localDrivableVehicle.get()) vehicle->StopVehicle();
    auto listeners = DummyExitEvent.Listeners();
    DummyExitEvent.Clear();
    for (auto& listener : listeners) listener();
    DeInitDriver();
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(gameObject())) pools->ReturnToPool(gameObject());
}

void DummyDriver::InitOutOfVehicle(bool, Damage::HitEntity*, bool) {
    if (!driverOnVehicle) return;
    driverOnVehicle = false;
    ++ExitCount;
    Leave();
}

void DummyDriver::DropRagdoll(Damage::HitEntity*, const engine::Vector3& direction, bool, bool, float) {
    if (!driverOnVehicle) return;
    driverOnVehicle = false;
    ++DropCount;
    LastDropDirection = direction;
    Leave();
}

void DummyDriver::DriverDie() {
    DriverDead = true;
    if (auto* vehicle = localDrivableVehicle.get()) vehicle->StopVehicle();
}

void DummyDriver::DeInitDriver() {
    driverOnVehicle = false;
    localDrivableVehicle.reset();
}

}  // namespace Vehicles
}  // namespace Game
